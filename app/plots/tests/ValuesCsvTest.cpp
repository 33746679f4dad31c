// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The CSV export: exact bytes of the three kinds of file, the accepted names, and the
// failure message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PlotsMessages.h"
#include "PlotTestSupport.h"
#include "TestImages.h"
#include "ValuesCsv.h"

namespace quorvix {
namespace {

namespace fs = std::filesystem;

// Pins down the text that valuesCsvText builds and the files and messages that saveValues
// produces, using one small session with hand-set numbers. The constructor loads an image, selects
// columns 10 to 12 and rows 2 to 3, and then sets the projections there, so the expected text
// rests on these numbers and not on the pixels. The tests then switch scale, units or counts on
// that session and compare again. Files go to a folder named after the running test, emptied
// before use and removed afterwards, while error messages collect in the sink the session was made
// with.
struct CsvFixture {
    // Declared before the session, so it is destroyed after it.
    RecordingErrorSink sink;
    std::unique_ptr<Session> s = testing::makeSession(sink);
    fs::path dir;

    CsvFixture() {
        testing::loadIntImage(*s, 20, 5, [](int x, int y) { return x * y; });
        testing::setRoi1(*s, 10, 2, 12, 3);
        s->names.folder = "/data/run/";
        s->names.baseName = "img";
        XProjection& x = s->xProjection;
        const double means[] = {1.5, 0.25, 2000000};
        const double sums[] = {1e15, 123456789012345, -0.25};
        // The projections are indexed by absolute image column: the region's first value sits at
        // index 10, not 0.
        for (int i = 0; i < 3; ++i) {
            x.mean[static_cast<std::size_t>(10 + i)] = means[i];
            x.sum[static_cast<std::size_t>(10 + i)] = sums[i];
        }
        s->analysis.xLimits.scaleIsMean = true;
        s->yProjection.mean[2] = 1.0 / 3;
        s->yProjection.mean[3] = -1e-5;
        s->analysis.yLimits.scaleIsMean = true;
        dir = fs::path(::testing::TempDir()) /
              ("plots_csv_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~CsvFixture() { fs::remove_all(dir); }

    // Binary mode keeps the carriage returns, which a text-mode read on Windows would drop, so
    // comparisons cover the line ends too.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
};

TEST(ValuesCsv, SpectrumAndProfileBytes) {
    CsvFixture f;
    EXPECT_EQ(valuesCsvText(*f.s, ValuesPlot::Spectrum), "10,1.5\r\n11,.25\r\n12,2000000\r\n");

    // Off the mean scale the same columns take their values from the sums: 1e15 gets an exponent,
    // while the 15 digits of 123456789012345 are written in full.
    f.s->analysis.xLimits.scaleIsMean = false;
    EXPECT_EQ(valuesCsvText(*f.s, ValuesPlot::Spectrum), "10,1E+15\r\n11,123456789012345\r\n12,-.25\r\n");

    // Wavelength units write the calibrated wavelength, whatever the plot fell back to.
    f.s->analysis.xLimits.scaleIsMean = true;
    f.s->calibration.available = true;
    f.s->roi.xUnitsWavelength = true;
    // The wavelength table starts at pixel 1, so column 10 reads index 9.
    f.s->calibration.wavelength[9] = 500.5f;
    f.s->calibration.wavelength[10] = 501.0f;
    f.s->calibration.wavelength[11] = 501.5f;
    EXPECT_EQ(valuesCsvText(*f.s, ValuesPlot::Spectrum), "500.5,1.5\r\n501,.25\r\n501.5,2000000\r\n");
    f.s->calibration.wavelength[9] = 0.1f;  // single precision: 7 digits
    // Widened to double, 0.1f is 0.100000001490116, which 15-digit formatting would expose. The
    // seven characters compared run up to the carriage return.
    EXPECT_EQ(valuesCsvText(*f.s, ValuesPlot::Spectrum).substr(0, 7), ".1,1.5\r");

    // Wavelength units are still on, yet the profile keeps its row numbers as the first field.
    EXPECT_EQ(valuesCsvText(*f.s, ValuesPlot::Profile), "2,.333333333333333\r\n3,-1E-05\r\n");
}

TEST(ValuesCsv, HistogramHasOneLinePerBin) {
    CsvFixture f;
    f.s->roiHistogram.counts.fill(0);
    f.s->roiHistogram.counts[0] = 7;
    f.s->roiHistogram.counts[255] = 123456;
    const std::string text = valuesCsvText(*f.s, ValuesPlot::Histogram);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits only at complete line ends; start always moves past the pair just found.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // Holds only if the text ends with a line end, with nothing after the last one.
    EXPECT_EQ(start, text.size());
    // An assertion that stops the test, because the indexing below needs all 256 lines.
    ASSERT_EQ(lines.size(), 256u);
    EXPECT_EQ(lines[0], "0,7");
    EXPECT_EQ(lines[1], "1,0");
    EXPECT_EQ(lines[255], "255,123456");
}

TEST(ValuesCsv, ProposedNamesAndAcceptedExtensions) {
    CsvFixture f;
    EXPECT_EQ(proposedValuesFileName(*f.s, ValuesPlot::Spectrum), "/data/run/img-XAxisProjection");
    EXPECT_EQ(proposedValuesFileName(*f.s, ValuesPlot::Profile), "/data/run/img-YAxisProjection");
    EXPECT_EQ(proposedValuesFileName(*f.s, ValuesPlot::Histogram), "/data/run/img-Histogram");

    // Each chosen name and the file written ("" for none): a name without an extension,
    // the proposed one included, gets ".csv"; another extension gets the message.
    const std::pair<const char*, const char*> names[] = {
        {"values.csv", "values.csv"},
        {"values.CSV", "values.CSV"},
        {"a.b.Csv", "a.b.Csv"},
        {"values", "values.csv"},
        {"img-XAxisProjection", "img-XAxisProjection.csv"},
        {"values.txt", ""},
        {"values.csv.txt", ""},
        {"values.", ""},
    };
    for (const auto& [name, written] : names) {
        // The sink accumulates, so without this a refusal's message would still be there for the
        // next name.
        f.sink.messages.clear();
        const fs::path p = f.dir / name;
        const bool refused = *written == '\0';
        EXPECT_EQ(saveValues(*f.s, ValuesPlot::Spectrum, p.string()),
                  refused ? SaveValuesResult::Refused : SaveValuesResult::Written)
            << name;
        if (refused) {
            EXPECT_FALSE(fs::exists(p)) << name;
            EXPECT_EQ(f.sink.messages, std::vector<std::string>{std::string(plots_messages::kCsvBadExtension)}) << name;
        } else {
            EXPECT_EQ(CsvFixture::read(f.dir / written), "10,1.5\r\n11,.25\r\n12,2000000\r\n") << name;
            EXPECT_TRUE(f.sink.messages.empty()) << name;
        }
    }
}

TEST(ValuesCsv, SaveWritesTheBytesOrShowsTheMessage) {
    CsvFixture f;
    const fs::path p = f.dir / "values.CSV";
    {
        // The inner scope closes this stream before saving. The old content is 48 bytes and the
        // new one 28, so a save that did not truncate would leave a visible tail.
        std::ofstream old(p, std::ios::binary);
        old << "an older, longer content that must not survive\r\n";
    }
    EXPECT_EQ(saveValues(*f.s, ValuesPlot::Spectrum, p.string()), SaveValuesResult::Written);
    EXPECT_EQ(CsvFixture::read(p), "10,1.5\r\n11,.25\r\n12,2000000\r\n");
    EXPECT_TRUE(f.sink.messages.empty());

    // Saving does not create the parent folder: the result is Failed, not Refused, since the
    // extension itself is accepted.
    const fs::path missing = f.dir / "no-such-folder" / "values.csv";
    EXPECT_EQ(saveValues(*f.s, ValuesPlot::Histogram, missing.string()), SaveValuesResult::Failed);
    EXPECT_EQ(f.sink.messages, std::vector<std::string>{std::string(plots_messages::kCsvInvalidFileHandle)});
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace quorvix
