// SPDX-License-Identifier: LicenseRef-QuorvixLite
// pgm2zvq: converts a binary (P5) or plain (P2) PGM file into a ZVQ file.
#include "ConverterProtocol.h"
#include "PgmToZvq.h"

namespace {
constexpr conv::ProtocolSpec kProtocol =
    conv::inputToZvqProtocol("pgm2zvq", "Converts a binary (P5) or plain (P2) PGM file into a ZVQ file.");
}  // namespace

int main(int argc, char** argv) {
    return conv::runConverter(argc, argv, kProtocol, &conv::convertPgmFileToZvq);
}
