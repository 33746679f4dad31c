#pragma once
// The headers of the 32-bit grey BMP that zvq2bmp writes.
#include <array>
#include <cstdint>

namespace conv {

inline constexpr std::uint32_t kBmpFileHeaderBytes = 14;
inline constexpr std::uint32_t kBmpInfoHeaderBytes = 40;
inline constexpr std::uint32_t kBmpPixelOffset = kBmpFileHeaderBytes + kBmpInfoHeaderBytes;

struct BmpFileHeader {
    std::uint16_t type = 19778;  // "BM"
    std::uint32_t fileSize = 0;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t pixelOffset = kBmpPixelOffset;
};

struct BmpInfoHeader {
    std::uint32_t size = kBmpInfoHeaderBytes;
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive: rows stored bottom-up
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 32;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::int32_t xResolution = 0;
    std::int32_t yResolution = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t coloursImportant = 0;
};

// Headers of a width x height picture of 4-byte pixels; imageBytes = width x 4 x height,
// which the caller has checked to fit 32 bits with the 54 header bytes.
BmpFileHeader makeFileHeader(std::uint32_t imageBytes);
BmpInfoHeader makeInfoHeader(std::int32_t width, std::int32_t height, std::uint32_t imageBytes);

// Copies the fields, little-endian, into the bytes written to the file.
std::array<unsigned char, kBmpFileHeaderBytes> packFileHeader(const BmpFileHeader& header);
std::array<unsigned char, kBmpInfoHeaderBytes> packInfoHeader(const BmpInfoHeader& header);

}  // namespace conv
