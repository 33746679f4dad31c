// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Malformed ZVQ files: zvq2bmp, zvq2pgm and zvq2fit refuse each with its error row
// before an existing output is touched, and the program's read of the temporary ZVQ file
// shows its message, keeps the previous image and deletes the file. Where the program's
// read follows its own rules (it does not check the magic; its data type is a 16-bit
// field; its image store holds at most 6144 x 4096) the table says so.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ConverterTestSupport.h"
#include "CoreTestFixture.h"
#include "ErrorMessageTable.h"
#include "FileMakers.h"
#include "CoreMessages.h"
#include "OpenImage.h"
#include "TestImages.h"

namespace quorvix::testing {
namespace {

using fuzzing::Bytes;
using fuzzing::converterHeader;
using fuzzing::makeZvqInts;

// Runs a table of broken image files through three converter programs and through loadZvqFile, and
// compares each outcome with the one its row lists. The test writes a row's bytes twice: as the
// converters' input, and under the temporary name that loadZvqFile reads. Converters are judged by
// exit code, error file and old output, the loader by return value, messages and the session's
// image. The expectations are kept apart because the readers disagree on some rows.
struct BadZvq {
    std::string what;
    Bytes bytes;
    int zvq2bmpCode;                          // 0: converted
    int pgmFitCode;                           // zvq2pgm and zvq2fit; 0: converted
    std::optional<std::string_view> opened;   // the program's message; nothing: read
};

Bytes text(const std::string& t) { return Bytes(t.begin(), t.end()); }

std::vector<BadZvq> badZvqFiles() {
    constexpr int params = zvq::kZvqReadParameters;
    constexpr int shortBlock = zvq::kZvqReadImage;
    // The default limits 0 and 9 are the true minimum and maximum of the pixels 0, 3, 6, 9, so
    // changing another field does not also make the limits wrong.
    const auto h = [](const std::string& type, const std::string& w, const std::string& hgt, const std::string& lo = "0",
                      const std::string& hi = "9") { return converterHeader(type, w, hgt, lo, hi); };
    const std::vector<std::int32_t> four{0, 3, 6, 9};
    std::vector<BadZvq> cases;
    cases.push_back({"empty file", {}, params, params, msg::kReadInputFile});
    // Cut right after each header field.
    const std::string full = h("8", "2", "2");
    // Moves past one more CR on each pass, so each file is a field longer than the one before: the
    // first keeps the nine bytes of the magic line, the fifth lacks only the maximum.
    std::size_t end = 0;
    for (const char* field : {"magic", "data type", "width", "height", "minimum"}) {
        end = full.find('\r', end) + 1;
        cases.push_back({std::string("header ends after the ") + field, text(full.substr(0, end)), params, params,
                         msg::kReadInputFile});
    }
    cases.push_back({"header but no pixel block", text(full), shortBlock, shortBlock, msg::kReadTempZvq});
    // This size is just within the image store, so the loader reports the missing block and not
    // the size.
    cases.push_back({"largest image's header, no pixel block", text(h("32", "6144", "4096")), shortBlock,
                     shortBlock, msg::kReadTempZvq});
    cases.push_back({"pixel block one byte short",
                     [&] { Bytes b = makeZvqInts(full, four); b.pop_back(); return b; }(), shortBlock, shortBlock,
                     msg::kReadTempZvq});
    // The first four lines take 18 bytes and 250 spaces follow, so the minimum's digit is byte
    // 269, outside the first 256.
    cases.push_back({"header text longer than 256 bytes",
                     makeZvqInts("ZVQ V000\r 8\r 2\r 2\r" + std::string(250, ' ') + "0\r 9\r", four), params, params,
                     msg::kReadInputFile});
    // The length 24 is passed because the string would otherwise end at the NUL, which stands
    // where the CR after the width belongs.
    cases.push_back({"NUL inside the header", makeZvqInts(std::string("ZVQ V000\r 8\r 2\0 2\r 0\r 9\r", 24), four),
                     params, params, msg::kReadInputFile});

    cases.push_back({"wrong magic", makeZvqInts("ZVX V000" + full.substr(8), four), params, params, std::nullopt});
    cases.push_back({"magic in lower case", makeZvqInts("zvq v000" + full.substr(8), four), params, params,
                     std::nullopt});
    // substr(9) drops the CR too, so each field moves up a line. A reader that skips the first
    // line unchecked gets data type 2, width 2, height 0, minimum 9 and no maximum.
    cases.push_back({"no magic line", makeZvqInts(full.substr(9), four), params, params, msg::kReadInputFile});

    // 2147483647 still fits 32 bits, so zvq2pgm and zvq2fit accept the header and fail on the
    // short block, while zvq2bmp already refuses the header.
    cases.push_back({"width 2^31 - 1", makeZvqInts(h("8", "2147483647", "1"), four), params, shortBlock,
                     msg::kImageTooLarge});
    cases.push_back({"height 2^31 - 1", makeZvqInts(h("8", "1", "2147483647"), four), params, shortBlock,
                     msg::kImageTooLarge});
    // The product is 2^32, which wraps to 0 in 32 bits and would slip past a check made on the
    // wrapped value.
    cases.push_back({"width x height beyond 32 bits", makeZvqInts(h("8", "65536", "65536"), four), params,
                     shortBlock, msg::kImageTooLarge});
    cases.push_back({"width beyond 32 bits", makeZvqInts(h("8", "2147483648", "1"), four), params, params,
                     msg::kReadInputFile});
    cases.push_back({"negative height", makeZvqInts(h("8", "2", "-2"), four), params, params, msg::kReadInputFile});
    cases.push_back({"height INT32_MIN", makeZvqInts(h("8", "2", "-2147483648"), four), params, params,
                     msg::kReadInputFile});
    cases.push_back({"zero width", makeZvqInts(h("8", "0", "2"), four), params, params, msg::kReadInputFile});
    cases.push_back({"zero height", makeZvqInts(h("8", "2", "0"), four), params, params, msg::kReadInputFile});
    // One column too wide for the store, but with all 6145 pixels present, so the converters
    // succeed and only the loader refuses.
    cases.push_back({"wider than the image store", makeZvqInts(h("8", "6145", "1"), std::vector<std::int32_t>(6145)),
                     0, 0, msg::kImageTooLarge});

    cases.push_back({"width in words", makeZvqInts(h("8", "two", "2"), four), params, params, msg::kReadInputFile});
    cases.push_back({"hexadecimal height", makeZvqInts(h("8", "2", "0x2"), four), params, params,
                     msg::kReadInputFile});
    cases.push_back({"data type in words", makeZvqInts(h("byte", "2", "2"), four), params, params,
                     msg::kReadInputFile});
    cases.push_back({"data type beyond 16 bits", makeZvqInts(h("40000", "2", "2"), four), 0, 0, msg::kReadInputFile});
    cases.push_back({"fraction as integer minimum", makeZvqInts(h("8", "2", "2", "0.5"), four), params, params,
                     msg::kReadInputFile});
    cases.push_back({"integer maximum beyond 32 bits", makeZvqInts(h("32", "2", "2", "0", "2147483648"), four),
                     params, params, msg::kReadInputFile});
    // strtod accepts nan and inf, 1E+39 is a valid double beyond single precision, and 1e and
    // 0.5.5 begin with a usable number, so a parser that ignores leftover characters would take
    // them.
    for (const char* bad : {"nan", "NaN", "inf", "-Infinity", "1E+39", "1e", "--1", "0.5.5"}) {
        const std::vector<float> pixels{0.0f, 0.5f, 1.0f, 1.5f};
        cases.push_back({std::string("float maximum ") + bad,
                         fuzzing::makeZvqFloats(h("-32", "2", "2", "0", bad), pixels), params, params,
                         msg::kReadInputFile});
    }
    cases.push_back({"float minimum nan", fuzzing::makeZvqFloats(h("-64", "2", "2", "nan", "1"), {0, 1, 0, 1}), params,
                     params, msg::kReadInputFile});
    return cases;
}

class BadZvqInputTest : public CoreTest {};

TEST_F(BadZvqInputTest, EveryMalformedZvqIsRefusedByEachReader) {
    const auto cases = badZvqFiles();
    // An empty or much shortened table would otherwise pass with few checks or none.
    ASSERT_GE(cases.size(), 30u);
    const std::string input = (dir.path() / "in.zvq").string();
    const std::string errorFile = (dir.path() / "in_error.txt").string();
    const Bytes previousOutput{'o', 'l', 'd'};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        convtest::writeBytes(input, c.bytes);
        for (const auto& [converter, code] : {std::pair<std::string, int>{"zvq2bmp", c.zvq2bmpCode},
                                              {"zvq2pgm", c.pgmFitCode},
                                              {"zvq2fit", c.pgmFitCode}}) {
            SCOPED_TRACE(converter);
            const std::string output = (dir.path() / ("out-" + converter)).string();
            convtest::writeBytes(output, previousOutput);
            const auto run = convtest::runProgram(converter, {input, output, errorFile});
            EXPECT_EQ(run.exitCode, code);
            if (code != 0) {
                // The error file keeps its name across runs, so an exact match also shows that the
                // message replaces the previous one.
                EXPECT_EQ(convtest::readText(errorFile), zvq::errorMessageLine(code) + "\n");
                EXPECT_EQ(convtest::readBytes(output), previousOutput) << "an existing output was touched";
            }
        }

        // Reloaded for every row, since a row that is read successfully replaces the image.
        loadIntImage(*session, 2, 1, [](int x, int) { return x; });
        sink.messages.clear();
        const std::string tmpZvq = (tmp / "Tmp.zvq").string();
        convtest::writeBytes(tmpZvq, c.bytes);
        const bool read = loadZvqFile(*session, tmpZvq);
        // Checked ahead of the branch because the file must be gone after success as well as after
        // refusal.
        EXPECT_FALSE(tempZvqExists());
        if (c.opened) {
            EXPECT_FALSE(read);
            EXPECT_EQ(messages(), std::vector<std::string>{std::string(*c.opened)});
            EXPECT_EQ(session->image.intPixels, (std::vector<std::int32_t>{1, 2}));
            EXPECT_EQ(session->image.width, 2);
        } else {
            EXPECT_TRUE(read);
            EXPECT_TRUE(messages().empty());
        }
    }
}

}  // namespace
}  // namespace quorvix::testing
