// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "LargePicture.h"

#include <climits>
#include <cstddef>
#include <new>

#include "state/PixelVector.h"

namespace quorvix {
namespace {

// Makes 32-bit pictures whose pixels lie in a mapping of their own when large, and in QImage's
// ordinary memory when small or when the mapping fails. A Block travels with the mapped picture so
// that releasePicture can unmap it once QImage drops the last copy.
struct Block {
    void* address;
    std::size_t bytes;
};

void releasePicture(void* info) {
    const auto* block = static_cast<Block*>(info);
    pixel_memory::unmapBlock(block->address, block->bytes);
    delete block;
}

}  // namespace

QImage uninitializedPicture(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    // Widened before multiplying, because 30000 x 30000 pixels take 3,600,000,000 bytes, more than
    // an int holds.
    const std::size_t stride = std::size_t{4} * static_cast<std::size_t>(width);
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    if (bytes < pixel_memory::kOwnMappingBytes || stride > static_cast<std::size_t>(INT_MAX))
        return QImage(width, height, QImage::Format_RGB32);
    void* address = pixel_memory::mapBlock(bytes);
    if (address == nullptr) return QImage(width, height, QImage::Format_RGB32);
    auto* block = new (std::nothrow) Block{address, bytes};
    if (block == nullptr) {
        pixel_memory::unmapBlock(address, bytes);
        return QImage(width, height, QImage::Format_RGB32);
    }
    QImage picture(static_cast<uchar*>(address), width, height, static_cast<qsizetype>(stride), QImage::Format_RGB32,
                   releasePicture, block);
    if (picture.isNull()) releasePicture(block);
    return picture;
}

void touchPicture(QImage& picture) {
    if (picture.isNull()) return;
    constexpr std::size_t kPage = 4096;
    uchar* bytes = picture.bits();
    const std::size_t size = static_cast<std::size_t>(picture.sizeInBytes());
    // Overwrites a pixel byte with zero at each step, so this has to come before the picture is
    // filled.
    for (std::size_t at = 0; at < size; at += kPage) bytes[at] = 0;
}

}  // namespace quorvix
