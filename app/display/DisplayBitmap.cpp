// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "DisplayBitmap.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileKinds.h"
#include "DisplayMessages.h"

namespace quorvix {
namespace {

// Writes all of data, retrying after interruptions and partial writes.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (done == 0) return false;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// Closes fd and reports a failed close. Returns whether the close succeeded.
bool closeFile(Session& session, int fd) {
    if (::close(fd) != 0) {
        session.showError(display_messages::kBitmapClose);
        return false;
    }
    return true;
}

// Writes after the headers: position at the pixel offset, then the pixel bytes, then
// cut off whatever a larger earlier picture left behind.
bool writePixels(int fd, const BitmapInfoHeader& header, std::span<const std::uint8_t> pixels) {
    if (header.width < 0 || header.height < 0) return false;
    const std::size_t size = static_cast<std::size_t>(header.width) * 4u * static_cast<std::size_t>(header.height);
    if (size > pixels.size()) return false;  // never read past the buffer
    if (::lseek(fd, static_cast<off_t>(bmp::kPixelOffset), SEEK_SET) != static_cast<off_t>(bmp::kPixelOffset))
        return false;
    if (!writeAll(fd, pixels.data(), size)) return false;
    return ::ftruncate(fd, static_cast<off_t>(bmp::kPixelOffset + size)) == 0;
}

// Opens path for writing the picture from its start, never through a link.
//
// The picture is rewritten on every display change, so an existing file of ours is
// overwritten in place (its pages are reused, which is much faster than freeing and
// allocating them again). Anything else found at the path (a symbolic link, a file
// with other names, another owner's file, a pipe or a folder) is removed instead,
// and a new file is created exclusively, so the write can never land elsewhere.
int openForReplacing(const std::string& path) {
    const int existing = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (existing >= 0) {
        if (isSoleOwnRegularFile(existing)) {
            const int flags = ::fcntl(existing, F_GETFL);
            if (flags >= 0 && ::fcntl(existing, F_SETFL, flags & ~O_NONBLOCK) == 0) return existing;
        }
        ::close(existing);
    }
    ::unlink(path.c_str());
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace

BitmapInfoHeader bitmapInfoHeaderFor(std::int32_t width, std::int32_t height) {
    return bmp::pictureInfoHeader(width, height, static_cast<std::uint32_t>(std::int64_t{width} * 4 * height));
}

void topDownOpaquePixels(std::span<const std::uint8_t> pixels, std::int32_t width, std::int32_t height,
                         std::uint8_t* out, std::size_t outStride) {
    if (width <= 0 || height <= 0) return;
    const std::size_t rowPixels = static_cast<std::size_t>(width);
    const std::size_t rowBytes = 4 * rowPixels;
    if (pixels.size() < rowBytes * static_cast<std::size_t>(height)) return;
    // The fourth byte of each pixel, seen as one 32-bit word.
    constexpr std::uint32_t kOpaque = std::endian::native == std::endian::little ? 0xff000000u : 0x000000ffu;
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint8_t* src = pixels.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes;
        std::uint8_t* dst = out + static_cast<std::size_t>(row) * outStride;
        for (std::size_t x = 0; x < rowPixels; ++x) {
            std::uint32_t word;
            std::memcpy(&word, src + 4 * x, 4);
            word |= kOpaque;
            std::memcpy(dst + 4 * x, &word, 4);
        }
    }
}

std::string displayBitmapPath(const Session& session) { return session.tempFolder + "/Pic.Bmp"; }

bool writeBitmapFile(Session& session, const std::string& path, const BitmapInfoHeader& header,
                     std::span<const std::uint8_t> pixels) {
    const int fd = openForReplacing(path);
    if (fd < 0) {
        session.showError(display_messages::kBitmapOpen);
        return false;
    }

    const auto fileHeader = bmp::pack(bmp::pictureFileHeader(header.imageSize));
    if (!writeAll(fd, fileHeader.data(), fileHeader.size())) {
        session.showError(display_messages::kBitmapFileHeader);
        closeFile(session, fd);
        return false;
    }
    const auto infoHeader = bmp::pack(header);
    if (!writeAll(fd, infoHeader.data(), infoHeader.size())) {
        session.showError(display_messages::kBitmapInfoHeader);
        closeFile(session, fd);
        return false;
    }
    if (!writePixels(fd, header, pixels)) {
        session.showError(display_messages::kBitmapImage);
        closeFile(session, fd);
        return false;
    }
    return closeFile(session, fd);
}

bool writeDisplayBitmap(Session& session) {
    return writeBitmapFile(session, displayBitmapPath(session), session.displayHeader, session.display.buffer);
}

}  // namespace quorvix
