// SPDX-License-Identifier: LicenseRef-QuorvixLite
// runConverter's reporting, driven with a stand-in conversion whose outcome the test
// chooses: close failures met while cleaning up come ahead of the failure that ended
// the run, and a clean-up close failure after a good conversion keeps its message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ConverterProtocol.h"
#include "ErrorMessageTable.h"

namespace {

conv::ConversionResult g_outcome;
std::vector<std::string> g_names;

conv::ConversionResult standIn(const std::string& input, const std::string& output) {
    g_names = {input, output};
    return g_outcome;
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string report(int row) { return zvq::errorMessageLine(row) + "\n"; }

}  // namespace

TEST(RunConverter, ReportsCloseFailuresAheadOfTheFailure) {
    struct Case {
        int code;
        std::vector<int> closeFailures;
        int exitCode;
        std::string errorFile;  // empty: the file is deleted
    };
    const Case cases[] = {
        {0, {}, 0, ""},
        {zvq::kBmpReadImage, {}, zvq::kBmpReadImage, report(zvq::kBmpReadImage)},
        {zvq::kBmpReadImage, {zvq::kBmpCloseInput, zvq::kZvqCloseOutput}, zvq::kBmpReadImage,
         report(zvq::kBmpCloseInput) + report(zvq::kZvqCloseOutput) + report(zvq::kBmpReadImage)},
        {0, {zvq::kZvqCloseInput}, 0, report(zvq::kZvqCloseInput)},
    };
    const auto dir = std::filesystem::temp_directory_path() / ("run-converter-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string err = (dir / "err.txt").string();
    for (const Case& c : cases) {
        g_outcome.code = c.code;
        g_outcome.closeFailures = c.closeFailures;
        std::string args[] = {"zvq2bmp", "in.zvq", "out.bmp", err};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), nullptr};
        EXPECT_EQ(conv::runConverter(4, argv, conv::kFromZvqProtocol, &standIn), c.exitCode);
        EXPECT_EQ(g_names, (std::vector<std::string>{"in.zvq", "out.bmp"}));
        if (c.errorFile.empty())
            EXPECT_FALSE(std::filesystem::exists(err));
        else
            EXPECT_EQ(readText(err), c.errorFile);
    }
    std::filesystem::remove_all(dir);
}
