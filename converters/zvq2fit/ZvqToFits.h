// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// zvq2fit's conversion: a ZVQ file to a FITS file with one primary image.
#include <fitsio.h>

#include <string>

#include "ConverterProtocol.h"
#include "ZvqImageReader.h"

namespace conv {

// Reads the ZVQ file input and writes output as FITS: NAXIS1 = width, NAXIS2 = height,
// the ZVQ's first (bottom) row as the FITS first row. Failure rows: the ZVQ input rows
// 41-49, 3 out of memory, 10 the output cannot be created (or is the input itself),
// 11 creating the image, 9 writing it, 6 closing the output. The output name is used
// literally: no part of it is read as a filter, a memory file or an HDU. A failed run
// leaves no partial output behind.
ConversionResult convertZvqToFits(const std::string& input, const std::string& output);

// Creates the primary image in an open, empty FITS file and writes the pixels.
// Returns the failure row (0 on success) and sets fileBytes to the size the file
// has once it is closed. CFITSIO may use the pixel array as scratch space.
int writeFitsImage(fitsfile* file, ZvqRowSource& rows, long long& fileBytes);
int writeFitsImage(fitsfile* file, ZvqImage& image, long long& fileBytes);

}  // namespace conv
