// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Seeds.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace fuzzing {
namespace {

// Builds the seed files in memory as a list of target, file name and bytes. Each group function
// below fills its own list, mostly through a local add helper that fixes the target name, and gets
// its bytes from the makers in FileMakers or from literal text. allSeeds joins these groups with
// the two declared in Seeds.h and defined elsewhere. Nothing is written to disk here, and since
// target and name become folder and file name, a name must be unique within its target.
std::vector<Seed> bmpSeeds() {
    std::vector<Seed> s;
    const auto add = [&](const std::string& name, const BmpSpec& shape) { s.push_back({"bmp2zvq", name, makeBmp(shape)}); };
    add("1x1-24bit.bmp", {.width = 1, .height = 1});
    // Three 24-bit pixels take 9 bytes, so makeBmp stores 12 and each row ends in three padding
    // bytes.
    add("3x2-24bit-padded.bmp", {.width = 3, .height = 2});
    add("4x3-32bit.bmp", {.width = 4, .height = 3, .bitCount = 32});
    add("2x70-24bit-two-chunks.bmp", {.width = 2, .height = 70});
    add("5x5-uniform.bmp", {.width = 5, .height = 5, .pixel = [](int, int) { return Bgr{9, 9, 9}; }});
    // A checkerboard: x + y even gives 0 and odd gives 255, so the four corners and the centre are
    // black.
    add("3x3-extremes.bmp", {.width = 3, .height = 3, .pixel = [](int x, int y) {
                                 const std::uint8_t v = (x + y) % 2 ? 255 : 0;
                                 return Bgr{v, v, v};
                             }});
    // With the default 40-byte info header the masks form a separate 12-byte block, which puts the
    // pixels at 14 + 40 + 12 = 66.
    add("2x2-bitfields.bmp", {.width = 2, .height = 2, .bitCount = 32, .compression = 3});
    // Here the masks are fields of the header itself, so no block is added and the pixels start at
    // 14 + 108 = 122.
    add("2x2-bitfields-v4.bmp", {.width = 2, .height = 2, .bitCount = 32, .infoSize = 108, .compression = 3});
    add("2x2-bitfields-v5.bmp", {.width = 2, .height = 2, .bitCount = 32, .infoSize = 124, .compression = 3});
    // makeBmp calls the pixel function only from 24 bits up, so the 16-bit pixels stay zero and
    // the masks are what this seed varies.
    add("2x2-bitfields-565.bmp", {.width = 2, .height = 2, .bitCount = 16, .compression = 3, .redMask = 0xF800,
                                  .greenMask = 0x07E0, .blueMask = 0x001F});
    // The negative height goes into the header as it is, while two rows are still allocated.
    add("3x2-top-down.bmp", {.width = 3, .height = -2});
    add("4x2-8bit-palette.bmp", {.width = 4, .height = 2, .bitCount = 8, .paletteEntries = 4});
    // Only the compression field differs from the seed above; the image bytes are the same 8
    // zeros.
    add("4x2-rle8.bmp", {.width = 4, .height = 2, .bitCount = 8, .compression = 1, .paletteEntries = 4});
    return s;
}

// ZVQ files, shared by every ZVQ reader's corpus.
std::vector<std::pair<std::string, Bytes>> zvqFiles() {
    std::vector<std::pair<std::string, Bytes>> f;
    // Integer pixels take a 32-bit word whatever the type field says, so this file is 256 + 4
    // bytes long.
    f.emplace_back("1x1-type8.zvq", makeZvqInts(converterHeader("8", "1", "1", "7", "7"), {7}));
    f.emplace_back("3x2-type8-cr.zvq", makeZvqInts(converterHeader("8", "3", "2", "5", "125"), {5, 15, 25, 105, 115, 125}));
    // Same fields and pixels as the file above; only the line ends of the header differ.
    f.emplace_back("3x2-type8-crcrlf.zvq",
                   makeZvqInts(programHeader("8", "3", "2", "5", "125"), {5, 15, 25, 105, 115, 125}));
    // 2 x 70 = 140 values, 0 to 139, in agreement with the maximum given in the header.
    std::vector<std::int32_t> rows70;
    for (int i = 0; i < 140; ++i) rows70.push_back(i);
    f.emplace_back("2x70-type16.zvq", makeZvqInts(converterHeader("16", "2", "70", "0", "139"), rows70));
    f.emplace_back("2x2-type32-wide-range.zvq",
                   makeZvqInts(programHeader("32", "2", "2", "-100000", "9000000"), {-100000, 0, 500, 9000000}));
    f.emplace_back("2x2-type20-16bit.zvq", makeZvqInts(converterHeader("20", "2", "2", "0", "65535"), {0, 1, 300, 65535}));
    // The header text 2.5E+03 and the pixel 2500.0f are the same number, so the exponent form can
    // be compared with the data.
    f.emplace_back("2x2-float-exponent.zvq",
                   makeZvqFloats(programHeader("-32", "2", "2", "-0.5", "2.5E+03"), {-0.5f, 1.0f, 2500.0f, 3.0f}));
    // The type says -64, yet makeZvqFloats stores 32-bit floats, 4 bytes for each pixel.
    f.emplace_back("2x1-float-below-one.zvq", makeZvqFloats(converterHeader("-64", "2", "1", "0", "0.5"), {0.0f, 0.5f}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The header claims -1 to 1, but only the last pixel lies in that range; a scan for the real
    // minimum and maximum meets NaN first.
    f.emplace_back("2x2-float-nan-inf.zvq", makeZvqFloats(converterHeader("-32", "2", "2", "-1", "1"), {nan, inf, -inf, 1.0f}));
    // -5 lies below and 300000 above the stated 10 to 20, so scaling by the header's range leaves
    // the output range at both ends.
    f.emplace_back("2x2-values-outside-header.zvq",
                   makeZvqInts(converterHeader("8", "2", "2", "10", "20"), {-5, 10, 20, 300000}));
    // Spelled out by hand because converterHeader has no parameter for the version.
    f.emplace_back("1x1-version-999.zvq", makeZvqInts("ZVQ V999\r 8\r 1\r 1\r 3\r 3\r", {3}));
    f.emplace_back("1x1-unknown-type.zvq", makeZvqInts(converterHeader("7", "1", "1", "1", "1"), {1}));
    f.emplace_back("1x1-type0-float.zvq", makeZvqFloats(converterHeader("0", "1", "1", "1E-30", "1E-30"), {1e-30f}));
    // The difference between the two ends is 4294967295, which overflows a signed 32-bit
    // subtraction.
    f.emplace_back("2x2-int-extremes.zvq",
                   makeZvqInts(converterHeader("32", "2", "2", "-2147483648", "2147483647"),
                               {std::numeric_limits<std::int32_t>::min(), -1, 0, std::numeric_limits<std::int32_t>::max()}));
    // The header promises 4 x 4 pixels, 64 bytes, but only two words, 8 bytes, follow it.
    f.emplace_back("header-only-short.zvq", makeZvqInts(converterHeader("8", "4", "4", "0", "1"), {0, 1}));
    return f;
}

std::vector<Seed> zvqSeeds() {
    std::vector<Seed> s;
    // Every target gets its own copy of the 15 files, 75 seeds in all. The list is rebuilt for
    // each target and lives until the inner loop ends, so the references into it stay valid.
    for (const char* target : {"zvq_header", "zvq2bmp", "zvq2pgm", "zvq2fit", "open_zvq"})
        for (auto& [name, bytes] : zvqFiles()) s.push_back({target, name, bytes});
    return s;
}

std::vector<Seed> calibrationSeeds() {
    std::vector<Seed> s;
    const auto add = [&](const std::string& name, const std::string& text) {
        s.push_back({"calibration", name, toBytes(text)});
    };
    add("linear.txt", "400,0.5\r\n");
    add("five-numbers.txt", "350.5, 0.25, -1.5E-05, 2E-09, -3.5E-13\r\nnotes on later lines are ignored\r\n");
    add("no-line-end.txt", "+1.0E+02,-.5");
    // Five commas separate six fields, one more than in five-numbers.txt.
    add("five-commas.txt", "1,2,3,4,5,6\r\n");
    add("single-number.txt", "400\r\n");
    add("lower-case-exponent.txt", "4e2,0.5\r\n");
    add("two-points.txt", "4..0,0.5\r\n");
    add("empty-field.txt", "400,,0.5\r\n");
    // Just below the largest 32-bit float, about 3.4028E+38: the texts fit a float, but nearly any
    // arithmetic on them there overflows.
    add("huge-coefficients.txt", "3.4E+38,3.4E+38,3.4E+38,3.4E+38,3.4E+38\r");
    add("decreasing.txt", "900,-0.5\r");
    return s;
}

std::vector<Seed> geometrySeeds() {
    std::vector<Seed> s;
    const auto add = [&](const std::string& name, const std::string& text) {
        s.push_back({"geometry", name, toBytes(text)});
    };
    add("both.txt",
        "SpecGeom 1\r\ntilt,3.00500000E+02,8.02500000E+01,5.23359562E-02,1.23456789E-05\r\n"
        "slant,8.05000000E+01,-3.49207695E-02,2.34567891E-04\r\n# measured from star.fit\r\n");
    add("tilt-only-lf.txt", "SpecGeom 1\ntilt,8,4,0.5,0\n");
    add("slant-only.txt", "SpecGeom 1\r\n\r\nslant,4, -1.5 ,+0.25\r\n");
    // Each number is finite as a double, but the product of two of them would be 1E+600 and
    // overflow to infinity.
    add("huge-shifts.txt", "SpecGeom 1\r\ntilt,0,0,1E+300,1E+300\r\nslant,0,-1E+300,1E+300\r\n");
    add("twice.txt", "SpecGeom 1\r\ntilt,1,2,3,4\r\ntilt,1,2,3,4\r\n");
    add("wrong-count.txt", "SpecGeom 1\r\nslant,1,2\r\n");
    // strtod and similar parsers accept "nan" as a number, so a reader that relies on them has to
    // test for it separately.
    add("not-a-number.txt", "SpecGeom 1\r\nslant,1,nan,2\r\n");
    add("no-first-line.txt", "tilt,1,2,3,4\r\n");
    add("empty.txt", "");
    return s;
}

std::vector<Seed> initialValuesSeeds() {
    std::vector<Seed> s;
    const auto add = [&](const std::string& name, const std::string& text) {
        s.push_back({"initial_values", name, toBytes(text)});
    };
    add("defaults.txt", settingsRecords({"0", "0.00", "0", "0.00"}));
    add("both-on.txt", settingsRecords({"1", "5.00", "1", "99.5"}));
    // Written without settingsRecords, which would give each value its own line with a leading
    // blank and CR CR LF.
    add("lf-and-commas.txt", "1,0.02\n-1,100\n");
    add("three-records.txt", settingsRecords({"1", "5.00", "1"}));
    add("percent-above-100.txt", settingsRecords({"1", "5.00", "1", "101"}));
    return s;
}

std::vector<Seed> displaySettingsSeeds() {
    std::vector<Seed> s;
    const auto add = [&](const std::string& name, const std::string& text) {
        s.push_back({"display_settings", name, toBytes(text)});
    };
    add("thresholds-off.txt", settingsRecords({"100", "0", "0", "0.00", "-6000", "0", "0.00", "13000"}));
    add("thresholds-on.txt", settingsRecords({"150", "1", "1", "2.5", "-2000", "1", "10", "9000.5"}));
    add("float-texts.txt", settingsRecords({"57.50", "0", "1", "0.02", "-0.25", "1", "0.02", "1.5E+00"}));
    // One record short of the eight in the lists above.
    add("seven-records.txt", settingsRecords({"100", "0", "1", "2.5", "-2000", "1", "10"}));
    return s;
}

std::vector<Seed> analysisSettingsSeeds() {
    std::vector<Seed> s;
    const auto add = [&](const std::string& name, const std::string& text) {
        s.push_back({"analysis_settings", name, toBytes(text)});
    };
    // Seventeen records; the lists below keep this order and count, except the last one, which
    // drops the final record.
    add("whole-image.txt", settingsRecords({"0", "0", "1", "1", "6", "5", "0", "1", "1", "6", "5", "1", "1", "0",
                                            "-200000", "0", "300000"}));
    add("two-regions.txt", settingsRecords({"1", "1", "2", "1", "5", "2", "1", "2", "4", "5", "5", "1", "0", "1",
                                            "-1.5", "-1", "2.5"}));
    add("added-regions.txt", settingsRecords({"0", "1", "1", "3", "6", "4", "1", "1", "1", "6", "2", "0", "1", "1",
                                              "0", "1", "7"}));
    // Field 10 is 7 where whole-image.txt has 6.
    add("roi2-outside.txt", settingsRecords({"0", "0", "1", "1", "6", "5", "0", "1", "1", "7", "5", "1", "1", "0",
                                             "0", "0", "0"}));
    // Fields 3 to 6 are 5, 1, 2, 5, so the first region's start, 5, lies beyond its end, 2.
    add("reversed-roi1.txt", settingsRecords({"0", "1", "5", "1", "2", "5", "0", "1", "1", "6", "5", "1", "1", "0",
                                              "0", "0", "0"}));
    add("sixteen-records.txt", settingsRecords({"0", "0", "1", "1", "6", "5", "0", "1", "1", "6", "5", "1", "1", "0",
                                                "0", "0"}));
    return s;
}

std::vector<Seed> numberSeeds() {
    std::vector<Seed> s;
    const auto add = [&](const std::string& name, const Bytes& bytes) { s.push_back({"number_text", name, bytes}); };
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"percent.txt", "0.02"},
             {"negative-half.txt", "-0.5"},
             {"exponent.txt", "2.5E+03"},
             {"largest.txt", "1.7976931348623157E+308"},
             {"smallest.txt", "4.9E-324"},
             {"blanks-and-sign.txt", " \t+5. "},
             {"point-first.txt", ".5"},
             {"lower-e.txt", "1e-7"}})
        add(name, toBytes(text));
    // Copies the 8 bytes of the double as the machine holds them, so these seeds follow the byte
    // order of the host that makes them.
    const auto doubleBytes = [](double v) {
        Bytes b(8);
        std::memcpy(b.data(), &v, 8);
        return b;
    };
    add("nan.bin", doubleBytes(std::numeric_limits<double>::quiet_NaN()));
    add("infinity.bin", doubleBytes(-std::numeric_limits<double>::infinity()));
    // Three times the smallest subnormal, about 1.5E-323, is exact and still subnormal.
    add("subnormal.bin", doubleBytes(std::numeric_limits<double>::denorm_min() * 3));
    // 2.5 is a tie when rounded to a whole number: 2 with half to even, 3 with half away from
    // zero.
    add("half.bin", doubleBytes(2.5));
    return s;
}

}  // namespace

std::vector<Seed> allSeeds() {
    std::vector<Seed> all;
    // A new group reaches the corpus only once it is added to this list. The list is evaluated
    // from left to right, so the seeds keep a fixed order.
    for (auto part : {bmpSeeds(), zvqSeeds(), calibrationSeeds(), geometrySeeds(), initialValuesSeeds(), displaySettingsSeeds(),
                      analysisSettingsSeeds(), numberSeeds(), inputConverterSeeds(), spectrumSeeds()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace fuzzing
