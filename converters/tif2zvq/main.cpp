// SPDX-License-Identifier: LicenseRef-QuorvixLite
// tif2zvq: converts the first page of a greyscale TIFF file into a ZVQ file.
#include "ConverterProtocol.h"
#include "TiffToZvq.h"

namespace {
constexpr conv::ProtocolSpec kProtocol =
    conv::inputToZvqProtocol("tif2zvq", "Converts the first page of a greyscale TIFF file into a ZVQ file.");
}  // namespace

int main(int argc, char** argv) {
    return conv::runConverter(argc, argv, kProtocol, &conv::convertTiffFileToZvq);
}
