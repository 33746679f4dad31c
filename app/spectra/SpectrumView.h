// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The spectrum window's plot beyond the projection: other spectra drawn over the
// current one, the comparison curves (median-normalised, ratio and difference to the
// first overlay), a legend, the interval of a measured line, and the texts of the shift
// against the first overlay. Drawing items only; the window paints them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "LineIntervals.h"
#include "PlotPicture.h"
#include "ProjectionPlots.h"
#include "Spectrum.h"

namespace quorvix::spectra {

struct Overlay {
    std::string name;  // the legend's entry
    Spectrum spectrum;
};

struct ComparisonOptions {
    bool normalise = false;   // every curve divided by its median
    bool ratio = false;       // the current spectrum divided by the first overlay
    bool difference = false;  // the current spectrum minus the first overlay (when not ratio)
};

struct SpectrumView {
    // RoI 1's spectrum as the window plots it (mean or sum), in nm when calibrated.
    Spectrum current;
    std::string currentName;
    std::vector<Overlay> overlays;
    ComparisonOptions options;
    // The interval of the measured line, in nm when inNm, else in columns.
    std::optional<LineInterval> measured;
    bool measuredInNm = false;
};

// The overlays' colours, taken in turn; the current spectrum stays black.
inline constexpr std::array<PlotColor, 6> kOverlayColors{
    PlotColor{200, 0, 0}, PlotColor{0, 0, 210}, PlotColor{170, 0, 170},
    PlotColor{215, 110, 0}, PlotColor{0, 135, 135}, PlotColor{120, 70, 20}};
inline constexpr PlotColor kMeasuredIntervalColor{0, 140, 0};

// The fractional image column of an axis value: a column number as it is; a wavelength
// where the calibration puts it (linear between neighbouring columns of the first
// width columns). Nothing without a calibration or outside its range.
std::optional<double> columnOfAxisValue(const Calibration& cal, std::int32_t width, double value, bool nm);

// Spectra of the same kind of axis (both in nm, or both in columns) can be compared.
bool comparable(const Spectrum& a, const Spectrum& b);

// The projection as drawSpectrum draws it with the overlays over it in the plot's value
// scale; or, with a comparison option and an overlay, the comparison curves on a value
// axis of their own. A legend names the curves when there are overlays; the measured
// interval's ends are dashed lines.
PlotDrawing drawSpectrumView(const Session& session, const AxisPlan& plan, const PlotSurface& surface,
                             const SpectrumView& view);

// The fractional column under horizontal position x of a drawing.
double columnAtPosition(const AxisPlan& plan, const PlotGeometry& geometry, double x);

// The line interval a drag from column position c0 to c1 covers on s, whose points are
// the columns firstColumn, firstColumn + 1, ...: the whole points between, the ends half
// way to the neighbouring points and rounded (to 0.0001 nm, or 0.1 column), so that the
// interval written out measures the same points again. Nothing when the drag covers no
// point.
std::optional<LineInterval> intervalOverColumns(const Spectrum& s, std::int32_t firstColumn, double c0, double c1,
                                                std::string name);

// "Shift -0.012 nm -5.6 km/s" (or "Shift +1.25 px" when not calibrated).
std::string shiftText(const Shift& shift, bool calibrated);

}  // namespace quorvix::spectra
