// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Small input files built byte by byte: BMP files of every header layout the BMP reader
// meets, ZVQ files from a header text and pixel words, and settings records. Shared by
// the seed generator and the bad-input tests.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace fuzzing {

using Bytes = std::vector<std::uint8_t>;

struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
};

struct BmpSpec {
    std::int32_t width = 1;
    std::int32_t height = 1;       // negative: top-down rows
    std::uint16_t bitCount = 24;
    std::uint32_t infoSize = 40;    // 40, or 108 / 124 for the later header versions
    std::uint32_t compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    // With compression 3 and a 40-byte header: red, green and blue masks after the
    // header; with a longer header they are its fields at the same place.
    std::uint32_t redMask = 0x00FF0000u, greenMask = 0x0000FF00u, blueMask = 0x000000FFu;
    std::uint32_t paletteEntries = 0;  // 4-byte entries between the headers and the pixels
    // Pixel at (x, y), both from 0, y = 0 the first stored row.
    std::function<Bgr(int x, int y)> pixel = [](int x, int y) {
        return Bgr{static_cast<std::uint8_t>(x * 40 + y), static_cast<std::uint8_t>(y * 30), 200};
    };
};

// File header, info header (and masks, palette) and the stored rows, each padded to a
// multiple of 4 bytes. For bit counts below 24 the rows hold palette indexes 0.
Bytes makeBmp(const BmpSpec& shape);

// A header text padded with zeros to 256 bytes, then the words little-endian.
Bytes makeZvq(const std::string& headerText, const std::vector<std::uint32_t>& words);
Bytes makeZvqInts(const std::string& headerText, const std::vector<std::int32_t>& values);
Bytes makeZvqFloats(const std::string& headerText, const std::vector<float>& values);

// The header text as bmp2zvq writes it ("ZVQ V000\r 8\r ...") or as the program writes
// it (six lines ending CR CR LF), from the five field texts.
std::string converterHeader(const std::string& type, const std::string& width, const std::string& height,
                            const std::string& minimum, const std::string& maximum);
std::string programHeader(const std::string& type, const std::string& width, const std::string& height,
                          const std::string& minimum, const std::string& maximum);

// Records of a settings file: " " + field + CR + CR LF each.
std::string settingsRecords(std::initializer_list<std::string> fields);

Bytes toBytes(const std::string& text);

}  // namespace fuzzing
