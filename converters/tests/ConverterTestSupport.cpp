// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ConverterTestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

#include "ZvqHeader.h"

// Lets tests run a converter as a real child process and build or inspect the files it works on. A
// test typically makes image bytes in memory, writes them into a temporary folder, runs the
// program with chosen arguments and environment, and then examines the exit code, the captured
// text and the output's bytes. The image builders write fields at fixed offsets in little-endian
// order, independent of the host, and leave consistency between header and pixels largely to the
// test.
extern char** environ;

namespace convtest {

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("quorvix-test-" + std::to_string(rd()));
        std::error_code ec;
        // create_directory returns false for a name that already exists, so a folder left by
        // another run is not taken over; the loop then draws a new name.
        if (fs::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

std::string binaryPath(const std::string& program) {
    // Looks beside the running test executable, not in the current folder or PATH, so the programs
    // must be built into the same directory as the tests.
    return (fs::read_symlink("/proc/self/exe").parent_path() / program).string();
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& env) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        // WNX_ variables of the calling shell are dropped, so the child sees only those the test
        // passes in env.
        if (entry.rfind("WNX_", 0) == 0) continue;
        bool overridden = false;
        // The "=" is part of the comparison, so overriding HOME leaves a variable such as HOMEPATH
        // alone.
        for (const auto& [name, value] : env)
            if (entry.rfind(name + "=", 0) == 0) overridden = true;
        if (!overridden) envStrings.push_back(entry);
    }
    // An empty value means unset: {"HOME", ""} removes HOME from the child's environment.
    for (const auto& [name, value] : env)
        if (!value.empty()) envStrings.push_back(name + "=" + value);

    // These pointers refer to the strings' own buffers, so envStrings must not change from here
    // until the spawn; the same holds for argStrings and argv.
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::string path = binaryPath(program);
    std::vector<std::string> argStrings{path};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    // Files take the child's output instead of pipes, so it can write a lot without blocking while
    // the parent only waits. mkstemp fills in the XXXXXX, hence the writable array.
    char errPath[] = "/tmp/quorvix-stderr-XXXXXX";
    int errFd = ::mkstemp(errPath);
    if (errFd < 0) throw std::runtime_error("mkstemp failed");
    char outPath[] = "/tmp/quorvix-stdout-XXXXXX";
    int outFd = ::mkstemp(outPath);
    if (outFd < 0) throw std::runtime_error("mkstemp failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);

    RunResult result;
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(errFd);
    ::close(outFd);
    // When the spawn fails or a signal ends the child, exitCode keeps the initial value RunResult
    // gives it.
    if (rc == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    }
    // Read after waitpid, when the child has finished writing.
    result.errorText = readText(errPath);
    ::unlink(errPath);
    result.outputText = readText(outPath);
    ::unlink(outPath);
    return result;
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    // A file that cannot be opened yields an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Needs a bitCount of 24 or 32, because three colour bytes are written for each pixel whatever the
// value. The height is stored as positive, which in a BMP means bottom row first, so y = 0 is the
// bottom row.
std::vector<std::uint8_t> makeBmp(int width, int height, int bitCount,
                                  const std::function<Bgr(int x, int y)>& pixel) {
    const int bytesPerPixel = bitCount / 8;
    const int rowBytes = width * bytesPerPixel;
    // Rows are padded to a multiple of 4 bytes. At 24 bits a width of 3 gives 9 bytes and a pad of
    // 3; a width of 4 gives 12, where the outer % 4 turns a pad of 4 into 0.
    const int rowPad = (4 - rowBytes % 4) % 4;
    const std::uint32_t imageSize = static_cast<std::uint32_t>((rowBytes + rowPad) * height);
    std::vector<std::uint8_t> bytes(54 + imageSize, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    zvq::storeLE32(&bytes[2], 54 + imageSize);
    zvq::storeLE32(&bytes[10], 54);
    zvq::storeLE32(&bytes[14], 40);
    zvq::storeLE32(&bytes[18], static_cast<std::uint32_t>(width));
    zvq::storeLE32(&bytes[22], static_cast<std::uint32_t>(height));
    zvq::storeLE16(&bytes[26], 1);
    zvq::storeLE16(&bytes[28], static_cast<std::uint16_t>(bitCount));
    zvq::storeLE32(&bytes[34], imageSize);
    std::size_t at = 54;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Bgr p = pixel(x, y);
            bytes[at++] = p.b;
            bytes[at++] = p.g;
            bytes[at++] = p.r;
            if (bytesPerPixel == 4) bytes[at++] = 0xAA;  // ignored fourth byte
        }
        // The padding bytes are zero already from the vector's construction, so they are only
        // stepped over.
        at += static_cast<std::size_t>(rowPad);
    }
    return bytes;
}

namespace {
// Shorter text is filled up with zero bytes and longer text is cut, so pixels start at
// kHeaderBytes in both cases.
std::vector<std::uint8_t> headerBlock(const std::string& headerText) {
    std::vector<std::uint8_t> bytes(zvq::kHeaderBytes, 0);
    std::memcpy(bytes.data(), headerText.data(), std::min<std::size_t>(headerText.size(), zvq::kHeaderBytes));
    return bytes;
}
}  // namespace

// The number of pixels is not compared with the header text, so a test can also build a file whose
// block is too short or too long.
std::vector<std::uint8_t> makeZvq(const std::string& headerText, const std::vector<std::int32_t>& pixels) {
    auto bytes = headerBlock(headerText);
    for (std::int32_t v : pixels) {
        std::uint8_t b[4];
        zvq::storeLE32(b, static_cast<std::uint32_t>(v));
        bytes.insert(bytes.end(), b, b + 4);
    }
    return bytes;
}

std::vector<std::uint8_t> makeZvqFloat(const std::string& headerText, const std::vector<float>& pixels) {
    auto bytes = headerBlock(headerText);
    for (float v : pixels) {
        std::uint32_t bits;
        // Copies the bit pattern, so NaN and infinity reach the file as given.
        std::memcpy(&bits, &v, 4);
        std::uint8_t b[4];
        zvq::storeLE32(b, bits);
        bytes.insert(bytes.end(), b, b + 4);
    }
    return bytes;
}

std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    // at() checks the word's last byte before stepping back to its first, so a word that does not
    // fit throws: in 10 bytes, offset 6 reaches index 9 and works, offset 7 throws.
    return zvq::loadLE32(&bytes.at(offset + 3) - 3);
}
std::uint16_t le16(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return zvq::loadLE16(&bytes.at(offset + 1) - 1);
}

}  // namespace convtest
