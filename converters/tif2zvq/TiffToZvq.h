// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// tif2zvq: the first page of a greyscale TIFF (8- or 16-bit unsigned, or 32-bit float
// samples; strips or tiles; any compression libtiff decodes) to a ZVQ file of data
// type 8, 20 or -32 holding the samples as they are. TIFF rows run top-down, so the
// first becomes the ZVQ's last row and the picture stays upright. Colour, palette and
// other sample formats are refused, not converted.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "ConverterProtocol.h"
#include "InputConversion.h"
#include "TiffInput.h"

namespace conv {

// Reads the TIFF from the stream in and writes the ZVQ file to out. Returns 0 or the
// error row: 53 no TIFF or unreadable tags, 56 not a supported greyscale image, 58
// larger than the system's image limit, 54 the samples cannot be read or decoded, 55
// out of memory, the ZVQ output rows 46, 48, 50.
int writeZvqFromTiff(std::FILE* in, std::FILE* out);

// The TIFF opened over a stream and the layout of its first page.
struct TiffSource {
    TiffHandle tif;
    TiffLayout layout;
};
// The first step alone: opens the TIFF and reads its layout (53, 56 or 58 as above).
int readTiffSource(std::FILE* in, TiffSource& source);
// The second: the rows of a source that readTiffSource accepted, into out.
int writeZvqFromTiff(TiffSource& source, std::FILE* out);

// The whole conversion between two named files: 51 and 52 for opening and closing
// the input, 43 and 44 for the output, which is replaced only by a complete file and
// created only after the layout has been accepted.
ConversionResult convertTiffFileToZvq(const std::string& input, const std::string& output);

// The conversion of a named input into a stream the caller owns (an in-memory file of
// a program that decodes in its own process), with the same checks and error rows; a
// stream target is written as it is, nothing is created on disk.
ConversionResult convertTiffFileToZvq(const std::string& input, const ZvqTarget& output);
ConversionResult convertTiffFileToZvqStream(const std::string& input, std::FILE* out);

// The same conversion on byte buffers, without files on disk.
int convertTiffBytesToZvq(std::span<const std::uint8_t> tiff, std::vector<std::uint8_t>& zvq);

}  // namespace conv
