// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Writing a file whole or not at all. The data goes to a new file with a unique name
// in the destination folder (created exclusively, never through a link, with the
// permissions a new file of the final name would get); commit() flushes it, checks
// the close and renames it over the final name. Until then the final name keeps its
// previous file, so a reader never sees a half-written file there and two writers of
// the same name never fail each other: the last commit wins. A link planted at the
// final name is replaced, not followed. Anything not committed is removed.
// A device or FIFO at the final name (a stream the user chose, such as /dev/null) is
// written directly instead: it cannot be replaced, and a rename would swap the node.
#include <cstdio>
#include <string>

#include "FileKinds.h"

namespace quorvix {

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile() { abandon(); }
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file for finalPath. False (errno set) when it cannot be
    // made, for example in a missing or read-only folder.
    bool open(const std::string& finalPath);

    explicit operator bool() const { return file_ != nullptr; }
    // The open stream; seeking and rewriting are allowed before commit().
    std::FILE* get() const { return file_; }
    const std::string& finalPath() const { return finalPath_; }
    const std::string& temporaryPath() const { return temporaryPath_; }
    // True when the final name is a device or FIFO, written directly (no temporary file).
    bool writesDirectly() const { return direct_; }

    // Writes all of the bytes; false on any failure.
    bool write(const void* data, std::size_t size);

    // Flushes and closes the stream (every error of either counts) and renames the
    // file over the final name. False on any failure, and the temporary file is gone.
    bool commit();

    // Closes and removes the temporary file; the final name is untouched.
    void abandon();

    // For a writer that produces the file by name (a library that opens it itself):
    // closes the stream but keeps the temporary file for the writer to fill, then
    // commitWritten() renames it, or abandon() removes it.
    bool releaseForWriter();
    bool commitWritten();

private:
    bool openDirect(const std::string& finalPath);

    std::FILE* file_ = nullptr;
    bool direct_ = false;
    std::string finalPath_;
    std::string temporaryPath_;
};

// Removes the temporary files that process pid left for finalPath (a writer that was
// killed before it could commit or abandon them).
void removeTemporaryFilesOf(const std::string& finalPath, long pid);

// Writes text (or any bytes) to path whole or not at all.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size);
inline bool writeFileAtomically(const std::string& path, const std::string& text) {
    return writeFileAtomically(path, text.data(), text.size());
}

// True when both paths name the same existing file (device and inode), whatever
// links or relative parts lead to it.
bool sameExistingFile(const std::string& a, const std::string& b);

// Opens an existing regular file for reading ("rb"); nothing for anything else. A FIFO
// or a device is refused without blocking on it (opening a FIFO for reading waits for
// a writer, forever when there is none).
std::FILE* openRegularFileForReading(const std::string& path);

// Reads exactly size bytes at offset of an open file, retrying after interruptions and
// short reads; false on an error or at the end of the file.
bool readExactlyAt(int fd, void* data, std::size_t size, long long offset);

}  // namespace quorvix
