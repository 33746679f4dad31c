// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// A C file that is closed on every path: explicitly through close() where the caller
// reports a failed close, otherwise by the destructor.
#include <cstdio>
#include <string>
#include <utility>

namespace quorvix {

class FileHandle {
public:
    FileHandle() = default;
    // Never inherited by a converter started meanwhile (by another session's thread).
    FileHandle(const std::string& path, const char* mode)
        : file_(std::fopen(path.c_str(), (std::string(mode) + "e").c_str())) {}
    // Takes over a file opened elsewhere (for example by openRegularFileForReading).
    explicit FileHandle(std::FILE* file) : file_(file) {}
    ~FileHandle() {
        if (file_ != nullptr) std::fclose(file_);
    }
    FileHandle(FileHandle&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            if (file_ != nullptr) std::fclose(file_);
            file_ = std::exchange(other.file_, nullptr);
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    explicit operator bool() const { return file_ != nullptr; }
    std::FILE* get() const { return file_; }

    // Closes the file; false when the close failed (buffered data may be lost).
    bool close() {
        if (file_ == nullptr) return true;
        return std::fclose(std::exchange(file_, nullptr)) == 0;
    }

private:
    std::FILE* file_ = nullptr;
};

// Deletes a file whose failure to go away needs no message (our own temporary file
// on a path that has already failed).
inline void removeQuietly(const std::string& path) { std::remove(path.c_str()); }

}  // namespace quorvix
