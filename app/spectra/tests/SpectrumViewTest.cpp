// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The spectrum window's view drawn by the engine (overlays on the projection's scale,
// the comparison curves, legend and measured interval), the interval a drag measures
// and the measurement's text.
#include <gtest/gtest.h>

#include <cmath>

#include "LineReport.h"
#include "SpectraMessages.h"
#include "Projection.h"
#include "RoiImageBuild.h"
#include "SpectrumView.h"
#include "StderrErrorSink.h"
#include "TestImages.h"

namespace quorvix::spectra {
namespace {

using testing::loadIntImage;

// A 100-column image whose columns 11 ... 90 (RoI 1) rise with a bump, calibrated at
// 500 + 0.5 (x - 1) nm.
struct ViewFixture {
    // Declared before the session because members are built in declaration order and destroyed in
    // reverse, so the sink exists before the session receives it and outlives it.
    StderrErrorSink sink{"spectrum view test"};
    std::unique_ptr<Session> session = std::make_unique<Session>(sink);
    AxisPlan plan;
    PlotSurface surface;

    ViewFixture() {
        // The value depends on the column alone, so the rows add nothing to the shape. The bump
        // covers x = 47 to 53: 46 gives 146, 47 gives 207 and 50 gives 210.
        loadIntImage(*session, 100, 10, [](int x, int) { return 100 + x + (std::abs(x - 50) < 4 ? 60 : 0); });
        // Both ends count, which makes 80 columns by 10 rows. The 80 points and the column numbers
        // from 11 in the staircase test rest on this rectangle.
        session->roi.roi1 = RoiRect{true, 11, 1, 90, 10};
        session->roi.xUnitsWavelength = true;
        session->calibration.available = true;
        for (int x = 1; x <= 100; ++x)
            session->calibration.wavelength[static_cast<std::size_t>(x - 1)] = 500.0f + 0.5f * static_cast<float>(x - 1);
        // The region and the calibration must be in the session before these three calls. The plan
        // is kept as a value, so a test that changes the session afterwards has to plan again.
        buildRoiImage(*session);
        computeXProjection(*session);
        plan = planSpectrumAxes(*session);
        surface.width = 6600;
        surface.height = 3800;
        // A fixed text size of 60 units a character keeps the layout independent of installed
        // fonts: "tonight" measures 420 by 200.
        surface.measure = [](std::string_view t) { return TextSize{60.0 * static_cast<double>(t.size()), 200}; };
    }

    SpectrumView view(Spectrum overlay, ComparisonOptions options = {}) const {
        SpectrumView v;
        v.current = spectrumFromSession(*session, true);
        v.currentName = "tonight";
        v.overlays.push_back({"last night", std::move(overlay)});
        v.options = options;
        return v;
    }
};

// Returns pointers into the items of the drawing, in drawing order. The drawing must stay alive
// and unchanged while they are used, so the tests hold it in a named variable.
std::vector<const PlotPolyline*> curvesOf(const PlotDrawing& d, PlotColor color) {
    std::vector<const PlotPolyline*> out;
    for (const PlotItem& item : d.items)
        if (const auto* c = std::get_if<PlotPolyline>(&item); c != nullptr && c->color == color) out.push_back(c);
    return out;
}

// Matches a whole text item exactly; a label drawn with anything added to it is not found.
bool hasText(const PlotDrawing& d, const std::string& text) {
    for (const PlotItem& item : d.items)
        if (const auto* t = std::get_if<PlotText>(&item); t != nullptr && t->text == text) return true;
    return false;
}

TEST(SpectrumView, OverlayOfTheSameSpectrumLiesOnTheStaircase) {
    ViewFixture f;
    ASSERT_TRUE(f.plan.wavelengthMode);
    const PlotDrawing d = drawSpectrumView(*f.session, f.plan, f.surface, f.view(spectrumFromSession(*f.session, true)));
    const auto staircase = curvesOf(d, kPlotBlack);
    const auto overlay = curvesOf(d, kOverlayColors[0]);
    ASSERT_EQ(staircase.size(), 1u);
    ASSERT_EQ(overlay.size(), 1u);
    ASSERT_EQ(overlay[0]->points.size(), 80u);
    // The staircase holds (left, level), (right, level) per column after its first point.
    for (std::size_t i = 0; i < 80; ++i) {
        const PlotPoint& p = overlay[0]->points[i];
        // Column i starts at index 1 + 2i, its left corner: i = 0 reads point 1 and i = 79 reads
        // point 159.
        const double level = staircase[0]->points[1 + 2 * i].y;
        EXPECT_NEAR(p.y, level, 1.0) << "column " << 11 + i;
        // An overlay point belongs at the centre of its column, not at a corner of the staircase,
        // hence the whole column number.
        EXPECT_NEAR(p.x, horizontalPosition(d.geometry, f.plan, 11.0 + static_cast<double>(i)), 0.5);
    }
    EXPECT_TRUE(hasText(d, "tonight"));
    EXPECT_TRUE(hasText(d, "last night"));
}

// Each comparison of the spectrum with itself scaled by 2 is flat; normalised, the two
// curves coincide.
TEST(SpectrumView, ComparisonCurvesOfAScaledCopy) {
    ViewFixture f;
    Spectrum twice = spectrumFromSession(*f.session, true);
    for (double& v : twice.flux) v *= 2;
    struct Case {
        ComparisonOptions options;
        const char* title;
        bool flat;
    };
    // The options are set by position, so reordering the fields of ComparisonOptions would change
    // these cases without a compile error. The ratio stays constant because every flux value is
    // doubled, and the normalised difference because normalising removes the factor.
    const Case cases[] = {
        {{false, true, false}, "Ratio", true},
        {{true, false, true}, "Normalised Difference", true},
        {{true, false, false}, "Normalised Intensity", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const PlotDrawing d = drawSpectrumView(*f.session, f.plan, f.surface, f.view(twice, c.options));
        EXPECT_TRUE(hasText(d, c.title));
        const auto black = curvesOf(d, kPlotBlack);
        ASSERT_EQ(black.size(), 1u);
        if (c.flat) {
            for (const PlotPoint& p : black[0]->points) EXPECT_NEAR(p.y, black[0]->points.front().y, 1.0);
            // A ratio or difference is one curve made from both spectra and is drawn in black, so
            // nothing may appear in the overlay's colour.
            EXPECT_TRUE(curvesOf(d, kOverlayColors[0]).empty());
        } else {
            const auto red = curvesOf(d, kOverlayColors[0]);
            ASSERT_EQ(red.size(), 1u);
            ASSERT_EQ(red[0]->points.size(), black[0]->points.size());
            for (std::size_t i = 0; i < red[0]->points.size(); ++i) EXPECT_NEAR(red[0]->points[i].y, black[0]->points[i].y, 1.0);
        }
    }
}

TEST(SpectrumView, MeasuredIntervalEndsAreDashedLines) {
    ViewFixture f;
    SpectrumView v = f.view(spectrumFromSession(*f.session, true));
    // With the overlays gone the drawing shows the current spectrum alone, which the legend check
    // at the end relies on.
    v.overlays.clear();
    v.measured = LineInterval{"Line", 515.25, 530.25};  // half way between columns 31/32 and 61/62
    v.measuredInNm = true;
    const PlotDrawing d = drawSpectrumView(*f.session, f.plan, f.surface, v);
    std::vector<double> ends;
    for (const PlotItem& item : d.items)
        if (const auto* l = std::get_if<PlotLine>(&item); l != nullptr && l->color == kMeasuredIntervalColor) {
            EXPECT_TRUE(l->dashed);
            ends.push_back(l->from.x);
        }
    // Stops the test before the two entries are indexed. They are compared in drawing order, the
    // lower end first.
    ASSERT_EQ(ends.size(), 2u);
    // The fixture puts column 31 at 515.0 nm and column 32 at 515.5 nm, so 515.25 nm is column
    // 31.5; likewise 530.25 nm falls between 530.0 and 530.5, at column 61.5.
    EXPECT_NEAR(ends[0], horizontalPosition(d.geometry, f.plan, 31.5), 0.5);
    EXPECT_NEAR(ends[1], horizontalPosition(d.geometry, f.plan, 61.5), 0.5);
    // No overlays: no legend.
    EXPECT_FALSE(hasText(d, "tonight"));
}

TEST(SpectrumView, ColumnOfAxisValue) {
    Calibration cal;
    cal.available = true;
    for (int x = 1; x <= 10; ++x) cal.wavelength[static_cast<std::size_t>(x - 1)] = 400.0f + 2.0f * static_cast<float>(x);
    // Column 3 is at 406 nm and column 4 at 408 nm, so 407 nm interpolates to 3.5.
    EXPECT_DOUBLE_EQ(columnOfAxisValue(cal, 10, 407.0, true).value(), 3.5);
    EXPECT_DOUBLE_EQ(columnOfAxisValue(cal, 10, 402.0, true).value(), 1.0);
    EXPECT_DOUBLE_EQ(columnOfAxisValue(cal, 10, 420.0, true).value(), 10.0);
    // The first and last wavelengths still belong to the axis, but a value past them gets no
    // column rather than an extrapolated one.
    EXPECT_FALSE(columnOfAxisValue(cal, 10, 421.0, true));
    // In column units the value is already a column and comes back unchanged, fraction included.
    EXPECT_DOUBLE_EQ(columnOfAxisValue(cal, 10, 4.25, false).value(), 4.25);
    cal.available = false;
    // The wavelengths are still filled in here; the available flag alone decides that a value in
    // nm has no column.
    EXPECT_FALSE(columnOfAxisValue(cal, 10, 407.0, true));
}

// A calibrated spectrum with an uneven dispersion and an emission line at column 320.
Spectrum lineSpectrum(bool calibrated) {
    Spectrum s;
    s.calibrated = calibrated;
    for (int x = 1; x <= 640; ++x) {
        // The quadratic term makes the step grow along the axis, from about 0.55 nm at the start
        // to 0.614 nm between columns 320 and 321.
        s.axis.push_back(calibrated ? 380.0 + 0.55 * x + 1e-4 * x * x : x);
        // A Gaussian of height 80 and sigma 2.5 columns on a gently sloping continuum. Its centre
        // of 320.3 lies off the whole columns, so a centroid that merely picks the highest point
        // would fail.
        s.flux.push_back(100.0 + 0.01 * x + 80.0 * std::exp(-0.5 * std::pow((x - 320.3) / 2.5, 2)));
    }
    return s;
}

// The drag's interval measures the whole points it covers, and written out and read back
// as an interval file it measures the same points: the panel and the batch agree.
TEST(SpectrumView, DraggedIntervalMeasuresTheSamePointsWhenWrittenOut) {
    for (bool calibrated : {true, false}) {
        SCOPED_TRACE(calibrated ? "nm" : "columns");
        const Spectrum s = lineSpectrum(calibrated);
        const Spectrum columns = lineSpectrum(false);
        // The ends are given right to left, as a drag can run. They widen to take in columns 300
        // and 341, which makes the 42 points counted below.
        const auto interval = intervalOverColumns(s, 1, 340.8, 300.3, "Line");
        ASSERT_TRUE(interval);
        int inside = 0;
        // The minimum and maximum make the count independent of which end of the interval comes
        // first.
        for (double a : s.axis) inside += std::min(interval->from, interval->to) <= a && a <= std::max(interval->from, interval->to);
        EXPECT_EQ(inside, 341 - 300 + 1);
        const IntervalUnits units = calibrated ? IntervalUnits::Nanometres : IntervalUnits::Columns;
        const auto m = measureInterval(s, columns, units, *interval);
        ASSERT_TRUE(m);
        // Index 319 holds column 320, so the true centre is 0.3 of the way to index 320: about
        // 566.24 + 0.3 x 0.614 = 566.42 nm. The tolerance is 0.02 column in both units, with 0.62
        // nm taken as the local step.
        EXPECT_NEAR(m->centroidGauss, calibrated ? s.axis[319] + 0.3 * (s.axis[320] - s.axis[319]) : 320.3,
                    calibrated ? 0.02 * 0.62 : 0.02);
        const std::string report = lineReportText(*interval, units, m);
        // The first two lines are an interval file.
        const std::string file = report.substr(0, report.find('\n', report.find('\n') + 1) + 1);
        std::string problem;
        const auto parsed = parseLineIntervals(file, problem);
        ASSERT_TRUE(parsed) << problem;
        ASSERT_EQ(parsed->lines.size(), 1u);
        EXPECT_EQ(parsed->units, units);
        // Comparing the complete report shows that the ends as printed still select the same
        // points; too few digits in the file could move a point across an end.
        EXPECT_EQ(lineReportText(parsed->lines[0], parsed->units, measureInterval(s, columns, parsed->units, parsed->lines[0])),
                  report);
    }
    // Beyond the spectrum, no interval; at its ends, half a step outside.
    EXPECT_FALSE(intervalOverColumns(lineSpectrum(false), 1, 700, 720, "Line"));
    const auto whole = intervalOverColumns(lineSpectrum(false), 1, -5, 900, "Line");
    ASSERT_TRUE(whole);
    EXPECT_DOUBLE_EQ(whole->from, 0.5);
    EXPECT_DOUBLE_EQ(whole->to, 640.5);
}

TEST(LineReport, ValueWithError) {
    // The error keeps two significant digits and the value is rounded to the same decimal place:
    // 0.0356 becomes 0.036, so 557.80712 becomes 557.807. An error of zero or NaN leaves the value
    // alone, and a NaN value gives a dash.
    struct Case {
        double value, error;
        const char* text;
    } const cases[] = {
        {557.80712, 0.0356, "557.807 +/- 0.036"},
        {1234.7, 12.0, "1235 +/- 12"},
        {-0.68148, 0.0084795, "-0.6815 +/- 0.0085"},
        {5.0, 0.0, "5"},
        {5.0, std::nan(""), "5"},
        {std::nan(""), 1.0, "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(valueWithError(c.value, c.error), c.text) << c.value << " " << c.error;
}

TEST(LineReport, NamesTheFieldsAndSaysWhenTooShort) {
    const Spectrum s = lineSpectrum(false);
    const LineInterval line{"Ha", 300.5, 341.5};
    const std::string text = lineReportText(line, IntervalUnits::Columns, measureLine(s, 300.5, 341.5));
    // Searching backwards from position 0 can only match at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(text.rfind("units,columns\nHa,300.5,341.5\nHa Centroid = ", 0), 0u) << text;
    for (const char* field : {"Ha Centroid (Gaussian) = ", "Ha FWHM (Gaussian) = ", "Ha FWHM (direct) = ", "Ha EW = "})
        EXPECT_NE(text.find(field), std::string::npos) << field;
    // Without a measurement the two interval lines are still written, followed by the message in
    // place of the fields.
    EXPECT_EQ(lineReportText(line, IntervalUnits::Columns, std::nullopt),
              "units,columns\nHa,300.5,341.5\n" + std::string(spectra_messages::kIntervalTooShort) + "\n");
}

}  // namespace
}  // namespace quorvix::spectra
