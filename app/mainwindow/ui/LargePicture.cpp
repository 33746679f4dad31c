/*
 * Allocates 32-bit pictures whose pixels the caller must fill completely, since the contents are
 * not set on every path. Large pictures get an anonymous memory mapping of their own, with huge
 * pages requested where the platform offers them; small ones, and those whose mapping fails, use
 * an ordinary QImage. The mapping belongs to the QImage, which gives it back through unmapPicture.
 */
#include "LargePicture.h"

#include <sys/mman.h>

#include <climits>
#include <cstddef>

namespace quorvix {
namespace {

// Below this the ordinary allocation is as fast.
constexpr std::size_t kOwnMappingBytes = std::size_t{8} << 20;

// QImage hands its cleanup function a single pointer, but munmap needs the length as well as the
// address, so both travel in this heap record.
struct Mapping {
    void* address;
    std::size_t bytes;
};

// Runs when the last QImage sharing the buffer lets go of it, and frees the record along with the
// mapping.
void unmapPicture(void* info) {
    const auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->address, mapping->bytes);
    delete mapping;
}

}  // namespace

QImage uninitializedPicture(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    // Sizes are computed as size_t because width * height * 4 can exceed an int. A 2048 x 1024
    // picture comes to exactly 8 MiB and is the first size of that width to get its own mapping.
    const std::size_t stride = std::size_t{4} * static_cast<std::size_t>(width);
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    if (bytes < kOwnMappingBytes || stride > static_cast<std::size_t>(INT_MAX)) return QImage(width, height, QImage::Format_RGB32);
    void* address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED) return QImage(width, height, QImage::Format_RGB32);
#ifdef MADV_HUGEPAGE
    ::madvise(address, bytes, MADV_HUGEPAGE);  // advice only: without it the picture still works
#endif
    auto* mapping = new Mapping{address, bytes};
    QImage picture(static_cast<uchar*>(address), width, height, static_cast<qsizetype>(stride), QImage::Format_RGB32,
                   unmapPicture, mapping);
    // A null image has not taken over the buffer and will not run the cleanup, so the mapping is
    // released here.
    if (picture.isNull()) unmapPicture(mapping);
    return picture;
}

}  // namespace quorvix
