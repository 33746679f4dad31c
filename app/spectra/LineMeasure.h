// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Measurement of one spectral line over an interval of a spectrum: the continuum is the
// straight line through the median levels of the interval's two edges; the line is what
// lies between. Centroid by moment and by a Gaussian fit, FWHM from the fit and read
// directly at half depth, equivalent width sum(1 - F/Fc) * step (positive for an
// absorption line, negative for emission). Errors come from the scatter of the edge
// points about the continuum.
#include <optional>
#include <string>

#include "Spectrum.h"

namespace quorvix::spectra {

struct LineMeasurement {
    double continuumNoise = 0;  // standard deviation of the edge points about the continuum
    double centroidMoment = 0, centroidMomentError = 0;
    double centroidGauss = 0, centroidGaussError = 0;
    double fwhmGauss = 0, fwhmGaussError = 0;
    double fwhmDirect = 0, fwhmDirectError = 0;
    double equivalentWidth = 0, equivalentWidthError = 0;
    bool gaussConverged = false;
};

// from and to are axis values (either order); edge is the number of points at each end
// that set the continuum. Nothing when the interval holds fewer than 2 * edge + 3 points.
std::optional<LineMeasurement> measureLine(const Spectrum& s, double from, double to, int edge = 5);

// One line of text: the figures in the order of the fields above.
std::string measurementText(const LineMeasurement& m);

}  // namespace quorvix::spectra
