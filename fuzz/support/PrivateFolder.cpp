// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "PrivateFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzCheck.h"

namespace fuzzing {
namespace {

// Owns the temporary folder: the constructor makes it and the destructor deletes it with its
// contents. privateFolder holds the single instance as a static local, created on the first call,
// and the path helpers go through it. Copying is disabled because two owners would both delete the
// folder.
class Folder {
public:
    Folder() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "quorvix-fuzz-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        path_ = pattern;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

const std::string& privateFolder() {
    static const Folder folder;
    return folder.path();
}

std::string privatePath(const std::string& name) { return privateFolder() + "/" + name; }

std::string writePrivateFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = privatePath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    FUZZ_CHECK(out.is_open());
    // With size 0 the data pointer may be null, so the write is skipped and an empty file remains.
    if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Checked after close, which flushes the buffer, so a late write error is caught too.
    FUZZ_CHECK(!out.fail());
    return path;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace fuzzing
