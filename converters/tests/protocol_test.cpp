// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Tests of the command protocol shared by the converters: the mode chosen by the
// argument count, names from WNX_* variables, the error file and the exit code.
// Every converter of the system is run as a black box in a private folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ConverterTestSupport.h"
#include "ErrorMessageTable.h"
#include "FileSizeLimit.h"
#include "ImageLimits.h"
#include "SmallFileSystem.h"

using namespace convtest;

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

struct Converter {
    std::string name;
    std::string inputVariable;
    std::string outputVariable;
    std::vector<std::uint8_t> goodInput;
    std::vector<std::uint8_t> badInput;  // refused for its content
    int badInputCode;
    int missingInputCode;
    // Builds the arguments of the standard-error mode or, with an error file, of the error-file mode.
    std::function<std::vector<std::string>(const std::string&, const std::string&, const std::string*)> args;
    std::vector<int> wrongArgumentCounts;
};

std::vector<Converter> converters() {
    Converter bmp2zvq{"bmp2zvq", "WNX_INFN", "WNX_ZVQOUTFN",
                      makeBmp(3, 2, 24, [](int x, int y) { return Bgr{9, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)}; }),
                      std::vector<std::uint8_t>(60, 'x'), zvq::kBmpReadFileHeader, zvq::kBmpOpenInput,
                      [](const std::string& in, const std::string& out, const std::string* err) {
                          std::vector<std::string> a{in, out, "ignored"};
                          if (err) a.push_back(*err);
                          return a;
                      },
                      {1, 2, 5, 6}};
    // The three ZVQ readers share their input, their arguments and their input failures.
    const auto zvqReader = [](const char* name, std::vector<std::uint8_t> badInput, int badInputCode) {
        return Converter{name, "WNX_ZVQINFN", "WNX_OUTFN", makeZvq("ZVQ V000\r 8\r 2\r 1\r 0\r 9\r", {0, 9}),
                         std::move(badInput), badInputCode, zvq::kZvqOpenInput,
                         [](const std::string& in, const std::string& out, const std::string* err) {
                             std::vector<std::string> a{in, out};
                             if (err) a.push_back(*err);
                             return a;
                         },
                         {1, 4, 5}};
    };
    const std::vector<std::uint8_t> otherMagic = makeZvq("ZVX V000\r 8\r 2\r 1\r 0\r 9\r", {0, 9});
    const std::vector<std::uint8_t> pixelsCutShort = makeZvq("ZVQ V000\r 8\r 2\r 1\r 9\r 9\r", {9});
    return {bmp2zvq, zvqReader("zvq2bmp", otherMagic, zvq::kZvqReadParameters),
            zvqReader("zvq2fit", pixelsCutShort, zvq::kZvqReadImage),
            zvqReader("zvq2pgm", makeZvq("ZVQ V000\r 8\r x\r 1\r 0\r 0\r", {}), zvq::kZvqReadParameters)};
}

// The message of a row followed by two line ends.
std::string report(int row) { return zvq::errorMessageLine(row) + "\n"; }

std::vector<std::string> folderEntries(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ConverterProtocol, WrongArgumentCountExitsWithOneAndCreatesNothing) {
    for (const Converter& c : converters()) {
        for (int count : c.wrongArgumentCounts) {
            SCOPED_TRACE(c.name + " with " + std::to_string(count) + " arguments");
            TempDir dir;
            writeBytes(dir.file("in"), c.goodInput);
            std::vector<std::string> args{dir.file("in")};
            for (int i = 1; i < count; ++i) args.push_back(dir.file(std::to_string(i) + ".arg"));
            const Env env{{c.inputVariable, dir.file("in")}, {c.outputVariable, dir.file("env-out")},
                          {"WNX_ERROUTFN", dir.file("env-err")}};
            RunResult run = runProgram(c.name, args, env);
            EXPECT_EQ(run.exitCode, zvq::kWrongArgumentCount);
            EXPECT_EQ(run.errorText, "");
            EXPECT_EQ(folderEntries(dir), std::vector<std::string>{"in"});
        }
    }
}

TEST(ConverterProtocol, EnvironmentModeSuccessLeavesNoErrorFile) {
    for (const Converter& c : converters()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBytes(dir.file("in"), c.goodInput);
        writeText(dir.file("err.txt"), "left from an earlier run\n");
        RunResult run = runProgram(c.name, {}, {{c.inputVariable, dir.file("in")}, {c.outputVariable, dir.file("out")},
                                                {"WNX_ERROUTFN", dir.file("err.txt")}});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.errorText, "");
        EXPECT_FALSE(fs::exists(dir.file("err.txt")));
        EXPECT_GT(fs::file_size(dir.file("out")), 0u);
    }
}

TEST(ConverterProtocol, EnvironmentModeFailureLeavesMessageAndTwoLineEnds) {
    for (const Converter& c : converters()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBytes(dir.file("bad"), c.badInput);
        const std::pair<std::string, int> failures[] = {{dir.file("missing"), c.missingInputCode},
                                                         {dir.file("bad"), c.badInputCode}};
        for (const auto& [input, code] : failures) {
            RunResult run = runProgram(c.name, {}, {{c.inputVariable, input}, {c.outputVariable, dir.file("out")},
                                                    {"WNX_ERROUTFN", dir.file("err.txt")}});
            EXPECT_EQ(run.exitCode, code);
            EXPECT_EQ(run.errorText, "");
            EXPECT_EQ(readText(dir.file("err.txt")), report(code));
        }
    }
}

// With the error file named as an argument the WNX_* variables play no part.
TEST(ConverterProtocol, ErrorFileArgumentMode) {
    for (const Converter& c : converters()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBytes(dir.file("in"), c.goodInput);
        writeBytes(dir.file("bad"), c.badInput);
        const Env unrelated{{c.inputVariable, dir.file("env-in")}, {c.outputVariable, dir.file("env-out")},
                            {"WNX_ERROUTFN", dir.file("env-err")}};
        const std::string err = dir.file("err.txt");

        RunResult failed = runProgram(c.name, c.args(dir.file("bad"), dir.file("out"), &err), unrelated);
        EXPECT_EQ(failed.exitCode, c.badInputCode);
        EXPECT_EQ(failed.errorText, "");
        EXPECT_EQ(readText(err), report(c.badInputCode));

        RunResult ok = runProgram(c.name, c.args(dir.file("in"), dir.file("out"), &err), unrelated);
        EXPECT_EQ(ok.exitCode, 0);
        EXPECT_FALSE(fs::exists(err));
        EXPECT_TRUE(fs::exists(dir.file("out")));
        EXPECT_FALSE(fs::exists(dir.file("env-err")));
        EXPECT_FALSE(fs::exists(dir.file("env-out")));
    }
}

TEST(ConverterProtocol, StandardErrorModeCreatesNoErrorFile) {
    for (const Converter& c : converters()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBytes(dir.file("bad"), c.badInput);
        RunResult run = runProgram(c.name, c.args(dir.file("bad"), dir.file("out"), nullptr),
                                   {{"WNX_ERROUTFN", dir.file("env-err")}});
        EXPECT_EQ(run.exitCode, c.badInputCode);
        EXPECT_EQ(run.errorText, report(c.badInputCode));
        EXPECT_EQ(folderEntries(dir), std::vector<std::string>{"bad"});
    }
}

// Without a usable error file the run still reports, on standard error, with its code.
TEST(ConverterProtocol, EnvironmentModeWithoutUsableErrorFile) {
    for (const Converter& c : converters()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Env variants[] = {
            {{c.inputVariable, dir.file("missing")}, {c.outputVariable, dir.file("out")}},
            {{c.inputVariable, dir.file("missing")}, {c.outputVariable, dir.file("out")},
             {"WNX_ERROUTFN", dir.file("no/folder/err.txt")}},
            {{c.outputVariable, dir.file("out")}, {"WNX_ERROUTFN", ""}},
        };
        for (const Env& env : variants) {
            RunResult run = runProgram(c.name, {}, env);
            EXPECT_EQ(run.exitCode, c.missingInputCode);
            EXPECT_EQ(run.errorText, report(c.missingInputCode));
        }
        EXPECT_TRUE(folderEntries(dir).empty());
    }
}

// Names that coincide must not cost the user a file: an error file named like the
// input is not created over it, one named like the output does not take the new
// output with it when it is deleted, and an output that is a symbolic link is
// replaced by a new file without writing through the link.
TEST(ConverterProtocol, CoincidingNamesLoseNoFile) {
    for (const Converter& c : converters()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBytes(dir.file("in"), c.goodInput);

        const std::string in = dir.file("in");
        RunResult errIsInput = runProgram(c.name, c.args(in, dir.file("out1"), &in));
        EXPECT_EQ(errIsInput.exitCode, 0);
        EXPECT_EQ(readBytes(dir.file("in")), c.goodInput);
        EXPECT_TRUE(fs::exists(dir.file("out1")));

        const std::string out2 = dir.file("out2");
        RunResult errIsOutput = runProgram(c.name, c.args(dir.file("in"), out2, &out2));
        EXPECT_EQ(errIsOutput.exitCode, 0);
        EXPECT_EQ(readBytes(out2), readBytes(dir.file("out1")));

        writeText(dir.file("target"), "someone else's file");
        fs::create_symlink(dir.file("target"), dir.file("link"));
        EXPECT_EQ(runProgram(c.name, c.args(dir.file("in"), dir.file("link"), nullptr)).exitCode, 0);
        EXPECT_FALSE(fs::is_symlink(dir.file("link")));
        EXPECT_EQ(readBytes(dir.file("link")), readBytes(dir.file("out1")));
        EXPECT_EQ(readText(dir.file("target")), "someone else's file");
    }
}

// An input that is no regular file is refused at once as an input that cannot be
// opened: a FIFO nobody writes would otherwise block the run forever.
TEST(ConverterProtocol, AnInputThatIsNoRegularFileIsRefusedWithoutWaiting) {
    for (const Converter& c : converters()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
        fs::create_directory(dir.file("folder"));
        for (const std::string& input : {dir.file("pipe"), dir.file("folder"), std::string("/dev/zero")}) {
            RunResult run = runProgram(c.name, c.args(input, dir.file("out"), nullptr));
            EXPECT_EQ(run.exitCode, c.missingInputCode) << input;
        }
        EXPECT_FALSE(fs::exists(dir.file("out")));
    }
}

// A run that fails while writing (here at a file size limit, as on a full disk) leaves
// the previous output as it was and nothing else: no truncated file that looks
// finished under the output's name, no temporary file.
TEST(ConverterProtocol, AFailedWriteKeepsThePreviousOutput) {
    for (const Converter& c : converters()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBytes(dir.file("in"), c.goodInput);
        writeText(dir.file("out"), "previous");
        // Every output of these inputs is longer than 8 bytes.
        const int code = runWithFileSizeLimit(c.name, c.args(dir.file("in"), dir.file("out"), nullptr), 8);
        EXPECT_NE(code, 0);
        EXPECT_EQ(readText(dir.file("out")), "previous");
        EXPECT_EQ(folderEntries(dir), (std::vector<std::string>{"in", "out"}));
    }
}

// Runs started together into one output (and one error file) do not fail each other:
// each exits 0, the output is that of a run alone, and no error file or temporary
// file is left behind.
TEST(ConverterProtocol, OverlappingRunsIntoOneOutputAllSucceed) {
    constexpr int kRuns = 8;
    for (const Converter& c : converters()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBytes(dir.file("in"), c.goodInput);
        ASSERT_EQ(runProgram(c.name, c.args(dir.file("in"), dir.file("alone"), nullptr)).exitCode, 0);
        const auto alone = readBytes(dir.file("alone"));
        fs::remove(dir.file("alone"));

        for (bool withErrorFile : {false, true}) {
            SCOPED_TRACE(withErrorFile ? "error-file mode" : "standard-error mode");
            const std::string errorFile = dir.file("out_error.txt");
            std::vector<int> codes(kRuns, -1);
            std::vector<std::thread> runs;
            for (int i = 0; i < kRuns; ++i)
                runs.emplace_back([&, i] {
                    codes[static_cast<std::size_t>(i)] =
                        runProgram(c.name, c.args(dir.file("in"), dir.file("out"), withErrorFile ? &errorFile : nullptr))
                            .exitCode;
                });
            for (std::thread& t : runs) t.join();
            EXPECT_EQ(codes, std::vector<int>(kRuns, 0));
            EXPECT_EQ(readBytes(dir.file("out")), alone);
            EXPECT_EQ(folderEntries(dir), (std::vector<std::string>{"in", "out"}));
        }
    }
}

// When the error file cannot take the message (its disk is full), the message goes
// to standard error as well, so that it reaches someone.
TEST(ConverterProtocol, AMessageTheErrorFileCannotHoldGoesToStandardError) {
    quorvix::testing::SmallFileSystem small(16 * 1024);
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    small.fill();
    for (const Converter& c : converters()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBytes(dir.file("in"), c.badInput);
        const std::string errorFile = small.path(c.name + "_error.txt");
        RunResult run = runProgram(c.name, c.args(dir.file("in"), dir.file("out"), &errorFile));
        EXPECT_EQ(run.exitCode, c.badInputCode);
        EXPECT_EQ(run.errorText, report(c.badInputCode));
    }
}

namespace {

void appendLE16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void appendLE32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// An 8-bit greyscale TIFF of one uncompressed strip whose pixels start right after its
// directory (at byte 122).
std::vector<std::uint8_t> tiffHeader(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> b{'I', 'I', 42, 0};
    appendLE32(b, 8);
    const std::uint32_t entries[][3] = {
        {256, 4, width}, {257, 4, height}, {258, 3, 8}, {259, 3, 1},  {262, 3, 1},
        {273, 4, 122},   {277, 3, 1},      {278, 4, height}, {279, 4, width * height},
    };
    appendLE16(b, 9);
    for (const auto& [tag, type, value] : entries) {
        appendLE16(b, static_cast<std::uint16_t>(tag));
        appendLE16(b, static_cast<std::uint16_t>(type));
        appendLE32(b, 1);
        if (type == 3) {
            appendLE16(b, static_cast<std::uint16_t>(value));
            appendLE16(b, 0);
        } else {
            appendLE32(b, value);
        }
    }
    appendLE32(b, 0);
    return b;
}

// One FITS header block of an 8-bit image.
std::vector<std::uint8_t> fitsHeader(std::uint32_t width, std::uint32_t height) {
    std::string text;
    const auto card = [&text](const std::string& key, const std::string& value) {
        std::string c = key;
        c.resize(8, ' ');
        c += "= " + std::string(20 - value.size(), ' ') + value;
        c.resize(80, ' ');
        text += c;
    };
    card("SIMPLE", "T");
    card("BITPIX", "8");
    card("NAXIS", "2");
    card("NAXIS1", std::to_string(width));
    card("NAXIS2", std::to_string(height));
    std::string end = "END";
    end.resize(80, ' ');
    text += end;
    text.resize(2880, ' ');
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> pgmHeader(std::uint32_t width, std::uint32_t height) {
    const std::string text = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    return {text.begin(), text.end()};
}

// A BMP's headers, 24 bits per pixel, rows of width * 3 bytes padded to 4.
std::vector<std::uint8_t> bmpHeader(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> b{'B', 'M'};
    const std::uint32_t row = (width * 3 + 3) / 4 * 4;
    appendLE32(b, 54 + row * height);
    appendLE32(b, 0);
    appendLE32(b, 54);
    appendLE32(b, 40);
    appendLE32(b, width);
    appendLE32(b, height);
    appendLE16(b, 1);
    appendLE16(b, 24);
    for (int i = 0; i < 6; ++i) appendLE32(b, 0);
    return b;
}

// The headers, then a hole up to the size the pixels need: the file claims all of them
// but uses no disk for them.
void writeSparse(const std::string& path, const std::vector<std::uint8_t>& header, std::uint64_t pixelBytes) {
    writeBytes(path, header);
    fs::resize_file(path, header.size() + pixelBytes);
}

}  // namespace

// Every input converter checks the image size from the header, before it creates any
// output, against the system's image limit: a file claiming 30000 x 20000 pixels (1.8 GB
// that uses no disk) ends at once with its own row, and nothing is written beside it.
TEST(ConverterProtocol, OversizedImagesAreRefusedBeforeAnyOutput) {
    struct Case {
        const char* converter;
        std::function<std::vector<std::uint8_t>(std::uint32_t, std::uint32_t)> header;
        std::uint64_t bytesPerPixel;
    };
    const Case cases[] = {
        {"bmp2zvq", bmpHeader, 3},
        {"fit2zvq", fitsHeader, 1},
        {"tif2zvq", tiffHeader, 1},
        {"pgm2zvq", pgmHeader, 1},
    };
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{30000, 20000}, {6145, 4}, {4, 4097}};
    for (const Case& c : cases) {
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE(std::string(c.converter) + " " + std::to_string(width) + " x " + std::to_string(height));
            TempDir dir;
            writeSparse(dir.file("in"), c.header(width, height), std::uint64_t{width} * height * c.bytesPerPixel + 4 * width);
            const RunResult run = runProgram(c.converter, {dir.file("in"), dir.file("out.zvq"), "x", dir.file("err.txt")});
            EXPECT_EQ(run.exitCode, zvq::kImageTooLarge);
            EXPECT_EQ(readText(dir.file("err.txt")), report(zvq::kImageTooLarge));
            EXPECT_EQ(folderEntries(dir), (std::vector<std::string>{"err.txt", "in"}));
        }
    }
    // The limit itself converts.
    TempDir dir;
    writeBytes(dir.file("in"), makeBmp(zvq::kMaxImageWidth, 1, 24, [](int, int) { return Bgr{1, 2, 3}; }));
    EXPECT_EQ(runProgram("bmp2zvq", {dir.file("in"), dir.file("out.zvq"), "x"}).exitCode, 0);
}

// fit2zvq, tif2zvq and pgm2zvq explain themselves: a wrong argument count prints one
// usage line on standard error (the exit code stays 1 and no file is made), "--help"
// prints the usage on standard output and exits with 0. bmp2zvq and the output
// converters stay silent, as their protocol has it.
TEST(ConverterProtocol, InputConvertersPrintTheirUsage) {
    for (const char* name : {"fit2zvq", "tif2zvq", "pgm2zvq"}) {
        const std::string usage = std::string("Usage: ") + name + " INPUT OUTPUT X [ERRORFILE], or " + name +
                                  " alone with the names in WNX_INFN, WNX_ZVQOUTFN and WNX_ERROUTFN\n";
        for (int count : {1, 2, 5}) {
            SCOPED_TRACE(std::string(name) + " with " + std::to_string(count) + " arguments");
            TempDir dir;
            std::vector<std::string> args;
            for (int i = 0; i < count; ++i) args.push_back(dir.file(std::to_string(i) + ".arg"));
            const RunResult run = runProgram(name, args);
            EXPECT_EQ(run.exitCode, zvq::kWrongArgumentCount);
            EXPECT_EQ(run.errorText, usage);
            EXPECT_EQ(run.outputText, "");
            EXPECT_TRUE(folderEntries(dir).empty());
        }
        SCOPED_TRACE(std::string(name) + " --help");
        const RunResult help = runProgram(name, {"--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.errorText, "");
        EXPECT_EQ(help.outputText.rfind(usage, 0), 0u) << help.outputText;
        EXPECT_NE(help.outputText.find("ERRORFILE"), std::string::npos);
    }
}
