// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Whole-process time of the input converters on a 6144 x 4096 16-bit image, beside
// `cat` of the same file: fit2zvq (BITPIX 16, BZERO 32768), tif2zvq (uncompressed
// strips) and pgm2zvq (P5, maxval 65535). The files are written once into a private
// folder; then every round runs each command once, in a shuffled order, so that a busy
// spell of the machine does not fall on one command only. Printed: the median wall and
// processor (user + system) time of each command, and each converter's medians as a
// multiple of those of `cat IN > OUT` (the same folder) and of `cat IN > /dev/null`. The
// outputs are removed before each run.
//   input_converter_timing [ROUNDS]   (default 9; the converters are taken from this
//                                      program's folder, build/bin)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "InputFixtures.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 6144;
constexpr int kHeight = 4096;

struct Command {
    std::string name;
    std::vector<std::string> args;
    std::string stdoutPath;  // empty: inherited
    std::string output;      // removed before each run, as the program's Tmp.zvq is gone before an open
    std::vector<double> wallMs, cpuMs;
};

// Runs the command once; false when it cannot start or does not exit with 0.
bool runOnce(Command& c) {
    // Replacing an existing file of 100 MB by a rename makes the file system write the new
    // one back at once: a cost of the folder's history, not of the command.
    if (!c.output.empty()) ::unlink(c.output.c_str());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!c.stdoutPath.empty())
        posix_spawn_file_actions_addopen(&actions, 1, c.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (auto& a : c.args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) return false;
    const auto end = std::chrono::steady_clock::now();
    c.wallMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    c.cpuMs.push_back((usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                      (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    char pattern[] = "/tmp/quorvix-input-timing-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const fs::path dir = pattern;
    const auto value = [](int x, int y) { return static_cast<double>((x * 7 + y * 13) % 65536); };

    std::printf("writing the %d x %d 16-bit files in %s ...\n", kWidth, kHeight, dir.c_str());
    const std::string fits = (dir / "image.fits").string(), tiff = (dir / "image.tif").string(),
                      pgm = (dir / "image.pgm").string();
    bool ok = inputfixtures::writeFits(fits, {.bitpix = 16, .width = kWidth, .height = kHeight, .bzero = 32768,
                                              .stored = [&](int x, int y) { return value(x, y) - 32768; }});
    ok = ok && inputfixtures::writeTiff(tiff, {.width = kWidth, .height = kHeight, .value = value});
    if (ok) {
        const auto bytes = inputfixtures::makePgm({.width = kWidth, .height = kHeight, .maxval = 65535, .value = value});
        std::FILE* f = std::fopen(pgm.c_str(), "wb");
        ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        ok = f && std::fclose(f) == 0 && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "cannot write the test files\n");
        fs::remove_all(dir);
        return 1;
    }

    const std::string out = (dir / "out").string();
    std::vector<Command> commands;
    for (const auto& [converter, input] : {std::pair{"fit2zvq", fits}, {"tif2zvq", tiff}, {"pgm2zvq", pgm}}) {
        commands.push_back({std::string("cat ") + fs::path(input).extension().string() + " > file",
                            {"cat", input}, out + ".copy", out + ".copy", {}, {}});
        commands.push_back({std::string("cat ") + fs::path(input).extension().string() + " > /dev/null",
                            {"cat", input}, "/dev/null", "", {}, {}});
        commands.push_back({converter, {(bin / converter).string(), input, out + ".zvq", "x"}, "", out + ".zvq", {}, {}});
    }
    std::vector<std::size_t> order(commands.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::mt19937 shuffle(12345);
    for (auto& c : commands) runOnce(c);  // a warm-up round: page cache, no timing kept
    for (auto& c : commands) c.wallMs.clear(), c.cpuMs.clear();
    for (int r = 0; r < rounds; ++r) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (std::size_t i : order)
            if (!runOnce(commands[i])) {
                std::fprintf(stderr, "%s failed\n", commands[i].name.c_str());
                fs::remove_all(dir);
                return 1;
            }
    }
    fs::remove_all(dir);

    std::printf("\nmedians of %d interleaved runs (file %lld MB 16-bit input, ZVQ output %lld MB):\n", rounds,
                static_cast<long long>(kWidth) * kHeight * 2 / 1000000,
                static_cast<long long>(kWidth) * kHeight * 4 / 1000000);
    std::printf("%-22s %9s %9s %13s %13s %13s %13s\n", "command", "wall ms", "cpu ms", "x cat>file wall", "x cat>file cpu",
                "x cat>null wall", "x cat>null cpu");
    for (std::size_t i = 0; i < commands.size(); i += 3) {
        const Command& toFile = commands[i];
        const Command& toNull = commands[i + 1];
        for (std::size_t j = i; j < i + 3; ++j) {
            const Command& c = commands[j];
            std::printf("%-22s %9.1f %9.1f", c.name.c_str(), median(c.wallMs), median(c.cpuMs));
            if (j == i + 2)
                std::printf(" %13.2f %13.2f %13.2f %13.2f", median(c.wallMs) / median(toFile.wallMs),
                            median(c.cpuMs) / median(toFile.cpuMs), median(c.wallMs) / median(toNull.wallMs),
                            median(c.cpuMs) / median(toNull.cpuMs));
            std::printf("\n");
        }
    }
    return 0;
}
