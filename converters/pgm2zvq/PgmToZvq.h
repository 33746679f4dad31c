// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// pgm2zvq: a P5 or P2 greymap to a ZVQ file holding its samples as they are: data
// type 8 when maxval is at most 255, else 20 (unsigned 16 bit). The PGM's first row
// is its top row, so it becomes the ZVQ's last row and the picture stays upright.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "ConverterProtocol.h"
#include "InputConversion.h"
#include "PgmInput.h"

namespace conv {

// Reads the PGM from the start of in and writes the ZVQ file to out. Returns 0 or the
// error row: 39, 37 and 58 for the input (see PgmInput.h), 31 out of memory, the ZVQ
// output rows 46, 48 and 50.
int writeZvqFromPgm(std::FILE* in, std::FILE* out);
// The same after readPgmLayout has accepted the header into layout.
int writeZvqFromPgm(std::FILE* in, std::FILE* out, const PgmLayout& layout);

// The whole conversion between two named files: 33 and 34 for opening and closing
// the input, 43 and 44 for the output, which is replaced only by a complete file and
// created only after the header has been accepted.
ConversionResult convertPgmFileToZvq(const std::string& input, const std::string& output);

// The conversion of a named input into a stream the caller owns (an in-memory file of
// a program that decodes in its own process), with the same checks and error rows; a
// stream target is written as it is, nothing is created on disk.
ConversionResult convertPgmFileToZvq(const std::string& input, const ZvqTarget& output);
ConversionResult convertPgmFileToZvqStream(const std::string& input, std::FILE* out);

// The same conversion on byte buffers, without files on disk.
int convertPgmBytesToZvq(std::span<const std::uint8_t> pgm, std::vector<std::uint8_t>& zvq);

}  // namespace conv
