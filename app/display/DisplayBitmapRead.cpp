// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "DisplayBitmapRead.h"

#include <algorithm>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "AtomicFile.h"
#include "BmpHeaders.h"
#include "DisplayBitmap.h"

namespace quorvix {
namespace {

// The rows pass through a buffer that stays in the processor's cache: the kernel copies
// into it, and one pass turns them upright and opaque into the picture.
constexpr std::size_t kChunkBytes = 256 * 1024;

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    int fd() const { return fd_; }

    bool readAt(std::uint8_t* out, std::size_t size, off_t offset) const { return readExactlyAt(fd_, out, size, offset); }

private:
    int fd_;
};

}  // namespace

bool readOwnBitmap(const std::string& path, const BitmapDestination& destination) {
    const ReadOnlyFile file(path);
    if (file.fd() < 0) return false;
    // The file this program wrote: regular, its own, with no other name.
    struct stat info {};
    if (!isSoleOwnRegularFile(file.fd()) || ::fstat(file.fd(), &info) != 0) return false;
    std::uint8_t headers[bmp::kPixelOffset];
    if (!file.readAt(headers, sizeof headers, 0)) return false;
    const auto own = bmp::pictureSizeOfOwnLayout(headers, static_cast<std::uint64_t>(info.st_size));
    if (!own) return false;
    const bmp::PictureSize size = *own;

    std::size_t stride = 0;
    std::uint8_t* out = destination(size.width, size.height, stride);
    if (out == nullptr) return false;

    const std::size_t rowBytes = 4 * static_cast<std::size_t>(size.width);
    const std::size_t rows = static_cast<std::size_t>(size.height);
    const std::size_t chunkRows = std::max<std::size_t>(1, kChunkBytes / rowBytes);
    std::vector<std::uint8_t> chunk(std::min(chunkRows, rows) * rowBytes);
    // File rows first ... first + count - 1 (counted from the bottom) are picture rows
    // rows - first - count ... rows - first - 1 (counted from the top).
    for (std::size_t first = 0; first < rows; first += chunkRows) {
        const std::size_t count = std::min(chunkRows, rows - first);
        const std::span<std::uint8_t> part(chunk.data(), count * rowBytes);
        if (!file.readAt(part.data(), part.size(), static_cast<off_t>(bmp::kPixelOffset + first * rowBytes)))
            return false;
        topDownOpaquePixels(part, size.width, static_cast<std::int32_t>(count), out + (rows - first - count) * stride,
                            stride);
    }
    return true;
}

bool readDisplayPicture(const Session& session, bool bitmapWritten, const BitmapDestination& destination) {
    if (bitmapWritten) return readOwnBitmap(displayBitmapPath(session), destination);
    const BitmapInfoHeader& header = session.displayHeader;
    const std::span<const std::uint8_t> pixels(session.display.buffer.data(), session.display.buffer.size());
    if (header.width <= 0 || header.height <= 0 ||
        pixels.size() / 4 / static_cast<std::size_t>(header.width) < static_cast<std::size_t>(header.height))
        return false;
    std::size_t stride = 0;
    std::uint8_t* out = destination(header.width, header.height, stride);
    if (out == nullptr) return false;
    topDownOpaquePixels(pixels, header.width, header.height, out, stride);
    return true;
}

}  // namespace quorvix
