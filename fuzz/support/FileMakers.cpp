// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "FileMakers.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ZvqHeader.h"

namespace fuzzing {
namespace {

// Builds input files as byte vectors. makeBmp works out all sizes first, allocates a zeroed buffer
// and then writes the fields at fixed offsets through put16 and put32, so whatever it does not
// write stays zero. The ZVQ makers turn integers or floats into 32-bit words and pass them to
// makeZvq, which joins them to a header text, usually one from converterHeader or programHeader.
// Offsets are not bounds-checked, so a field must lie inside the buffer.
void put16(Bytes& b, std::size_t at, std::uint16_t v) { zvq::storeLE16(&b[at], v); }
void put32(Bytes& b, std::size_t at, std::uint32_t v) { zvq::storeLE32(&b[at], v); }

}  // namespace

Bytes makeBmp(const BmpSpec& shape) {
    // Widened to 64 bits before the sign change, as negating the smallest 32-bit height would
    // overflow.
    const std::int64_t rows = shape.height < 0 ? -static_cast<std::int64_t>(shape.height) : shape.height;
    const std::int64_t rowBits = static_cast<std::int64_t>(shape.width) * shape.bitCount;
    const std::int64_t rowBytes = (rowBits + 7) / 8;
    // Rounds up to a multiple of 4: three 24-bit pixels are 72 bits, 9 bytes, stored as 12.
    const std::int64_t storedRow = (rowBytes + 3) / 4 * 4;
    const bool maskBlock = shape.compression == 3 && shape.infoSize == 40;
    const std::size_t headerBytes = 14 + shape.infoSize + (maskBlock ? 12 : 0) + 4 * shape.paletteEntries;
    const auto imageBytes = static_cast<std::size_t>(storedRow * rows);
    Bytes b(headerBytes + imageBytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    put32(b, 10, static_cast<std::uint32_t>(headerBytes));
    put32(b, 14, shape.infoSize);
    put32(b, 18, static_cast<std::uint32_t>(shape.width));
    // The sign survives as two's complement: -2 is stored as 0xFFFFFFFE and marks top-down rows.
    put32(b, 22, static_cast<std::uint32_t>(shape.height));
    put16(b, 26, 1);
    put16(b, 28, shape.bitCount);
    put32(b, 30, shape.compression);
    put32(b, 34, static_cast<std::uint32_t>(imageBytes));
    put32(b, 38, 2835);
    put32(b, 42, 2835);
    put32(b, 46, shape.paletteEntries);
    // The masks occupy offsets 54 to 65, right after a 40-byte header or inside one of at least 52
    // bytes, since 14 + 52 = 66.
    if (shape.compression == 3 && (maskBlock || shape.infoSize >= 52)) {
        put32(b, 54, shape.redMask);
        put32(b, 58, shape.greenMask);
        put32(b, 62, shape.blueMask);
    }
    if (shape.infoSize >= 108) put32(b, 70, 0x73524742u);  // "sRGB" colour space
    for (std::uint32_t i = 0; i < shape.paletteEntries; ++i) {
        // The palette ends where the pixels begin: with 4 entries and a 40-byte header it runs
        // from 54 to 69. Each entry is a grey equal to its index.
        const std::size_t at = headerBytes - 4 * shape.paletteEntries + 4 * i;
        b[at] = b[at + 1] = b[at + 2] = static_cast<std::uint8_t>(i);
    }
    if (shape.bitCount >= 24) {
        const std::size_t bytesPerPixel = shape.bitCount / 8u;
        for (std::int64_t y = 0; y < rows; ++y) {
            // Each row starts from the padded length, so the padding bytes are skipped and stay
            // zero.
            std::size_t at = headerBytes + static_cast<std::size_t>(y * storedRow);
            for (std::int32_t x = 0; x < shape.width; ++x, at += bytesPerPixel) {
                const Bgr p = shape.pixel(x, static_cast<int>(y));
                b[at] = p.b;
                b[at + 1] = p.g;
                b[at + 2] = p.r;
                if (bytesPerPixel == 4) b[at + 3] = 0x5A;  // ignored by the reader
            }
        }
    }
    return b;
}

Bytes makeZvq(const std::string& headerText, const std::vector<std::uint32_t>& words) {
    Bytes b(zvq::kHeaderBytes, 0);
    // A header text longer than the header area is cut, so it cannot run into the pixel words.
    std::memcpy(b.data(), headerText.data(), std::min<std::size_t>(headerText.size(), zvq::kHeaderBytes));
    b.resize(zvq::kHeaderBytes + 4 * words.size());
    for (std::size_t i = 0; i < words.size(); ++i) zvq::storeLE32(&b[zvq::kHeaderBytes + 4 * i], words[i]);
    return b;
}

Bytes makeZvqInts(const std::string& headerText, const std::vector<std::int32_t>& values) {
    std::vector<std::uint32_t> words;
    // The conversion keeps the bit pattern: -5 becomes 0xFFFFFFFB.
    for (std::int32_t v : values) words.push_back(static_cast<std::uint32_t>(v));
    return makeZvq(headerText, words);
}

Bytes makeZvqFloats(const std::string& headerText, const std::vector<float>& values) {
    std::vector<std::uint32_t> words;
    // Copies the bits instead of converting the value, so 1.0f becomes 0x3F800000 and NaN and
    // infinity are kept.
    for (float v : values) words.push_back(std::bit_cast<std::uint32_t>(v));
    return makeZvq(headerText, words);
}

std::string converterHeader(const std::string& type, const std::string& width, const std::string& height,
                            const std::string& minimum, const std::string& maximum) {
    return zvq::formatHeader(zvq::HeaderSpelling::ConverterCR, type, width, height, minimum, maximum);
}

std::string programHeader(const std::string& type, const std::string& width, const std::string& height,
                          const std::string& minimum, const std::string& maximum) {
    return zvq::formatHeader(zvq::HeaderSpelling::ProgramCRCRLF, type, width, height, minimum, maximum);
}

std::string settingsRecords(std::initializer_list<std::string> fields) {
    std::string text;
    for (const std::string& f : fields) text += " " + f + "\r\r\n";
    return text;
}

Bytes toBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace fuzzing
