// SPDX-License-Identifier: LicenseRef-QuorvixLite
// bmp2zvq: converts a 24- or 32-bit BMP file into a greyscale ZVQ file.
#include "BmpToZvq.h"
#include "ConverterProtocol.h"

int main(int argc, char** argv) {
    return conv::runConverter(argc, argv, conv::kBmpToZvqProtocol, &conv::convertBmpFileToZvq);
}
