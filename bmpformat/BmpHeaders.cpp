// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "BmpHeaders.h"

#include "ByteOrder.h"

namespace bmp {

using quorvix::byteorder::loadLE16;
using quorvix::byteorder::loadLE32;
using quorvix::byteorder::storeLE16;
using quorvix::byteorder::storeLE32;

namespace {
// The cast keeps the bit pattern, so the bytes FD FF FF FF load as 0xFFFFFFFD and become -3; a
// negative height therefore keeps its sign.
std::int32_t loadSigned32(const unsigned char* p) { return static_cast<std::int32_t>(loadLE32(p)); }
}  // namespace

// Each field goes to its fixed file offset instead of the struct being copied whole: fileSize
// starts at byte 2, where a compiler would normally put padding after the 16-bit type.
FileHeaderBytes pack(const FileHeader& h) {
    FileHeaderBytes b{};
    storeLE16(&b[0], h.type);
    storeLE32(&b[2], h.fileSize);
    storeLE16(&b[6], h.reserved1);
    storeLE16(&b[8], h.reserved2);
    storeLE32(&b[10], h.pixelOffset);
    return b;
}

InfoHeaderBytes pack(const InfoHeader& h) {
    InfoHeaderBytes b{};
    storeLE32(&b[0], h.size);
    storeLE32(&b[4], static_cast<std::uint32_t>(h.width));
    storeLE32(&b[8], static_cast<std::uint32_t>(h.height));
    storeLE16(&b[12], h.planes);
    storeLE16(&b[14], h.bitCount);
    storeLE32(&b[16], h.compression);
    storeLE32(&b[20], h.imageSize);
    storeLE32(&b[24], static_cast<std::uint32_t>(h.xResolution));
    storeLE32(&b[28], static_cast<std::uint32_t>(h.yResolution));
    storeLE32(&b[32], h.coloursUsed);
    storeLE32(&b[36], h.coloursImportant);
    return b;
}

FileHeader unpackFileHeader(const unsigned char* b) {
    FileHeader h;
    h.type = loadLE16(b + 0);
    h.fileSize = loadLE32(b + 2);
    h.reserved1 = loadLE16(b + 6);
    h.reserved2 = loadLE16(b + 8);
    h.pixelOffset = loadLE32(b + 10);
    return h;
}

InfoHeader unpackInfoHeader(const unsigned char* b) {
    InfoHeader h;
    h.size = loadLE32(b + 0);
    h.width = loadSigned32(b + 4);
    h.height = loadSigned32(b + 8);
    h.planes = loadLE16(b + 12);
    h.bitCount = loadLE16(b + 14);
    h.compression = loadLE32(b + 16);
    h.imageSize = loadLE32(b + 20);
    h.xResolution = loadSigned32(b + 24);
    h.yResolution = loadSigned32(b + 28);
    h.coloursUsed = loadLE32(b + 32);
    h.coloursImportant = loadLE32(b + 36);
    return h;
}

// Only the length depends on the picture; signature and pixel offset come from the member
// defaults. A 5 x 3 picture has 60 pixel bytes, giving a fileSize of 114.
FileHeader pictureFileHeader(std::uint32_t imageBytes) {
    FileHeader h;
    h.fileSize = imageBytes + static_cast<std::uint32_t>(kPixelOffset);
    return h;
}

InfoHeader pictureInfoHeader(std::int32_t width, std::int32_t height, std::uint32_t imageBytes) {
    InfoHeader h;
    h.width = width;
    h.height = height;
    h.imageSize = imageBytes;
    return h;
}

// Takes the size from the headers, builds the headers that size would have and compares the two,
// so a deviation in any field, reserved ones included, gives nothing. All 54 bytes at headers are
// read before any check.
std::optional<PictureSize> pictureSizeOfOwnLayout(const unsigned char* headers, std::uint64_t fileSize) {
    const FileHeader file = unpackFileHeader(headers);
    const InfoHeader info = unpackInfoHeader(headers + kFileHeaderBytes);
    // The sign test must precede the casts to unsigned below, where -1 would turn into a huge
    // size.
    if (file.type != kSignature || info.width <= 0 || info.height <= 0) return std::nullopt;
    // Both sides are below 2^31, so four times their product stays below 2^64 and cannot wrap.
    const std::uint64_t pixelBytes =
        std::uint64_t{4} * static_cast<std::uint64_t>(info.width) * static_cast<std::uint64_t>(info.height);
    const std::uint64_t total = kPixelOffset + pixelBytes;
    // The limit also makes the narrowing of pixelBytes on the next line lossless.
    if (total > 0xFFFFFFFFu || fileSize != total) return std::nullopt;
    const auto imageBytes = static_cast<std::uint32_t>(pixelBytes);
    const bool same = pack(file) == pack(pictureFileHeader(imageBytes)) &&
                      pack(info) == pack(pictureInfoHeader(info.width, info.height, imageBytes));
    if (!same) return std::nullopt;
    return PictureSize{info.width, info.height};
}

}  // namespace bmp
