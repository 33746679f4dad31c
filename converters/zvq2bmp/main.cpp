// SPDX-License-Identifier: LicenseRef-QuorvixLite
// zvq2bmp: converts a ZVQ file into a 32-bit grey BMP file.
#include "ConverterProtocol.h"
#include "ZvqToBmp.h"

int main(int argc, char** argv) {
    return conv::runConverter(argc, argv, conv::kFromZvqProtocol, &conv::convertZvqFileToBmp);
}
