// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// zvq2bmp: a ZVQ file to an uncompressed 32-bit BMP whose pixels are grey
// (blue = green = red, fourth byte 0), converted in chunks of 32 rows.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "ConverterProtocol.h"
#include "ZvqInput.h"

namespace conv {

// Writes the BMP headers and the converted pixel rows of an input whose header
// readZvqLayout accepted. Does not close either file. Returns 0 or the error row.
int writeBmpFromZvq(std::FILE* in, std::FILE* out, const ZvqLayout& layout);

// The whole conversion between two named files, with clean-up. An output naming the
// input itself is refused, as is any input that readZvqLayout refuses; in both cases
// an existing output is left untouched.
ConversionResult convertZvqFileToBmp(const std::string& input, const std::string& output);

// The same conversion on byte buffers, without files on disk. On failure bmp holds
// what was written before it. Returns 0 or the error row.
int convertZvqBytesToBmp(std::span<const std::uint8_t> zvq, std::vector<std::uint8_t>& bmp);

}  // namespace conv
