/*
 * Builds the BMP headers in two stages: the make functions set what depends on the picture and
 * leave the rest to the struct defaults, then the pack functions place each field at a fixed byte
 * offset. Struct padding and host byte order therefore never reach the file.
 */
#include "BmpOutput.h"

#include "ZvqHeader.h"

namespace conv {

BmpFileHeader makeFileHeader(std::uint32_t imageBytes) {
    BmpFileHeader h;
    // A 2 x 2 picture has 16 image bytes and a file size of 70.
    h.fileSize = imageBytes + kBmpPixelOffset;
    return h;
}

BmpInfoHeader makeInfoHeader(std::int32_t width, std::int32_t height, std::uint32_t imageBytes) {
    BmpInfoHeader h;
    h.width = width;
    h.height = height;
    h.imageSize = imageBytes;
    return h;
}

std::array<unsigned char, kBmpFileHeaderBytes> packFileHeader(const BmpFileHeader& h) {
    std::array<unsigned char, kBmpFileHeaderBytes> b{};
    zvq::storeLE16(&b[0], h.type);
    // Offset 2 is unaligned for a 32-bit field, so copying the struct whole would misplace it.
    zvq::storeLE32(&b[2], h.fileSize);
    zvq::storeLE16(&b[6], h.reserved1);
    zvq::storeLE16(&b[8], h.reserved2);
    zvq::storeLE32(&b[10], h.pixelOffset);
    return b;
}

std::array<unsigned char, kBmpInfoHeaderBytes> packInfoHeader(const BmpInfoHeader& h) {
    std::array<unsigned char, kBmpInfoHeaderBytes> b{};
    zvq::storeLE32(&b[0], h.size);
    zvq::storeLE32(&b[4], static_cast<std::uint32_t>(h.width));
    zvq::storeLE32(&b[8], static_cast<std::uint32_t>(h.height));
    zvq::storeLE16(&b[12], h.planes);
    zvq::storeLE16(&b[14], h.bitCount);
    zvq::storeLE32(&b[16], h.compression);
    zvq::storeLE32(&b[20], h.imageSize);
    zvq::storeLE32(&b[24], static_cast<std::uint32_t>(h.xResolution));
    zvq::storeLE32(&b[28], static_cast<std::uint32_t>(h.yResolution));
    zvq::storeLE32(&b[32], h.coloursUsed);
    zvq::storeLE32(&b[36], h.coloursImportant);
    return b;
}

}  // namespace conv
