// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Plot geometry and drawing items: value and horizontal ticks, labels, grid lines,
// the staircase, wavelength ticks, histogram markers, and the mouse readouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "AxisPlan.h"
#include "HistogramPlot.h"
#include "PlotDrawing.h"
#include "PlotGeometry.h"
#include "PlotTestSupport.h"
#include "Projection.h"
#include "ProjectionPlots.h"
#include "TestImages.h"

namespace quorvix {
namespace {

// What a drawing holds, sorted by kind.
struct Items {
    // solid holds the black undashed lines, such as ticks, and markers the undashed lines of other
    // colours. Within each list the items keep their drawing order, so the first curve drawn is
    // curves[0].
    std::vector<PlotLine> solid, grid, markers;
    std::vector<PlotRectangle> frames;
    std::vector<PlotText> texts;
    std::vector<PlotPolyline> curves;

    explicit Items(const std::vector<PlotItem>& items) {
        for (const PlotItem& item : items) {
            if (const auto* l = std::get_if<PlotLine>(&item)) {
                // Dashes are tested before the colour, so a dashed line counts as grid whatever
                // its colour.
                if (l->dashed)
                    grid.push_back(*l);
                else
                    (l->color == kPlotBlack ? solid : markers).push_back(*l);
            } else if (const auto* r = std::get_if<PlotRectangle>(&item)) {
                frames.push_back(*r);
            } else if (const auto* t = std::get_if<PlotText>(&item)) {
                texts.push_back(*t);
            } else {
                // std::get throws for another alternative, so an item kind not sorted here stops
                // the test instead of being dropped.
                curves.push_back(std::get<PlotPolyline>(item));
            }
        }
    }
    // Finds the first text that matches exactly, or null. The pointer leads into texts, so the
    // Items object has to outlive it.
    const PlotText* text(const std::string& s) const {
        const auto it = std::find_if(texts.begin(), texts.end(), [&](const PlotText& t) { return t.text == s; });
        return it == texts.end() ? nullptr : &*it;
    }
    // Positions are compared exactly, without a tolerance.
    bool hasText(const std::string& s, double left, double top) const {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const PlotText& t) { return t.text == s && t.left == left && t.top == top; });
    }
    // Both ends must lie at y, so a vertical grid line that merely starts there does not count.
    bool hasGridAtY(double y) const {
        return std::any_of(grid.begin(), grid.end(), [&](const PlotLine& l) { return l.from.y == y && l.to.y == y; });
    }
};

// The expected positions rest on this measure making a character 100 units wide and a text 200
// high. The 19 characters of \"File name: shot.zvq\" are 1900 wide and, centred on 3000, start at
// 2050.
PlotSurface screen(double w = 6000, double h = 3000, int frameWidth = 1) {
    return PlotSurface{w, h, frameWidth, testing::fixedWidthMeasure};
}

TEST(PlotGeometry, ConstantsOfTheSurface) {
    struct Case {
        double sw, sh;
        std::int32_t hRange;
        bool histogram;
        double W, L, H, T, half, titleY, tickLen, hLabelGap, vLabelGap, hTitleGap, vTitleY;
    };
    // The plot takes 70 percent of the surface's width, and 70 percent of its height or 60 for a
    // histogram; the margins split the rest evenly. For a width of 6132, W is 4292 and L is (6132
    // - 4292) / 2 = 920. half is half of one horizontal unit, 4200 / 20 / 2 = 105 in the first
    // case.
    const Case cases[] = {
        {6000, 3000, 20, false, 4200, 900, 2100, 450, 105, 60, 75, 90, 120, 240, 210},
        {6000, 3000, 840, true, 4200, 900, 1800, 600, 2, 60, 75, 0, 120, 240, 210},  // half: 2.5 -> 2
        {6132, 2772, 255, true, 4292, 920, 1663, 554, 8, 55, 69, 0, 111, 221.76, 194},  // T: 554.5 -> 554
    };
    for (const Case& c : cases) {
        const PlotGeometry g = plotGeometry(c.sw, c.sh, c.hRange, c.histogram);
        EXPECT_EQ(g.W, c.W);
        EXPECT_EQ(g.L, c.L);
        EXPECT_EQ(g.H, c.H);
        EXPECT_EQ(g.T, c.T);
        EXPECT_EQ(g.half, c.half);
        EXPECT_EQ(g.titleY, c.titleY);
        EXPECT_EQ(g.tickLen, c.tickLen);
        EXPECT_EQ(g.hLabelGap, c.hLabelGap);
        EXPECT_EQ(g.vLabelGap, c.vLabelGap);
        // This gap is not rounded to a whole unit, as 221.76 shows, so it is compared with the
        // tolerance for doubles.
        EXPECT_DOUBLE_EQ(g.hTitleGap, c.hTitleGap);
        EXPECT_EQ(g.vTitleY, c.vTitleY);
    }
}

TEST(PlotDrawing, RoiSuffixNamesTheCombination) {
    struct Case {
        bool roi1, roi2, subtract;
        const char* suffix;
    };
    // RoI 2 alone adds nothing, and subtract matters only while both regions are on.
    const Case cases[] = {{false, false, true, ""},
                          {false, true, true, ""},
                          {true, false, true, " RoI1"},
                          {true, true, true, " RoI1 - RoI2"},
                          {true, true, false, " RoI1 + RoI2"}};
    for (const Case& c : cases) {
        RoiState roi;
        roi.roi1.on = c.roi1;
        roi.roi2.on = c.roi2;
        roi.subtract = c.subtract;
        EXPECT_EQ(roiSuffix(roi), c.suffix);
    }
}

// A 10-column spectrum on a 6000 x 3000 surface: the pixel axis is widened to 20
// columns (W 4200, L 900, H 2100, T 450, half 105).
struct SpectrumFixture {
    RecordingErrorSink sink;
    std::unique_ptr<Session> s = testing::makeSession(sink);
    SpectrumFixture(std::vector<double> means, double lower, double upper) {
        testing::loadIntImage(*s, 10, 2, [](int x, int) { return x; });
        s->names.baseName = "shot";
        s->names.extension = std::string(".zvq");
        // Projections are indexed by the 1-based column, so the first mean goes to index 1. These
        // values replace the projection, whatever the pixels hold.
        for (std::size_t i = 0; i < means.size(); ++i) s->xProjection.mean[i + 1] = means[i];
        ProjectionLimits& l = s->analysis.xLimits;
        // The limits below are stored for the mean scale, so that scale has to be the plotted one.
        l.scaleIsMean = true;
        l.meanLower = lower;
        l.meanUpper = upper;
    }
};

TEST(PlotDrawing, SpectrumTicksLabelsGridLinesAndTitles) {
    SpectrumFixture f({0, 1, 2, 3, 4, 5, 6, -1, 2.5, 5}, 0, 5);
    const AxisPlan plan = planSpectrumAxes(*f.s);
    const PlotDrawing d = drawSpectrum(*f.s, plan, screen());
    const Items items(d.items);

    ASSERT_EQ(items.frames.size(), 1u);
    const PlotRectangle& frame = items.frames[0];
    // The frame reaches half a column beyond the first and last axis positions: 900 - 105 = 795 on
    // the left and 900 + 4200 + 105 = 5205 on the right. The outer columns thus fit inside it at
    // full width.
    EXPECT_EQ(frame.left, 795);
    EXPECT_EQ(frame.top, 450);
    EXPECT_EQ(frame.right, 5205);
    EXPECT_EQ(frame.bottom, 2550);

    const PlotText* title = items.text("File name: shot.zvq");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->left, 2050);
    EXPECT_EQ(title->top, 60);

    // Value ticks 0 ... 50 in steps of 10 (scale 10), labelled 0 ... 5 in "0".
    for (int label = 0; label <= 5; ++label) {
        SCOPED_TRACE(label);
        // The scaled value is measured down from the top of the axis: label 1 is 10 of 50 units,
        // so y = 40 / 50 * 2100 + 450 = 2130.
        const double y = (50 - 10 * label) / 50.0 * 2100 + 450;
        // The label ends 120 left of the frame and is one character, 100, wide; half the text
        // height centres it on the tick.
        EXPECT_TRUE(items.hasText(std::to_string(label), 795 - 120 - 100, y - 100));
        // The ticks for 0 and 5 lie on the frame's edges, where a grid line would only cover the
        // frame.
        EXPECT_EQ(items.hasGridAtY(y), label >= 1 && label <= 4);
        const bool tick = std::any_of(items.solid.begin(), items.solid.end(), [&](const PlotLine& l) {
            return l.from == PlotPoint{795, y} && l.to == PlotPoint{615, y};
        });
        EXPECT_TRUE(tick);
    }

    // Horizontal ticks at the even columns 2 ... 20 of the widened axis.
    for (int k = 2; k <= 20; k += 2) {
        // One column is 4200 / 20 = 210 wide and column 1 is centred on 900, so column 2 lies at
        // 1110.
        const double x = 210.0 * (k - 1) + 900;
        EXPECT_TRUE(items.hasText(std::to_string(k), x - 50.0 * std::to_string(k).size(), 2550 + 90)) << k;
        const bool grid = std::any_of(items.grid.begin(), items.grid.end(), [&](const PlotLine& l) {
            return l.from == PlotPoint{x, 2550} && l.to == PlotPoint{x, 450};
        });
        EXPECT_TRUE(grid) << k;
    }
    // Four value lines inside the frame and one line for each of the ten horizontal ticks. Column
    // 20 has one too, because its centre, 4890, is short of the frame's edge.
    EXPECT_EQ(items.grid.size(), 4u + 10u);
    for (const PlotLine& l : items.grid) EXPECT_EQ(l.color, kPlotLightGrey);

    const PlotText* axis = items.text("Pixel");
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->left, 2750);
    EXPECT_EQ(axis->top, 2550 + 240);
    const PlotText* valueTitle = items.text("Mean Intensity");
    ASSERT_NE(valueTitle, nullptr);
    // The title's 14 characters are 1400 wide and centred on the plot's left edge at 900.
    EXPECT_EQ(valueTitle->left, 900 - 700);
    EXPECT_EQ(valueTitle->top, 210);

    // A title wider than twice the room left of the plot starts at the surface's edge
    // instead of being cut there.
    f.s->roi.roi1.on = true;
    f.s->roi.roi2.on = true;
    const Items withRegions(drawSpectrum(*f.s, plan, screen()).items);
    const PlotText* longTitle = withRegions.text("Mean Intensity RoI1 - RoI2");
    ASSERT_NE(longTitle, nullptr);
    // The 26 characters are 2600 wide; centred on 900 they would start at -400.
    EXPECT_EQ(longTitle->left, 0);
}

TEST(PlotDrawing, HorizontalLabelsThatWouldOverlapAreLeftOutTheirTicksStay) {
    SpectrumFixture f({0, 1, 2, 3, 4, 5, 6, -1, 2.5, 5}, 0, 5);
    const AxisPlan plan = planSpectrumAxes(*f.s);
    // The characters stay 100 wide while the plot shrinks. On a width of 6000 neighbouring ticks
    // are 420 apart; on 900 they are 630 / 20 * 2 = 63 apart, less than one digit.
    for (const double width : {6000.0, 1500.0, 900.0}) {
        SCOPED_TRACE(width);
        const PlotDrawing d = drawSpectrum(*f.s, plan, screen(width));
        const Items items(d.items);
        // The horizontal labels share this top, which tells them from the titles and the value
        // labels.
        const double labelTop = d.geometry.T + d.geometry.H + d.geometry.hLabelGap;
        std::vector<PlotText> labels;
        for (const PlotText& t : items.texts)
            if (t.top == labelTop) labels.push_back(t);
        // Ten ticks below the frame, whatever the room for their labels.
        const auto ticks = std::count_if(items.solid.begin(), items.solid.end(), [&](const PlotLine& l) {
            return l.from.x == l.to.x && l.from.y == d.geometry.T + d.geometry.H;
        });
        EXPECT_EQ(ticks, 10);
        EXPECT_EQ(items.grid.size(), 4u + 10u);
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front().text, "2");  // the first label is always drawn
        for (std::size_t i = 1; i < labels.size(); ++i) {
            const double previousRight = labels[i - 1].left + 100.0 * static_cast<double>(labels[i - 1].text.size());
            EXPECT_GE(labels[i].left, previousRight + 100) << labels[i].text;  // a space between
        }
        if (width == 6000.0) {
            EXPECT_EQ(labels.size(), 10u);
        } else if (width == 900.0) {
            EXPECT_LT(labels.size(), 10u);
        }
    }
}

TEST(PlotDrawing, DragZoomNarrowsTheShownColumnsWithinTheRegion) {
    SpectrumFixture f({0, 1, 2, 3, 4, 5, 6, -1, 2.5, 5}, 0, 5);
    const AxisPlan plan = planSpectrumAxes(*f.s);
    const PlotGeometry g = drawSpectrum(*f.s, plan, screen()).geometry;
    // Turns a column into the picture position of its centre, so that the drags below can be
    // written in columns.
    const auto at = [&](int column) { return horizontalPosition(g, plan, column); };
    ProjectionLimits& limits = f.s->analysis.xLimits;

    EXPECT_FALSE(zoomProjection(*f.s, ProjectionAxis::X, plan, g, at(4), at(5)));  // two columns: no zoom
    // The refused drag left the whole region shown.
    EXPECT_EQ(shownRange(limits, 1, 10).first, 1);
    ASSERT_TRUE(zoomProjection(*f.s, ProjectionAxis::X, plan, g, at(7), at(3)));
    // The drag ran from right to left, yet the smaller column is stored first.
    EXPECT_EQ(limits.shownFirst, 3);
    EXPECT_EQ(limits.shownLast, 7);
    const AxisPlan zoomed = planSpectrumAxes(*f.s);
    EXPECT_EQ(zoomed.a0, 3);
    // The staircase covers the shown columns only.
    const Items items(drawSpectrum(*f.s, zoomed, screen()).items);
    ASSERT_EQ(items.curves.size(), 1u);
    // The staircase has two points for each shown column plus its start and end on the baseline: 2
    // * 5 + 2 = 12.
    EXPECT_EQ(items.curves[0].points.size(), 2u * 5 + 2);
    // Past the region's end (the axis is widened to 20 columns): clamped to column 10.
    ASSERT_TRUE(zoomProjection(*f.s, ProjectionAxis::X, plan, g, at(6), at(18)));
    EXPECT_EQ(limits.shownLast, 10);
    // A zoom outside a new region is not used; a new projection shows the region whole.
    EXPECT_EQ(shownRange(limits, 1, 8).last, 8);
    // The first call removes the zoom and returns true; the second finds none to remove.
    EXPECT_TRUE(showWholeRegion(*f.s, ProjectionAxis::X));
    EXPECT_FALSE(showWholeRegion(*f.s, ProjectionAxis::X));
    ASSERT_TRUE(zoomProjection(*f.s, ProjectionAxis::X, plan, g, at(2), at(6)));
    resetProjectionLimits(limits, 0, 1, 0, 1, true);
    EXPECT_EQ(shownRange(limits, 1, 10).first, 1);
    EXPECT_EQ(shownRange(limits, 1, 10).last, 10);
}

TEST(PlotDrawing, StaircaseCoversRoi1ColumnsWithValuesClampedToTheLimits) {
    SpectrumFixture f({0, 1, 2, 3, 4, 5, 6, -1, 2.5, 5}, 0, 5);
    const AxisPlan plan = planSpectrumAxes(*f.s);
    // The surface's line width applies to the frame and the curve, while the solid lines keep
    // width 1.
    for (const int frameWidth : {1, 3}) {
        const Items items(drawSpectrum(*f.s, plan, screen(6000, 3000, frameWidth)).items);
        ASSERT_EQ(items.curves.size(), 1u);
        const PlotPolyline& c = items.curves[0];
        EXPECT_EQ(c.width, frameWidth);
        EXPECT_EQ(items.frames[0].width, frameWidth);
        for (const PlotLine& l : items.solid) EXPECT_EQ(l.width, 1);

        const double level[] = {0, 1, 2, 3, 4, 5, 5, 0, 2.5, 5};  // 6 and -1 clamped
        // The curve starts at the left end of the baseline, y = 450 + 2100 = 2550, and returns to
        // the baseline after the last column.
        std::vector<PlotPoint> expected{{795, 2550}};
        double x0 = 795;
        for (int k = 1; k <= 10; ++k) {
            const double y = (50 - 10 * level[k - 1]) / 50 * 2100 + 450;
            // The right edge of column k is its centre plus half a column, 1005 for column 1. It
            // becomes the left edge of the next column, and the change of y at that shared x draws
            // the vertical step.
            const double xr = 210.0 * (k - 1) + 1005;
            expected.push_back({x0, y});
            expected.push_back({xr, y});
            x0 = xr;
        }
        expected.push_back({x0, 2550});
        EXPECT_EQ(c.points, expected);
    }
}

TEST(PlotDrawing, EqualLimitsDrawAFlatCurveThroughTheMiddle) {
    SpectrumFixture f(std::vector<double>(10, 7.0), 7, 7);
    const AxisPlan plan = planSpectrumAxes(*f.s);
    const Items items(drawSpectrum(*f.s, plan, screen()).items);
    ASSERT_EQ(items.curves.size(), 1u);
    const auto& pts = items.curves[0].points;
    // The first and last points are left out because they lie on the baseline. The others hold 7,
    // scaled to 70 on an axis of 69 ... 71, and so sit at (71 - 70) / 2 * 2100 + 450 = 1500.
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) EXPECT_EQ(pts[i].y, 450 + 2100 / 2);
    EXPECT_NE(items.text("7"), nullptr);  // the one value tick (70 between 69 and 71)
}

TEST(PlotDrawing, NonFiniteValuesAndLimitsStillGiveFiniteCoordinates) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The limits are infinite as well, so neither the axis nor the clamping of a value has a
    // finite bound given to it.
    SpectrumFixture f({1, nan, inf, -inf, 2, 3, 4, 5, 6, 7}, -inf, inf);
    const AxisPlan plan = planSpectrumAxes(*f.s);
    const Items items(drawSpectrum(*f.s, plan, screen()).items);
    ASSERT_EQ(items.curves.size(), 1u);
    const auto& pts = items.curves[0].points;
    for (const PlotPoint& pt : pts) EXPECT_TRUE(std::isfinite(pt.x) && std::isfinite(pt.y));
    // Point 0 is the start on the baseline, points 1 and 2 belong to column 1, and point 3 is the
    // left end of column 2.
    EXPECT_EQ(pts[3].y, 2550);  // the NaN column sits on the baseline
    for (const PlotLine& l : items.solid) EXPECT_TRUE(std::isfinite(l.from.y) && std::isfinite(l.to.y));
}

TEST(PlotDrawing, WavelengthTicksAreInterpolatedBetweenColumns) {
    RecordingErrorSink sink;
    auto s = testing::makeSession(sink);
    testing::loadIntImage(*s, 26, 2, [](int x, int) { return x; });
    s->calibration.available = true;
    s->roi.xUnitsWavelength = true;
    // Steps of 12 nm put most of the ticks between two columns; column 26 gets 400 + 12 * 25 =
    // 700.
    for (int x = 1; x <= 26; ++x) s->calibration.wavelength[static_cast<std::size_t>(x - 1)] = 400.0f + 12.0f * (x - 1);
    s->analysis.xLimits.meanUpper = 1;
    const AxisPlan plan = planSpectrumAxes(*s);  // 400 ... 700 nm over 25 columns
    ASSERT_TRUE(plan.wavelengthMode);
    const Items items(drawSpectrum(*s, plan, screen()).items);
    // Column 5 has 448 nm and column 6 has 460, so 450 lies 4 + 2 / 12 columns after the first. At
    // 4200 / 25 = 168 units a column that is 700 units, hence x = 1600.
    const std::pair<const char*, double> ticks[] = {{"450.0", 1600}, {"500.0", 2300}, {"550.0", 3000},
                                                    {"600.0", 3700}, {"650.0", 4400}, {"700.0", 5100}};
    for (const auto& [label, x] : ticks) {
        const PlotText* t = items.text(label);
        ASSERT_NE(t, nullptr) << label;
        EXPECT_EQ(t->left, x - 250) << label;
    }
    EXPECT_NE(items.text("Wavelength (nm)"), nullptr);
    // No grid line at the right edge (700 nm lies on L + W).
    EXPECT_FALSE(std::any_of(items.grid.begin(), items.grid.end(), [](const PlotLine& l) { return l.from.x == 5100; }));
}

TEST(PlotDrawing, SpectrumAndProfileReadouts) {
    SpectrumFixture f({0, 1, 2, 3, 4, 5, 6, -1, 2.5, 5}, 0, 5);
    const AxisPlan plan = planSpectrumAxes(*f.s);
    const PlotDrawing d = drawSpectrum(*f.s, plan, screen());
    struct Case {
        double mouseX;
        const char *position, *value;
    };
    // The position is floored, then taken relative to the left edge and divided by 210, the width
    // of a column. 2160.7 gives (2160 - 900) / 210 = 6 columns after the first, so column 7. Both
    // edges of the plot give empty texts.
    const Case cases[] = {
        {900, "", ""},         // the plot's left edge
        {900.9, "", ""},       // floored to the edge
        {5100, "", ""},        // the right edge
        {1110, "2", "1.0"},    // column 2
        {2160.7, "7", "6.0"},  // column 7, shown unclamped
        {3000, "", ""},        // column 11: in the widened part of the axis
    };
    for (const Case& c : cases) {
        const PlotReadout r = spectrumReadout(*f.s, plan, d.geometry, c.mouseX);
        EXPECT_EQ(r.position, c.position) << c.mouseX;
        EXPECT_EQ(r.value, c.value) << c.mouseX;
    }

    // The profile rounds the position to the nearest unit instead of flooring it.
    f.s->yProjection.mean[1] = 0.5;
    f.s->analysis.yLimits.meanUpper = 1;
    const AxisPlan profile = planProfileAxes(*f.s);
    const PlotDrawing pd = drawProfile(*f.s, profile, screen());
    EXPECT_EQ(profileReadout(*f.s, profile, pd.geometry, 900.4).position, "");
    // 900.6 rounds to 901, just inside the plot and nearest to row 1; 900.4 rounds to 900, the
    // edge itself.
    const PlotReadout r = profileReadout(*f.s, profile, pd.geometry, 900.6);
    EXPECT_EQ(r.position, "1");
    EXPECT_EQ(r.value, "0.5");
}

struct HistogramFixture {
    RecordingErrorSink sink;
    std::unique_ptr<Session> s = testing::makeSession(sink);
    HistogramFixture() {
        testing::loadIntImage(*s, 16, 16, [](int x, int y) { return (y - 1) * 16 + (x - 1); });  // 0 ... 255
        s->image.valueFormat = std::string("##0");
        s->names.baseName = std::string("h");
        s->names.extension = std::string(".zvq");
        // The region's extremes are set by hand. They map the bins to intensities, and with 0 ...
        // 255 a bin's number equals its intensity.
        s->roiImage.intMin = 0;
        s->roiImage.intMax = 255;
        for (std::size_t k = 0; k < 256; ++k) {
            s->roiHistogram.counts[k] = static_cast<std::int32_t>(k % 4);
            s->roiHistogram.logCounts[k] = std::log(static_cast<float>(k % 4) + 1.0f);
        }
        s->display.thresholds.lowerInt = -51;  // below the region's minimum
        s->display.thresholds.upperInt = 255;
        s->analysis.dataThresholds.lowerInt = 10;
        s->analysis.dataThresholds.upperInt = 200;
    }
};

TEST(HistogramPlot, MarkersLabelsAndScales) {
    HistogramFixture f;
    const PlotSurface surface = screen();  // W 4200, L 900, H 1800, T 600, half 8
    {
        const AxisPlan plan = planHistogramAxes(f.s->roiHistogram, false);
        // The first flag selects the linear scale and has to agree with the plan passed along; the
        // second selects the data thresholds instead of the display ones.
        const PlotDrawing d = drawHistogram(*f.s, plan, surface, {false, false});
        const Items items(d.items);
        EXPECT_EQ(d.geometry.half, 8);
        ASSERT_EQ(items.markers.size(), 2u);
        // Lower marker left of the frame: -51 / 255 * 4200 + 900 - 8 = 52.
        EXPECT_EQ(items.markers[0].from, (PlotPoint{52, 2400 + 75}));
        EXPECT_EQ(items.markers[0].to, (PlotPoint{52, 600 - 75}));
        // The lower marker is moved half a bin to the left and the upper one half a bin to the
        // right, so both bins at the thresholds lie between them.
        EXPECT_EQ(items.markers[1].from.x, 900 + 4200 + 8);
        const PlotText* lo = items.text("Display Lo -51");
        ASSERT_NE(lo, nullptr);
        // Centred on the marker it would start at 52 - 700: it starts at the surface's edge.
        EXPECT_EQ(lo->left, 0);
        // The lower threshold's text hangs from the bottom end of its marker and the upper one's
        // stands on the top end, 200 high, so the two stay apart even for close thresholds.
        EXPECT_EQ(lo->top, 2475);
        const PlotText* hi = items.text("Display Hi 255");
        ASSERT_NE(hi, nullptr);
        EXPECT_EQ(hi->top, 525 - 200);
        ASSERT_NE(items.text("Min 0"), nullptr);
        // Five characters are 500 wide, centred on 892, half a bin left of the plot. \"Max 255\"
        // is 700 wide and centred on 5100.
        EXPECT_EQ(items.text("Min 0")->left, 892 - 250);
        EXPECT_EQ(items.text("Max 255")->left, 5100 - 350);
        EXPECT_EQ(items.text("Intensity")->top, 2400 + 240);
        const PlotText* title = items.text("Number of Pixels (Log Scale)");
        ASSERT_NE(title, nullptr);
        // L - width / 3 would be -33: the title starts at the surface's edge instead.
        EXPECT_EQ(title->left, 0);
        EXPECT_TRUE(items.grid.empty());  // the log scale has no ticks and no grid
        ASSERT_EQ(items.curves.size(), 1u);
        EXPECT_EQ(items.curves[0].points.size(), 2u * 256 + 2);
    }
    {
        f.s->roi.roi1.on = true;
        f.s->roi.roi2.on = true;  // no markers while RoI 2 is on
        const AxisPlan plan = planHistogramAxes(f.s->roiHistogram, true);
        const Items items(drawHistogram(*f.s, plan, surface, {true, true}).items);
        EXPECT_TRUE(items.markers.empty());
        EXPECT_EQ(items.text("Data Lo 10"), nullptr);
        EXPECT_NE(items.text("Number of Pixels (Lin Scale) RoI1 - RoI2"), nullptr);
        // Vertical grid every 50 bins away from the sides, plus the value grid lines.
        const auto vertical = std::count_if(items.grid.begin(), items.grid.end(),
                                            [](const PlotLine& l) { return l.from.x == l.to.x; });
        // Bins 50, 100, 150, 200 and 250; the tick at bin 0 lies at the plot's side and gets no
        // line.
        EXPECT_EQ(vertical, 5);
        EXPECT_NE(items.text("3"), nullptr);  // value tick labels in the linear scale
        // Bars start at the bottom of the value axis: counts 0 sit on the baseline.
        EXPECT_EQ(items.curves[0].points[1].y, 2400);
    }
    // RoI 1 stays on, which shows that only RoI 2 hides the markers.
    f.s->roi.roi2.on = false;
    const Items data(drawHistogram(*f.s, planHistogramAxes(f.s->roiHistogram, true), surface, {true, true}).items);
    EXPECT_NE(data.text("Data Lo 10"), nullptr);
    EXPECT_NE(data.text("Data Hi 200"), nullptr);
}

TEST(HistogramPlot, Readout) {
    HistogramFixture f;
    const AxisPlan plan = planHistogramAxes(f.s->roiHistogram, true);
    const PlotDrawing d = drawHistogram(*f.s, plan, screen(), {true, false});
    EXPECT_EQ(histogramReadout(*f.s, plan, d.geometry, 900.4).position, "");
    EXPECT_EQ(histogramReadout(*f.s, plan, d.geometry, 5100).position, "");
    // 4199 / 4200 * 255 is 254.94 and rounds to bin 255, whose count is 255 % 4 = 3.
    const PlotReadout last = histogramReadout(*f.s, plan, d.geometry, 5099);
    EXPECT_EQ(last.position, "255");  // the far right bin shows the maximum
    EXPECT_EQ(last.value, "3");

    // Float region -1 ... 1: bin 128 is -1 + (2 * 128) / 255.
    testing::loadFloatImage(*f.s, 2, 1, [](int x, int) { return x == 1 ? -1.0f : 1.0f; });
    f.s->image.valueFormat = "0.0000";
    f.s->roiImage.floatMin = -1.0f;
    f.s->roiImage.floatMax = 1.0f;
    const double x128 = 128.0 / 255 * 4200 + 900;
    // The plan and geometry of the integer image still serve, since the horizontal axis is in
    // bins. Only the conversion to an intensity follows the new image: -1 + 256 / 255 = 0.0039.
    EXPECT_EQ(histogramReadout(*f.s, plan, d.geometry, x128).position, "0.0039");
}

}  // namespace
}  // namespace quorvix
