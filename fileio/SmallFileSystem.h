// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Test support: a tiny file system of its own (tmpfs) mounted on a fresh folder, so
// that a writer can be driven into "no space left" for real. Only root can mount; the
// caller skips its test when mounted() is false.
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quorvix::testing {

class SmallFileSystem {
public:
    explicit SmallFileSystem(std::size_t bytes) {
        char pattern[] = "/tmp/quorvix-full-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) return;
        path_ = pattern;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        if (!path_.empty()) ::rmdir(path_.c_str());
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    std::string path(const std::string& name = {}) const { return name.empty() ? path_ : path_ + "/" + name; }

    // Fills what is left with a file of zeros (the file system is then full).
    void fill() const {
        std::FILE* f = std::fopen(path("filler").c_str(), "wb");
        if (f == nullptr) return;
        static const char zeros[4096] = {};
        while (std::fwrite(zeros, 1, sizeof zeros, f) == sizeof zeros) {
        }
        std::fclose(f);
    }

private:
    std::string path_;
    bool mounted_ = false;
};

}  // namespace quorvix::testing
