// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The automatic assignment with its check, on a synthetic neon lamp whose lines span
// 578 ... 720 nm over 1024 columns (24 list lines, as bright as the list says, Poisson
// noise): for each approximate range the proposal is either right or refused, never a
// wrong one accepted. Right means every assigned line has its true list wavelength
// (within 0.05 nm of the truth at its found column, a quarter of a pixel, where the
// list's lines are nearly 2 nm apart) and the fit meets the truth within 0.01 nm at
// every line.
//
// Also here: the lamp spectrum the window and the command share, and the line numbers
// of the calibration plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

#include "AutoAssign.h"
#include "CalibrationMessages.h"
#include "CalibrationPlots.h"
#include "LampSpectrum.h"
#include "LineFinding.h"
#include "ReadCalibration.h"
#include "Session.h"
#include "SyntheticLamp.h"

namespace quorvix {
namespace {

using testing::SyntheticLine;

constexpr int kWidth = 1024;

// 578 nm at column 1, 720 nm at column 1024, gently curved; `falling` mirrors it.
double trueWavelength(double x, bool falling = false) {
    if (falling) x = kWidth + 1 - x;
    const double t = (x - 512.5) / 511.5;
    return 648.2 + 71 * t + 0.8 * t * t;
}

std::vector<double> lampValues(const LineList& list, unsigned seed, bool falling) {
    auto lines = testing::linesOnDetector(
        list, [](double x) { return trueWavelength(x); }, kWidth, 0, 5, 5);
    for (SyntheticLine& line : lines)
        for (const ReferenceLine& r : list.lines)
            if (r.wavelength == line.wavelength) line.amplitude = std::min(2300.0, 400 + r.intensity / 1.5);
    std::mt19937 noise(seed);
    auto values = testing::syntheticSpectrum(kWidth, lines, 1.5, 12, &noise);
    if (falling) std::reverse(values.begin(), values.end());
    return values;
}

struct RangeCase {
    double first, last;
    bool falling;   // the lamp's wavelength falls with the column
    bool accepted;
};

TEST(AssignmentCheck, RightOrRefusedForEveryRange) {
    const LineList list = testing::neonList();
    const RangeCase cases[] = {
        {590, 720, false, true},   // first wavelength 12 nm (8 % of the span) off
        {560, 740, false, true},   // both ends off, the span 27 % too wide
        {578, 720, false, true},   // exact
        {720, 578, false, false},  // reversed: read as falling, which this lamp does not
        {800, 950, false, false},  // the lamp has no lines there
        {720, 578, true, true},    // reversed, on a lamp that falls
        {725, 590, true, true},
    };
    RecordingErrorSink sink;
    for (unsigned seed = 1; seed <= 3; ++seed)
        for (const RangeCase& c : cases) {
            const auto values = lampValues(list, seed, c.falling);
            const LineSearch search = findLines(values, 1);
            const Outcome<Proposal> outcome =
                proposeCalibration(search.lines, list, 1, kWidth, c.first, c.last, 2, kWidth);
            const std::string what = "range " + std::to_string(c.first) + ":" + std::to_string(c.last) + " seed " +
                                     std::to_string(seed) + (c.falling ? " falling" : "");
            const Refusal* refusal = refusalOf(outcome);
            ASSERT_EQ(refusal == nullptr, c.accepted) << what << ": " << (refusal ? refusal->reason : "");
            if (refusal != nullptr) {
                EXPECT_FALSE(refusal->reason.empty());
                continue;
            }
            const Proposal& p = std::get<Proposal>(outcome);
            ASSERT_EQ(p.assigned.size(), search.lines.size());
            std::size_t right = 0;
            double worstLine = 0, worstFit = 0;
            for (std::size_t i = 0; i < search.lines.size(); ++i) {
                if (!p.assigned[i]) continue;
                const double column = search.lines[i].column;
                const double truth = trueWavelength(column, c.falling);
                worstLine = std::max(worstLine, std::abs(*p.assigned[i] - truth));
                worstFit = std::max(worstFit, std::abs(wavelengthAt(p.fit.coefficients, column) - truth));
                ++right;
            }
            std::printf("%s: %zu of %zu lines, %zu of %zu strongest, RMS %.4f nm %.4f px, worst line %.4f nm, worst fit "
                        "%.4f nm\n",
                        what.c_str(), right, search.lines.size(), p.explained, p.strongLines, p.fit.rms,
                        p.fit.rmsPixels, worstLine, worstFit);
            EXPECT_LT(worstLine, 0.05) << what;
            EXPECT_LT(worstFit, 0.01) << what;
            EXPECT_GE(right, search.lines.size() - 1) << what;
            EXPECT_LT(p.fit.rmsPixels, kMaxRmsPixels) << what;
        }
}

// The lamp spectrum is the mean of RoI 1's rows from the image's own values, whatever
// RoI 2, the intensity inversion and the data thresholds are.
TEST(LampSpectrumTest, MeanOfRegionOneFromTheImageValues) {
    RecordingErrorSink sink;
    auto s = std::make_unique<Session>(sink);
    s->image.width = 8;
    s->image.height = 6;
    s->image.isFloat = false;
    s->image.intPixels.resize(48);
    for (int y = 1; y <= 6; ++y)
        for (int x = 1; x <= 8; ++x) s->image.intPixels[static_cast<std::size_t>((y - 1) * 8 + x - 1)] = 10 * x + y;
    s->roi.roi1 = RoiRect{true, 2, 1, 6, 3};
    s->roi.roi2 = RoiRect{true, 2, 4, 6, 6};
    s->roi.subtract = true;
    s->analysis.intensityInverted = true;
    const auto found = lampSpectrum(*s, s->roi);
    ASSERT_FALSE(refusalOf(found));
    const LampSpectrum* spectrum = &std::get<LampSpectrum>(found);
    EXPECT_EQ(spectrum->firstColumn, 2);
    ASSERT_EQ(spectrum->values.size(), 5u);
    for (int x = 2; x <= 6; ++x) EXPECT_DOUBLE_EQ(spectrum->values[static_cast<std::size_t>(x - 2)], 10 * x + 2);

    for (auto& v : s->image.intPixels) v = 7;  // nothing can stand out
    const auto flat = lampSpectrum(*s, s->roi);
    ASSERT_TRUE(refusalOf(flat));
    EXPECT_EQ(refusalOf(flat)->reason, calibration_messages::kAnalysisNotPerformed);
    s->roi.roi1 = RoiRect{true, 2, 1, 9, 3};  // outside the image
    const auto outside = lampSpectrum(*s, s->roi);
    ASSERT_TRUE(refusalOf(outside));
    EXPECT_EQ(refusalOf(outside)->reason, calibration_messages::regionOutsideImage("2,1,9,3", 8, 6));
}

// Crowded lines and lines at both ends: the numbers drawn never overlap and stay on the
// surface.
TEST(CalibrationPlotNumbers, NeverOverlap) {
    PlotSurface surface;
    surface.width = 3000;
    surface.height = 1500;
    surface.measure = [](std::string_view text) { return TextSize{120.0 * static_cast<double>(text.size()), 200}; };
    LampSpectrum spectrum;
    spectrum.values.assign(500, 1.0);
    spectrum.values[250] = 2;
    std::vector<FoundLine> lines;
    for (double column : {1.0, 2.5, 4.0, 30.0, 33.0, 36.0, 120.0, 121.0, 300.0, 470.0, 490.0, 496.0, 498.0, 500.0})
        lines.push_back(FoundLine{column, 1, 2, 10});
    struct Box {
        double left, right;
    };
    std::vector<Box> boxes;
    for (const PlotItem& item : lampSpectrumPlot(surface, spectrum, lines))
        if (const auto* text = std::get_if<PlotText>(&item))
            boxes.push_back(Box{text->left, text->left + surface.measure(text->text).width});
    ASSERT_GE(boxes.size(), 4u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_GE(boxes[i].left, 0);
        EXPECT_LE(boxes[i].right, surface.width);
        if (i > 0) {
            EXPECT_LT(boxes[i - 1].right, boxes[i].left) << "number " << i;
        }
    }
}

}  // namespace
}  // namespace quorvix
