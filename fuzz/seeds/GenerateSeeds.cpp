// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Writes the seed corpus: fuzz_seeds CORPUS_FOLDER puts every seed into
// CORPUS_FOLDER/<target>/seed-<name>. With --check it writes nothing and exits 1 when
// a seed file is missing or differs, so a test keeps the committed corpus current.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Seeds.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: %s [--check] CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path corpus = argv[argc - 1];
    int stale = 0;
    for (const auto& seed : fuzzing::allSeeds()) {
        const fs::path file = corpus / seed.target / ("seed-" + seed.name);
        if (check) {
            std::ifstream in(file, std::ios::binary);
            const fuzzing::Bytes present{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (!in.is_open() || present != seed.bytes) {
                std::fprintf(stderr, "seed missing or out of date: %s\n", file.c_str());
                ++stale;
            }
            continue;
        }
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return stale == 0 ? 0 : 1;
}
