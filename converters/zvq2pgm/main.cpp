// SPDX-License-Identifier: LicenseRef-QuorvixLite
// zvq2pgm: converts a ZVQ image file to a binary PGM file.
#include "ConverterProtocol.h"
#include "ZvqToPgm.h"

int main(int argc, char** argv) { return conv::runConverter(argc, argv, conv::kFromZvqProtocol, conv::convertZvqToPgm); }
