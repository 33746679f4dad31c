// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Black-box tests of zvq2pgm: the built program runs on ZVQ fixtures in a private
// folder and the PGM it writes is parsed back here.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "ConverterTestSupport.h"
#include "ErrorMessageTable.h"
#include "ZvqHeader.h"

namespace {

using namespace convtest;
using zvq::HeaderSpelling;

// The extremes are text so that float spellings such as "2.5E+03", and invalid ones such as "nan",
// reach the converter unchanged.
std::string header(HeaderSpelling spelling, int type, int width, int height, const std::string& lo,
                   const std::string& hi) {
    return zvq::formatHeader(spelling, std::to_string(type), std::to_string(width), std::to_string(height), lo, hi);
}

// The type stays 8 even when the range or the pixels exceed a byte. The expected sample width
// follows from the pixel values, not from this field.
std::string intHeader(int width, int height, int lo, int hi, HeaderSpelling spelling = HeaderSpelling::ConverterCR) {
    return header(spelling, 8, width, height, std::to_string(lo), std::to_string(hi));
}

// The same header with its first eight characters replaced.
std::string withMagic(std::string headerText, const std::string& magic) {
    // The replacements used here are eight characters long as well, so the fields after the magic
    // keep their positions. The text is taken by value, so the caller's header is unchanged.
    headerText.replace(0, 8, magic);
    return headerText;
}

// Zero defaults make a header that could not be parsed show up as a size or maxval mismatch in the
// caller.
struct Pgm {
    int width = 0;
    int height = 0;
    int maxval = 0;
    std::vector<int> samples;  // top row first, as stored
};

// Parses "P5\n<w> <h>\n<maxval>\n" and the samples that follow; fails the test on any deviation.
Pgm readPgm(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readBytes(path);
    Pgm pgm;
    // The text copy has the same indices as the bytes, so one position serves both the header
    // search and the sample reads.
    std::string text(bytes.begin(), bytes.end());
    std::size_t pos = 0;
    // Returns the next header line without its newline and moves the shared position past it, so
    // the calls must follow the order of the header. After "P5\n3 2\n255\n" the position is 11,
    // the first sample byte.
    auto line = [&]() {
        std::size_t end = text.find('\n', pos);
        EXPECT_NE(end, std::string::npos);
        std::string l = text.substr(pos, end - pos);
        pos = end + 1;
        return l;
    };
    EXPECT_EQ(line(), "P5");
    std::string size = line();
    EXPECT_EQ(std::sscanf(size.c_str(), "%d %d", &pgm.width, &pgm.height), 2) << size;
    pgm.maxval = std::stoi(line());
    // PGM stores one byte per sample up to a maxval of 255 and two above it, most significant byte
    // first.
    const std::size_t bytesPerSample = pgm.maxval > 255 ? 2 : 1;
    const std::size_t count = static_cast<std::size_t>(pgm.width) * static_cast<std::size_t>(pgm.height);
    // The count must match exactly, so leftover bytes after the samples fail as surely as missing
    // ones.
    EXPECT_EQ(bytes.size() - pos, count * bytesPerSample) << "sample bytes after the header";
    // The second condition stops at the end of the file, so a short file gives fewer samples
    // instead of a read past the buffer. With two bytes per sample, 1 and 2 combine to 1 * 256 + 2
    // = 258.
    for (std::size_t i = 0; i < count && pos + bytesPerSample <= bytes.size(); ++i, pos += bytesPerSample)
        pgm.samples.push_back(bytesPerSample == 1 ? bytes[pos] : (bytes[pos] << 8) | bytes[pos + 1]);
    return pgm;
}

// Converts in the standard-error mode and returns the exit code.
int convert(const TempDir& dir, const std::vector<std::uint8_t>& zvqFile, const std::string& outName = "out.pgm") {
    // The input is rewritten on each call, so one folder can serve several conversions as long as
    // their output names differ.
    writeBytes(dir.file("in.zvq"), zvqFile);
    RunResult run = runProgram("zvq2pgm", {dir.file("in.zvq"), dir.file(outName)});
    // Checks standard error on every call: empty after success, otherwise the message that belongs
    // to the exit code, followed by a blank line. Callers need to compare the code alone.
    EXPECT_EQ(run.errorText, run.exitCode == 0 ? "" : std::string(zvq::errorMessage(run.exitCode)) + "\n\n");
    return run.exitCode;
}

// Integers within 0..65535 are kept, in one byte if none exceeds 255 and in two otherwise.
// Negative or larger integers, and all float data, are mapped by (v - min) * 65535 / (max - min)
// and rounded to nearest.
TEST(Zvq2Pgm, SampleFormatAndValuesFollowTheDataRange) {
    // A 3 x 2 image; ZVQ values bottom row first, PGM samples top row first.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> zvq;
        int maxval;
        std::vector<int> samples;
    };
    // For -100..100 the value -50 gives 50 * 65535 / 200 = 16383.75, so 16384, while 0 gives
    // 32767.5, a tie that goes to the even 32768. Equal float extremes would make the divisor
    // zero; the expected result is then 0 throughout. In each sample list the second ZVQ triple
    // comes first, because the rows are flipped.
    const Case cases[] = {
        {"bytes kept as they are",
         makeZvq(intHeader(3, 2, 0, 255), {0, 1, 2, 253, 254, 255}), 255, {253, 254, 255, 0, 1, 2}},
        {"16-bit values kept, big-endian",
         makeZvq(intHeader(3, 2, 0, 60000), {0, 256, 60000, 1, 258, 65535 - 5535}), 65535,
         {1, 258, 60000, 0, 256, 60000}},
        {"equal extremes in 0..255",
         makeZvq(intHeader(3, 2, 7, 7), {7, 7, 7, 7, 7, 7}), 255, {7, 7, 7, 7, 7, 7}},
        {"negative integers scaled, tie rounds to even",
         makeZvq(intHeader(3, 2, -100, 100), {-100, 0, 100, -50, 50, 1}), 65535,
         {16384, 49151, 33095, 0, 32768, 65535}},
        {"integers above 65535 scaled",
         makeZvq(intHeader(3, 2, 0, 100000), {0, 50000, 100000, 1, 2, 3}), 65535,
         {1, 1, 2, 0, 32768, 65535}},
        {"float scaled from its minimum",
         makeZvqFloat(header(HeaderSpelling::ConverterCR, -32, 3, 2, "-0.5", "2.5E+03"),
                      {-0.5f, 2500.0f, 1249.75f, 0.0f, 1.0f, 2.0f}),
         65535, {13, 39, 66, 0, 65535, 32768}},
        {"float with equal extremes all 0",
         makeZvqFloat(header(HeaderSpelling::ConverterCR, -32, 3, 2, "5", "5"), {5, 5, 5, 5, 5, 5}), 65535,
         {0, 0, 0, 0, 0, 0}},
        {"float holding small integers still scaled",
         makeZvqFloat(header(HeaderSpelling::ConverterCR, 0, 3, 2, "0", "255"), {0, 255, 51, 0, 0, 0}), 65535,
         {0, 0, 0, 0, 65535, 13107}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Without a successful run there is no output to parse, so this check is fatal.
        ASSERT_EQ(convert(dir, c.zvq), 0);
        Pgm pgm = readPgm(dir.file("out.pgm"));
        EXPECT_EQ(pgm.width, 3);
        EXPECT_EQ(pgm.height, 2);
        EXPECT_EQ(pgm.maxval, c.maxval);
        EXPECT_EQ(pgm.samples, c.samples);
    }
}

TEST(Zvq2Pgm, PgmLastRowIsTheZvqFirstRow) {
    // 2 x 3, each value encodes its ZVQ position: 10 * row + column, row 0 stored first.
    TempDir dir;
    // The values stay below 256 and are kept unscaled, so each sample still names the row and
    // column it came from.
    ASSERT_EQ(convert(dir, makeZvq(intHeader(2, 3, 0, 21), {0, 1, 10, 11, 20, 21})), 0);
    Pgm pgm = readPgm(dir.file("out.pgm"));
    EXPECT_EQ(pgm.width, 2);
    EXPECT_EQ(pgm.height, 3);
    EXPECT_EQ(pgm.samples, (std::vector<int>{20, 21, 10, 11, 0, 1}));

    // Taller than the rows the converter reads at a time (a band is 64 Ki values, here
    // 64 rows): the bands come in reverse order, the last one short. Values encode the
    // row, and the largest value lies in the bottom band, read first for the range.
    const int width = 1024, height = 150;
    // The 150 rows split into bands of 64, 64 and 22. Apart from the single 60000, the values
    // reach 149 * 100 + 99 = 14999, and since none exceeds 65535 they are stored unscaled and can
    // be compared directly. The header says 0..255, so the 16-bit format has to come from the
    // data.
    std::vector<std::int32_t> values;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) values.push_back(row == 0 && x == 7 ? 60000 : row * 100 + x % 100);
    ASSERT_EQ(convert(dir, makeZvq(intHeader(width, height, 0, 255), values)), 0);
    pgm = readPgm(dir.file("out.pgm"));
    ASSERT_EQ(pgm.maxval, 65535);
    // Guards the indexing in the loop below, which assumes a full set of samples.
    ASSERT_EQ(pgm.samples.size(), values.size());
    // ZVQ row 0 is expected in PGM row 149, and row 149 in PGM row 0. The fatal check stops at the
    // first mismatch, which keeps a wrong band from printing thousands of failures.
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(pgm.samples[static_cast<std::size_t>((height - 1 - row) * width + x)],
                      values[static_cast<std::size_t>(row * width + x)])
                << "ZVQ row " << row << ", column " << x;
}

TEST(Zvq2Pgm, ValuesOutsideTheHeaderRangeAreNotClipped) {
    // The header claims 0..255 but the data reach 300 and -20.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> zvq;
        int maxval;
        std::vector<int> samples;
    };
    // The range is taken from the pixels. 300 is kept but needs two-byte samples; -20 forces
    // scaling, so -20..255 maps to 0..65535. In the float case the real maximum is 2, so 1.0 lands
    // on 32767.5 and rounds to 32768, where the header's maximum of 1 would have made it 65535.
    const Case cases[] = {
        {"above 255: 16-bit samples", makeZvq(intHeader(2, 1, 0, 255), {300, 255}), 65535, {300, 255}},
        {"below 0: scaled over the real range", makeZvq(intHeader(2, 1, 0, 255), {-20, 255}), 65535, {0, 65535}},
        {"float beyond its header",
         makeZvqFloat(header(HeaderSpelling::ConverterCR, -32, 3, 1, "0", "1"), {0.0f, 1.0f, 2.0f}), 65535,
         {0, 32768, 65535}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(convert(dir, c.zvq), 0);
        Pgm pgm = readPgm(dir.file("out.pgm"));
        EXPECT_EQ(pgm.maxval, c.maxval);
        EXPECT_EQ(pgm.samples, c.samples);
    }
}

TEST(Zvq2Pgm, BothHeaderSpellingsAndAnyVersionGiveTheSameFile) {
    const std::vector<std::int32_t> pixels{1, 2, 3, 4, 5, 6};
    std::string crlf = intHeader(3, 2, 1, 6, HeaderSpelling::ProgramCRCRLF);
    const std::string v999 = withMagic(intHeader(3, 2, 1, 6), "ZVQ V999");
    TempDir dir;
    ASSERT_EQ(convert(dir, makeZvq(intHeader(3, 2, 1, 6), pixels), "cr.pgm"), 0);
    ASSERT_EQ(convert(dir, makeZvq(crlf, pixels), "crlf.pgm"), 0);
    ASSERT_EQ(convert(dir, makeZvq(v999, pixels), "v999.pgm"), 0);
    // One file is checked against known samples; the byte comparisons below then extend that
    // result to the other two.
    EXPECT_EQ(readPgm(dir.file("cr.pgm")).samples, (std::vector<int>{4, 5, 6, 1, 2, 3}));
    EXPECT_EQ(readBytes(dir.file("crlf.pgm")), readBytes(dir.file("cr.pgm")));
    EXPECT_EQ(readBytes(dir.file("v999.pgm")), readBytes(dir.file("cr.pgm")));
}

TEST(Zvq2Pgm, BadInputIsRefusedBeforeTheOutputIsTouched) {
    const std::vector<std::int32_t> six{1, 2, 3, 4, 5, 6};
    std::vector<std::uint8_t> shortFile = makeZvq(intHeader(3, 2, 1, 6), six);
    // Leaves 23 of the 24 pixel bytes that a 3 x 2 image needs.
    shortFile.pop_back();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> zvq;
        int code;
    };
    // Header faults and missing pixels have different codes. In the last case each dimension fits
    // 32 bits, but 2000000000 * 2000000000 * 4 = 1.6e19 bytes is beyond a signed 64-bit integer,
    // so the size check must not wrap to a value that a short file could satisfy.
    const Case cases[] = {
        {"width not a number", makeZvq(zvq::formatHeader(HeaderSpelling::ConverterCR, "8", "3x", "2", "1", "6"), six),
         zvq::kZvqReadParameters},
        {"zero width", makeZvq(intHeader(0, 2, 1, 6), six), zvq::kZvqReadParameters},
        {"negative height", makeZvq(intHeader(3, -2, 1, 6), six), zvq::kZvqReadParameters},
        {"float extreme not a number", makeZvqFloat(header(HeaderSpelling::ConverterCR, -32, 1, 1, "nan", "1"), {1}),
         zvq::kZvqReadParameters},
        {"other magic", makeZvq(withMagic(intHeader(3, 2, 1, 6), "ZVX V000"), six), zvq::kZvqReadParameters},
        {"header cut short", makeZvq("ZVQ V000\r 8\r 3\r", {}), zvq::kZvqReadParameters},
        {"empty file", {}, zvq::kZvqReadParameters},
        {"pixel block one byte short", shortFile, zvq::kZvqReadImage},
        {"huge size, no pixels", makeZvq(intHeader(2000000000, 2000000000, 0, 1), {}), zvq::kZvqReadImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The old content would be lost if the output were opened before the input had been
        // checked.
        writeText(dir.file("out.pgm"), "previous");
        EXPECT_EQ(convert(dir, c.zvq), c.code);
        EXPECT_EQ(readText(dir.file("out.pgm")), "previous");
    }
}

TEST(Zvq2Pgm, OutputProblems) {
    const std::vector<std::uint8_t> image = makeZvq(intHeader(3, 2, 1, 6), {1, 2, 3, 4, 5, 6});
    TempDir dir;
    writeBytes(dir.file("in.zvq"), image);

    // Missing input.
    EXPECT_EQ(runProgram("zvq2pgm", {dir.file("none.zvq"), dir.file("out.pgm")}).exitCode, zvq::kZvqOpenInput);
    // Output in a folder that does not exist.
    EXPECT_EQ(runProgram("zvq2pgm", {dir.file("in.zvq"), dir.file("no/out.pgm")}).exitCode, zvq::kPgmOpenOutput);
    // Output naming the input (directly or through a link) would destroy it.
    fs::create_symlink(dir.file("in.zvq"), dir.file("link.pgm"));
    // Identical names and a symbolic link must both be refused, so the check has to recognise the
    // file itself and not just the text of its name. The input is compared afterwards to show that
    // neither run truncated it.
    EXPECT_EQ(runProgram("zvq2pgm", {dir.file("in.zvq"), dir.file("in.zvq")}).exitCode, zvq::kPgmOpenOutput);
    EXPECT_EQ(runProgram("zvq2pgm", {dir.file("in.zvq"), dir.file("link.pgm")}).exitCode, zvq::kPgmOpenOutput);
    EXPECT_EQ(readBytes(dir.file("in.zvq")), image);

    // An existing longer file is replaced, not overwritten in place.
    writeBytes(dir.file("out.pgm"), std::vector<std::uint8_t>(5000, 0x55));
    // The new file takes 11 header bytes and 6 samples, 17 in all. Any of the 5000 old bytes left
    // behind it would fail the exact sample count in readPgm.
    ASSERT_EQ(runProgram("zvq2pgm", {dir.file("in.zvq"), dir.file("out.pgm")}).exitCode, 0);
    EXPECT_EQ(readPgm(dir.file("out.pgm")).samples, (std::vector<int>{4, 5, 6, 1, 2, 3}));
}

// Runs zvq2pgm with the file size limited, so writing fails after the given number of bytes.
int convertWithSizeLimit(const TempDir& dir, rlim_t limit) {
    struct rlimit saved {};
    // Limit and signal handling belong to the test process and are inherited by the program it
    // starts. Both are saved so that later tests can write files normally. The caller must write
    // in.zvq beforehand, as a write made under the small limit could fail too.
    getrlimit(RLIMIT_FSIZE, &saved);
    auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);  // inherited: the write fails instead of killing it
    struct rlimit small = saved;
    // Lowering just the soft limit matters: a lowered hard limit could not be raised again without
    // privileges.
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    int code = runProgram("zvq2pgm", {dir.file("in.zvq"), dir.file("out.pgm")}).exitCode;
    // The limit is lifted before the signal handler returns, so the test process is not exposed to
    // SIGXFSZ while the small limit still holds.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    return code;
}

TEST(Zvq2Pgm, WriteFailuresLeaveNoPartialOutput) {
    TempDir dir;
    // 200 x 200 bytes: the header fits in 20 bytes, the samples do not.
    writeBytes(dir.file("in.zvq"), makeZvq(intHeader(200, 200, 0, 0), std::vector<std::int32_t>(40000, 0)));
    // The header "P5\n200 200\n255\n" takes 15 bytes, so a limit of 20 passes it and fails on the
    // samples, while a limit of 5 already cuts the header and gives the other code. In both cases
    // the partly written file must be gone.
    EXPECT_EQ(convertWithSizeLimit(dir, 20), zvq::kPgmWriteImage);
    EXPECT_FALSE(fs::exists(dir.file("out.pgm")));
    EXPECT_EQ(convertWithSizeLimit(dir, 5), zvq::kPgmWriteParameters);
    EXPECT_FALSE(fs::exists(dir.file("out.pgm")));
}

}  // namespace
