// SPDX-License-Identifier: LicenseRef-QuorvixLite
// fit2zvq: converts the image of a FITS file into a ZVQ file.
#include "ConverterProtocol.h"
#include "FitsToZvq.h"

namespace {
constexpr conv::ProtocolSpec kProtocol =
    conv::inputToZvqProtocol("fit2zvq", "Converts the image of a FITS file into a ZVQ file.");
}  // namespace

int main(int argc, char** argv) {
    return conv::runConverter(argc, argv, kProtocol, &conv::convertFitsFileToZvq);
}
