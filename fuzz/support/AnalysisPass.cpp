// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "AnalysisPass.h"

#include <cmath>
#include <string_view>

#include "AxisPlan.h"
#include "Centroid.h"
#include "FuzzCheck.h"
#include "HistogramPlot.h"
#include "PlotGeometry.h"
#include "Projection.h"
#include "ProjectionPlots.h"
#include "RoiImageBuild.h"

namespace fuzzing {
namespace {

using namespace quorvix;

// Every text 100 twips per character and 200 twips high.
TextSize measureText(std::string_view text) { return {100.0 * static_cast<double>(text.size()), 200.0}; }

// Aborts when a line end or a text position is NaN or infinite. get_if yields null for a kind the
// item does not hold, so items that are neither lines nor texts pass unchecked.
void checkItemsFinite(const PlotDrawing& drawing) {
    for (const PlotItem& item : drawing.items) {
        if (const auto* line = std::get_if<PlotLine>(&item)) {
            FUZZ_CHECK(std::isfinite(line->from.x) && std::isfinite(line->from.y));
            FUZZ_CHECK(std::isfinite(line->to.x) && std::isfinite(line->to.y));
        } else if (const auto* text = std::get_if<PlotText>(&item)) {
            FUZZ_CHECK(std::isfinite(text->left) && std::isfinite(text->top));
        }
    }
}

// Readouts beyond both ends of the surface, at its edges and in its middle.
template <typename Readout>
void sweepReadout(const PlotDrawing& drawing, Readout readout) {
    const double width = drawing.geometry.surfaceWidth;
    for (double x : {-100.0, 0.0, width / 2.0, width, width + 100.0}) readout(x);
}

}  // namespace

// The order matters: the ROI image is built and checked before the analyses, and the histogram
// before planHistogramAxes reads it from the session. Most results are dropped, because the point
// is that each step runs without a crash or a failed check.
void runAnalyses(Session& session) {
    buildRoiImage(session);
    const RoiImage& roiImage = session.roiImage;
    FUZZ_CHECK(roiImage.width >= 1 && roiImage.height >= 1);
    buildRoiHistogram(session);
    computeXProjection(session);
    computeYProjection(session);
    computeCentroidX(session);
    computeCentroidY(session);
    centroidTexts(session);

    // All drawings share this surface and the fixed text measure, so the layout depends on the
    // session and not on installed fonts.
    const PlotSurface surface{6000.0, 3000.0, 1, measureText};
    const AxisPlan spectrumPlan = planSpectrumAxes(session);
    // Tested before drawing, since a scale divided by a zero range would be infinite or NaN.
    FUZZ_CHECK(spectrumPlan.hRange != 0 && spectrumPlan.vRange != 0);
    const PlotDrawing spectrum = drawSpectrum(session, spectrumPlan, surface);
    checkItemsFinite(spectrum);
    // The readout gets the same plan and geometry as the drawing, so both map positions alike.
    sweepReadout(spectrum, [&](double x) { spectrumReadout(session, spectrumPlan, spectrum.geometry, x); });

    const AxisPlan profilePlan = planProfileAxes(session);
    FUZZ_CHECK(profilePlan.hRange != 0 && profilePlan.vRange != 0);
    const PlotDrawing profile = drawProfile(session, profilePlan, surface);
    checkItemsFinite(profile);
    sweepReadout(profile, [&](double x) { profileReadout(session, profilePlan, profile.geometry, x); });

    // The flag sets the plan and both histogram options together, so two combinations are run, not
    // mixed ones.
    for (bool linear : {false, true}) {
        const AxisPlan histogramPlan = planHistogramAxes(session.roiHistogram, linear);
        FUZZ_CHECK(histogramPlan.hRange != 0 && histogramPlan.vRange != 0);
        const PlotDrawing histogram = drawHistogram(session, histogramPlan, surface, HistogramOptions{linear, linear});
        checkItemsFinite(histogram);
        sweepReadout(histogram,
                     [&](double x) { histogramReadout(session, histogramPlan, histogram.geometry, x); });
    }
}

}  // namespace fuzzing
