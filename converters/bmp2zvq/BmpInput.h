// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Reading and checking the headers of the BMP that bmp2zvq accepts: uncompressed
// (or standard bit-field) 24- or 32-bit pixels, stored bottom-up.
#include <cstdint>
#include <cstdio>

namespace conv {

struct BmpLayout {
    std::uint64_t pixelOffset = 0;  // file offset of the first stored row
    std::int32_t width = 0;
    std::int32_t height = 0;        // rows, bottom row stored first
    std::uint32_t bytesPerPixel = 0;
    std::uint64_t rowBytes = 0;     // width x bytesPerPixel
    std::uint64_t rowPad = 0;       // zero bytes that round a stored row up to a multiple of 4

    std::uint64_t storedRowBytes() const { return rowBytes + rowPad; }
};

// Reads the 14-byte file header and the 40-byte info header from the start of the
// input and checks that the picture is one bmp2zvq converts and that all its pixel
// rows are present in the file. Returns 0, or the error row of the failure:
// a short or wrongly signed file header 24, a short info header or one describing
// pixels of another kind 26, an input whose size cannot be found 30, missing pixel
// rows 28, a picture larger than the system's image limit 58. Leaves the input
// position unspecified.
int readBmpLayout(std::FILE* in, BmpLayout& layout);

}  // namespace conv
