// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The headers of a BMP file: the 14-byte file header and the 40-byte info header, their
// fields and their little-endian bytes; and the one picture layout this system writes,
// 32-bit pixels stored bottom-up (zvq2bmp's output, the display bitmap).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace bmp {

inline constexpr std::size_t kFileHeaderBytes = 14;
inline constexpr std::size_t kInfoHeaderBytes = 40;
inline constexpr std::size_t kPixelOffset = kFileHeaderBytes + kInfoHeaderBytes;
inline constexpr std::uint16_t kSignature = 0x4D42;  // "BM" read little-endian
inline constexpr std::uint32_t kUncompressed = 0;
inline constexpr std::uint32_t kBitFields = 3;

struct FileHeader {
    std::uint16_t type = kSignature;
    std::uint32_t fileSize = 0;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t pixelOffset = kPixelOffset;
};

struct InfoHeader {
    std::uint32_t size = kInfoHeaderBytes;
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive: rows stored bottom-up
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 32;
    std::uint32_t compression = kUncompressed;
    std::uint32_t imageSize = 0;
    std::int32_t xResolution = 0;
    std::int32_t yResolution = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t coloursImportant = 0;
};

using FileHeaderBytes = std::array<unsigned char, kFileHeaderBytes>;
using InfoHeaderBytes = std::array<unsigned char, kInfoHeaderBytes>;

FileHeaderBytes pack(const FileHeader& header);
InfoHeaderBytes pack(const InfoHeader& header);
FileHeader unpackFileHeader(const unsigned char* bytes);  // kFileHeaderBytes bytes
InfoHeader unpackInfoHeader(const unsigned char* bytes);  // kInfoHeaderBytes bytes

// The headers of a width x height picture of 4-byte pixels stored bottom-up, no
// compression; imageBytes = width x 4 x height, which the caller has checked to fit
// 32 bits with the 54 header bytes.
FileHeader pictureFileHeader(std::uint32_t imageBytes);
InfoHeader pictureInfoHeader(std::int32_t width, std::int32_t height, std::uint32_t imageBytes);

// The picture's width and height when the 54 bytes at headers are exactly the headers
// above for that size and the file is exactly as long as they say; nothing otherwise.
struct PictureSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
std::optional<PictureSize> pictureSizeOfOwnLayout(const unsigned char* headers, std::uint64_t fileSize);

}  // namespace bmp
