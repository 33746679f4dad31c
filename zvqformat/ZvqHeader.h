// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The ZVQ image file: a text header padded with zeros to 256 bytes, then the
// pixel block of width x height little-endian int32 or float32 values, bottom row first.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "ByteOrder.h"

namespace zvq {

inline constexpr std::uint64_t kHeaderBytes = 256;
inline constexpr std::string_view kMagic = "ZVQ V000";
inline constexpr std::string_view kMagicPrefix = "ZVQ V";  // what zvq2bmp checks
inline constexpr std::size_t kMagicMaxChars = 8;

struct ZvqHeader {
    std::string magic = std::string(kMagic);
    std::int32_t dataType = 8;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t intMin = 0;
    std::int32_t intMax = 0;
    float floatMin = 0.0f;
    float floatMax = 0.0f;

    // A data type of 0 or less means float32 pixels, above 0 int32 pixels.
    bool isFloat() const { return dataType <= 0; }
};

// bmp2zvq writes "ZVQ V000\r %d\r %d\r ..." (CR only); the main program writes
// six lines, each field followed by CR and the line end CR LF.
enum class HeaderSpelling { ConverterCR, ProgramCRCRLF };

// Header text for the given field texts (numbers already formatted).
std::string formatHeader(HeaderSpelling spelling, std::string_view dataType, std::string_view width,
                         std::string_view height, std::string_view minimum, std::string_view maximum);
// Header text of a header record; float extremes are written as their shortest
// round-trip decimal text.
std::string formatHeader(HeaderSpelling spelling, const ZvqHeader& header);

// Shortest decimal text that reads back to the same single-precision value ("2500", "-0.5", "1E+10").
std::string floatText(float value);

enum class HeaderError {
    None,
    Truncated,    // the text ended before the sixth field
    NotANumber,   // a field is not a decimal number of its kind (or not finite)
    BadSize,      // width or height is not positive
};

struct HeaderParse {
    ZvqHeader header;
    HeaderError error = HeaderError::None;
    bool ok() const { return error == HeaderError::None; }
};

// Parses the header from the first bytes of a file (at most the first 256 are looked at).
// Accepts both spellings and any run of CR, LF, space or tab as a separator. The magic is
// the first line, at most 8 characters; it is returned, not checked.
HeaderParse parseHeader(std::string_view bytes);

// Reads up to 256 bytes from the start of an open file and parses them.
// Leaves the file position unspecified; callers seek before reading pixels.
HeaderParse readHeader(std::FILE* file);

bool hasZvqMagic(const ZvqHeader& header);

// 4 x width x height, or nothing when a size is not positive.
std::optional<std::uint64_t> pixelBlockBytes(std::int64_t width, std::int64_t height);
// 256 + 4 x width x height.
std::optional<std::uint64_t> fileBytes(std::int64_t width, std::int64_t height);
// Byte offset of the pixel at 1-based X, Y (Y = 1 is the bottom row).
constexpr std::uint64_t pixelOffset(std::int64_t x, std::int64_t y, std::int64_t width) {
    return kHeaderBytes + 4u * static_cast<std::uint64_t>((y - 1) * width + (x - 1));
}
// Element index of the pixel at 1-based X, Y in a pixel array.
constexpr std::int64_t pixelIndex(std::int64_t x, std::int64_t y, std::int64_t width) {
    return (y - 1) * width + (x - 1);
}

// The byte-order helpers, by the names the ZVQ readers and writers use.
using quorvix::byteorder::loadLE16;
using quorvix::byteorder::loadLE32;
using quorvix::byteorder::storeLE16;
using quorvix::byteorder::storeLE32;
using quorvix::byteorder::swapLittleEndianWords;

}  // namespace zvq
