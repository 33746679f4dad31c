// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// bmp2zvq: a 24- or 32-bit BMP to a ZVQ file of data type 8 holding the grey level
// (b0 + b1 + b2 + 1) / 3 of every pixel, converted in chunks of 32 rows.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "BmpInput.h"
#include "ConverterProtocol.h"
#include "InputConversion.h"

namespace conv {

// Grey level of one pixel from its first three bytes: their mean rounded to the
// nearest integer (3k -> k, 3k + 1 -> k, 3k + 2 -> k + 1).
constexpr std::uint8_t greyOf(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(b0) + b1 + b2 + 1u) / 3u);
}

// Converts the pixel rows of an input whose headers readBmpLayout accepted into the
// output: the pixel block from byte 256, then the header at byte 0. Does not close
// either file. Returns 0 or the error row.
int writeZvqFromBmp(std::FILE* in, std::FILE* out, const BmpLayout& layout);

// The whole conversion between two named files, with clean-up. An output naming
// the input itself is refused (it would destroy the input), as is any input that
// readBmpLayout refuses; in both cases an existing output is left untouched.
ConversionResult convertBmpFileToZvq(const std::string& input, const std::string& output);

// The conversion of a named input into a stream the caller owns (an in-memory file of
// a program that decodes in its own process), with the same checks and error rows; a
// stream target is written as it is, nothing is created on disk.
ConversionResult convertBmpFileToZvq(const std::string& input, const ZvqTarget& output);
ConversionResult convertBmpFileToZvqStream(const std::string& input, std::FILE* out);

// The same conversion on byte buffers, without files on disk. On failure zvq holds
// what was written before it. Returns 0 or the error row.
int convertBmpBytesToZvq(std::span<const std::uint8_t> bmp, std::vector<std::uint8_t>& zvq);

}  // namespace conv
