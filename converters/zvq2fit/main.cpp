// SPDX-License-Identifier: LicenseRef-QuorvixLite
// zvq2fit: converts a ZVQ image file to a FITS file.
#include "ConverterProtocol.h"
#include "ZvqToFits.h"

int main(int argc, char** argv) { return conv::runConverter(argc, argv, conv::kFromZvqProtocol, conv::convertZvqToFits); }
