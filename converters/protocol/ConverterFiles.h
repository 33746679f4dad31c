// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// File plumbing shared by the converters: a FILE handle that closes itself, a
// non-throwing byte allocation, running a file-to-file conversion in memory, and the
// file name handed to CFITSIO's disk-file calls.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

namespace conv {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

inline std::unique_ptr<unsigned char[]> allocateBytes(std::uint64_t count) {
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[count]);
}

// Runs convert(in, out) with `input` as a read-only memory file and an anonymous
// memory file as output (seeking past its end leaves zeros, as on disk), then copies
// what was written into `output`. Returns convert's code, or the given open codes
// when a memory file cannot be made. Used by the fuzz targets: no file is touched.
int convertInMemory(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output,
                    int inputOpenCode, int outputOpenCode,
                    const std::function<int(std::FILE* in, std::FILE* out)>& convert);

// The name handed to CFITSIO's disk-file calls. They already skip the extended file-name
// syntax but still drop leading spaces; a relative name is therefore prefixed with
// "./", which names the same file and starts with no character CFITSIO could treat
// specially.
inline std::string diskFileName(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    return "./" + path;
}

}  // namespace conv
