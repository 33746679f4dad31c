// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Runs a fuzz target once on every file of the folders (or files) named on the command
// line, the way the fuzzer runs it on one input. Built with the ordinary compiler, so
// that the seed corpus and every crash file ever found are checked by each test run.
// A failure shows as a crash, an abort or a sanitizer report of the process.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER... [--optional FOLDER...]\n", argv[0]);
        return 2;
    }
    std::vector<fs::path> files;
    bool optional = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--optional") {
            optional = true;  // the folders after it may be missing (no crash file yet)
            continue;
        }
        std::error_code ec;
        if (fs::is_regular_file(arg, ec)) {
            files.emplace_back(arg);
        } else if (fs::is_directory(arg, ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(arg))
                if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
                    files.push_back(entry.path());
        } else if (!optional) {
            std::fprintf(stderr, "%s: no such file or folder\n", arg.c_str());
            return 2;
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "no input files\n");
        return 2;
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // Named first, so that the file behind a crash is the last one shown.
        std::fprintf(stderr, "%s\n", file.c_str());
        const std::vector<std::uint8_t> bytes = readFile(file);
        // A copy of exactly the file's size, so reading past the end is caught.
        std::vector<std::uint8_t> input(bytes);
        LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
    }
    std::printf("replayed %zu files\n", files.size());
    return 0;
}
