// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <string_view>
#include <utility>

namespace quorvix {
namespace {

// The folder part of a path, with its trailing separator ("" for a bare name).
std::string folderOf(const std::string& path) {
    // The slash is kept so that a name can be appended directly: "a/b.pgm" gives "a/".
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Both candidateName and removeTemporaryFilesOf use this ending; they must agree or leftovers are
// not found.
constexpr std::string_view kTemporarySuffix = ".part";

// The start of the temporary names that process pid gives files for finalPath (the
// final name is cut so that the whole name stays within the usual 255 bytes).
std::string temporaryPrefix(const std::string& finalPath, long pid) {
    std::string name = nameOf(finalPath);
    // Two dots and the pid's separator, ten random characters and ".part" add 18 bytes to these
    // 200, which leaves ample room for the pid.
    if (name.size() > 200) name.resize(200);
    // The dot after the pid keeps a search for process 12 from matching the files of process 123.
    return "." + name + "." + std::to_string(pid) + ".";
}

// A hidden name beside the final one, unlikely to be taken: the final name, the
// process and a random number.
std::string candidateName(const std::string& finalPath, std::mt19937_64& random) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    std::uint64_t r = random();
    // Ten base-36 digits need about 3.7 x 10^15 values, well within the 64 bits drawn.
    for (int i = 0; i < 10; ++i, r /= 36) suffix += kDigits[r % 36];
    return folderOf(finalPath) + temporaryPrefix(finalPath, ::getpid()) + suffix + std::string(kTemporarySuffix);
}

}  // namespace

// The source is left with no stream and an empty temporary path, so only one object closes the
// stream and removes the file. A plain move would not guarantee that the string is empty.
AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      direct_(std::exchange(other.direct_, false)),
      finalPath_(std::move(other.finalPath_)),
      temporaryPath_(std::exchange(other.temporaryPath_, std::string())) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
    // Without this test, assigning an object to itself would abandon its own unfinished file.
    if (this != &other) {
        abandon();
        file_ = std::exchange(other.file_, nullptr);
        direct_ = std::exchange(other.direct_, false);
        finalPath_ = std::move(other.finalPath_);
        temporaryPath_ = std::exchange(other.temporaryPath_, std::string());
    }
    return *this;
}

// Drops any unfinished output, then either opens a device or pipe directly or creates a temporary
// file in the final file's folder. The final name is not touched until commit or commitWritten. On
// failure errno holds the reason.
bool AtomicFile::open(const std::string& finalPath) {
    abandon();
    if (finalPath.empty() || finalPath.back() == '/') {
        errno = EISDIR;
        return false;
    }
    finalPath_ = finalPath;
    struct stat existing {};
    // lstat looks at a symbolic link itself, so a link takes the temporary-file route and the
    // later rename replaces the link, not its target.
    if (::lstat(finalPath.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            errno = EISDIR;
            return false;
        }
        // Renaming over a special file would replace the node itself, so these are written in
        // place.
        if (S_ISCHR(existing.st_mode) || S_ISBLK(existing.st_mode) || S_ISFIFO(existing.st_mode) ||
            S_ISSOCK(existing.st_mode))
            return openDirect(finalPath);
    }
    // The seed only has to differ between runs and objects; O_EXCL settles a clash.
    std::mt19937_64 random(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                           (static_cast<std::uint64_t>(::getpid()) << 32) ^ reinterpret_cast<std::uintptr_t>(this));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = candidateName(finalPath, random);
        // 0666 less the umask: what a new file of the final name would get.
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            // Only a taken name is worth another try; a missing folder or a lack of permission
            // would fail again.
            if (errno == EEXIST) continue;
            return false;
        }
        file_ = ::fdopen(fd, "w+b");
        if (file_ == nullptr) {
            // close and unlink may overwrite errno, and the caller needs the reason fdopen failed.
            const int saved = errno;
            ::close(fd);
            ::unlink(candidate.c_str());
            errno = saved;
            return false;
        }
        // From here on abandon removes the file.
        temporaryPath_ = candidate;
        return true;
    }
    errno = EEXIST;
    return false;
}

bool AtomicFile::openDirect(const std::string& finalPath) {
    // Non-blocking open: a FIFO nobody reads fails at once instead of hanging.
    const int fd = ::open(finalPath.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return false;
    }
    // Tells commit that there is nothing to rename. Bytes already written to such an output cannot
    // be taken back.
    direct_ = true;
    return true;
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (file_ == nullptr) return false;
    // The stream may buffer the data, so a full disk may show up only in commit.
    return size == 0 || std::fwrite(data, 1, size, file_) == size;
}

bool AtomicFile::commit() {
    if (file_ == nullptr) return false;
    // ferror also catches an earlier failed write that the caller ignored, even if this flush
    // succeeds.
    const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    // The pointer is cleared first because fclose ends the stream even when it fails, and abandon
    // must not close it again.
    const bool closed = std::fclose(std::exchange(file_, nullptr)) == 0;
    if (!written || !closed) {
        abandon();
        return false;
    }
    if (direct_) {
        direct_ = false;
        return true;
    }
    return commitWritten();
}

// Closes the stream but keeps the temporary file and its name, for a writer that opens files by
// name. Call commitWritten once that writer has finished. A direct output has no temporary name to
// hand over and is refused.
bool AtomicFile::releaseForWriter() {
    if (file_ == nullptr || direct_) return false;
    if (std::fclose(std::exchange(file_, nullptr)) != 0) {
        abandon();
        return false;
    }
    return true;
}

bool AtomicFile::commitWritten() {
    if (temporaryPath_.empty()) return false;
    // Both names are in the same folder, so the rename replaces an old file in one step and
    // readers see either the old or the new content.
    if (std::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
        const int saved = errno;
        abandon();
        errno = saved;
        return false;
    }
    // Clearing the path marks the work as done: a later abandon removes nothing, and a second
    // commitWritten returns false.
    temporaryPath_.clear();
    return true;
}

// May be called in any state, even twice. It keeps errno, so a caller can clean up and still
// report the first failure.
void AtomicFile::abandon() {
    const int saved = errno;
    if (file_ != nullptr) std::fclose(std::exchange(file_, nullptr));
    direct_ = false;
    if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
    errno = saved;
}

void removeTemporaryFilesOf(const std::string& finalPath, long pid) {
    const std::string folder = folderOf(finalPath);
    const std::string prefix = temporaryPrefix(finalPath, pid);
    // A bare file name has an empty folder part, which opendir would not accept as the current
    // folder.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.starts_with(prefix) && name.ends_with(kTemporarySuffix))
            ::unlink((folder + std::string(name)).c_str());
    }
    ::closedir(dir);
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size) {
    AtomicFile file;
    return file.open(path) && file.write(data, size) && file.commit();
}

bool sameExistingFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    // stat follows symbolic links, so a link and its target count as the same file, as do two hard
    // links. A file that is missing or cannot be examined gives false.
    if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::FILE* openRegularFileForReading(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO with no writer would hang before its type could be
    // checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    // The check uses the open descriptor, not the path, so it applies to the very file that will
    // be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) ::close(fd);
    return file;
}

// Repeats pread until size bytes have arrived, since one call may return fewer. The descriptor's
// own position does not move, and a size of 0 succeeds without reading.
bool readExactlyAt(int fd, void* data, std::size_t size, long long offset) {
    auto* bytes = static_cast<unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = ::pread(fd, bytes, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended too early; errno is then not set, unlike after a read error.
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

}  // namespace quorvix
