// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// fit2zvq: the image of a FITS file (the primary HDU, or else the first image
// extension) to a ZVQ file of the data type its BITPIX, BZERO and BSCALE give:
// 8, 10 (signed byte), 16, 20 (unsigned 16 bit), 32, 40 (unsigned 32 bit), 64, -32, -64.
// Integer data scaled by a non-integer factor becomes float data (-32, or -64 when
// CFITSIO rates it double). The FITS's first row is its bottom row, as in ZVQ, so rows
// keep their order. Values are never wrapped: an integer beyond int32 or a value beyond
// the range of float32 refuses the file. Blank pixels (BLANK in integer data) take the
// smallest other value of the image, like non-finite floats (see ZvqRowWriter.h).
#include <fitsio.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ConverterProtocol.h"
#include "InputConversion.h"

namespace conv {

// The ZVQ data type for CFITSIO's equivalent image type, or 0 for a type it has none for.
int zvqDataTypeOf(int equivalentImageType);

// Converts the image of an open FITS file to the ZVQ file out. Returns 0 or the error
// row: 12 reading the HDU type, 13 no image, 14 its parameters (or a size that is not
// positive or too wide for a chunk buffer), 15 not two axes (a third of length 1 is
// accepted), 58 larger than the system's image limit, 8 reading the pixels, 57 values
// beyond 32 bits, 2 out of memory, and the ZVQ output rows 46, 48, 50.
int writeZvqFromFits(fitsfile* file, std::FILE* out);

// The whole conversion between two named files: 5 and 4 for opening and closing the
// input (its name taken literally), 43 and 44 for the output, which is replaced only by
// a complete file and created only after the image's parameters have been accepted.
ConversionResult convertFitsFileToZvq(const std::string& input, const std::string& output);

// The conversion of a named input into a stream the caller owns (an in-memory file of
// a program that decodes in its own process), with the same checks and error rows; a
// stream target is written as it is, nothing is created on disk.
ConversionResult convertFitsFileToZvq(const std::string& input, const ZvqTarget& output);
ConversionResult convertFitsFileToZvqStream(const std::string& input, std::FILE* out);

// The same conversion on byte buffers, without files on disk.
int convertFitsBytesToZvq(std::span<const std::uint8_t> fits, std::vector<std::uint8_t>& zvq);

}  // namespace conv
