// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// zvq2pgm's conversion: a ZVQ file to a binary PGM file.
#include <string>

#include "ConverterProtocol.h"

namespace conv {

// Reads the ZVQ file input and writes output as P5 PGM. Failure rows: the ZVQ input
// rows 41-49, 32 out of memory, 35 the output cannot be created (or is the input
// itself), 40 writing the header, 38 writing the samples, 36 closing the output.
// A failed run leaves no partial output behind.
ConversionResult convertZvqToPgm(const std::string& input, const std::string& output);

}  // namespace conv
