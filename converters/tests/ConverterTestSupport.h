// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Shared helpers for the converters' black-box tests: a private temporary folder,
// running a built converter with arguments and environment, and small file fixtures.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace convtest {

namespace fs = std::filesystem;

// A fresh folder under the system temporary folder, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

struct RunResult {
    int exitCode = -1;      // the process's exit status, or -1 when it did not exit normally
    std::string errorText;  // what it wrote to standard error
    std::string outputText; // what it wrote to standard output
};

// Runs build/bin/<program> (the folder of the running test) with the given arguments;
// env lists variables to set (an empty value removes the variable). The WNX_*
// variables are removed first so the test controls all of them.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& env = {});

std::string binaryPath(const std::string& program);

std::vector<std::uint8_t> readBytes(const std::string& path);
std::string readText(const std::string& path);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
void writeText(const std::string& path, const std::string& text);

struct Bgr {
    std::uint8_t b, g, r;
};
// An uncompressed bottom-up BMP of 24 or 32 bits; pixel(x, y) with x, y from 0 and
// y = 0 the first stored (bottom) row.
std::vector<std::uint8_t> makeBmp(int width, int height, int bitCount,
                                  const std::function<Bgr(int x, int y)>& pixel);

// A ZVQ file with the given header text and int32 or float32 pixels (bottom row first).
std::vector<std::uint8_t> makeZvq(const std::string& headerText, const std::vector<std::int32_t>& pixels);
std::vector<std::uint8_t> makeZvqFloat(const std::string& headerText, const std::vector<float>& pixels);

std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t offset);
std::uint16_t le16(const std::vector<std::uint8_t>& bytes, std::size_t offset);

}  // namespace convtest
