// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// A 1-D spectrum as a product: an axis (wavelength in nm, or column numbers when not
// calibrated) and one flux value per point, taken from the X projection of RoI 1; and
// the operations on it: resampling onto an even grid keeping the flux, comparison with
// another spectrum (common grid, ratio, difference, median normalisation) and the
// cross-correlation shift.
#include <optional>
#include <string>
#include <vector>

#include "Session.h"

namespace quorvix::spectra {

struct Spectrum {
    std::vector<double> axis;  // nm when calibrated, else 1-based column numbers
    std::vector<double> flux;
    bool calibrated = false;
};

// The X projection of RoI 1 (mean or sum, as the window shows), wavelengths when the
// calibration is available (and columns is false). The caller brings the projection
// up to date.
Spectrum spectrumFromSession(const Session& session, bool mean, bool columns = false);

// Mean step of the axis between its first and last point.
double meanStep(const Spectrum& s);

// The spectrum resampled onto first + k * step (k = 0 ... count - 1) by linear
// interpolation of the flux density; points outside the axis are NaN. On an axis that
// was nearly even, the integrated flux and the line centres are kept.
Spectrum resample(const Spectrum& s, double first, double step, std::size_t count);
// The even grid over s's own range with the mean step.
Spectrum resampleEven(const Spectrum& s);

// Both spectra on one even grid: their overlap, with the finer of the two mean steps.
struct CommonGrid {
    Spectrum a, b;
};
std::optional<CommonGrid> commonGrid(const Spectrum& a, const Spectrum& b);

// Point by point a / b (NaN where b is 0) and a - b, on a common grid.
Spectrum ratio(const Spectrum& a, const Spectrum& b);
Spectrum difference(const Spectrum& a, const Spectrum& b);
// The spectrum divided by the median of its finite values (unchanged when that is 0).
Spectrum normalisedByMedian(const Spectrum& s);
double medianOf(std::vector<double> values);

// The shift of b against a: b(x) looks like a(x - shift). Cross-correlation over a
// common grid with a parabola through the peak and its neighbours.
struct Shift {
    double points = 0;  // in grid steps
    double axis = 0;    // in nm (or columns when not calibrated)
    double kms = 0;     // Doppler velocity at the grid's centre; 0 when not calibrated
};
std::optional<Shift> crossCorrelationShift(const Spectrum& a, const Spectrum& b, int maxLag = 50);

inline constexpr double kSpeedOfLightKms = 299792.458;

}  // namespace quorvix::spectra
