// pgm2zvq: converts a binary (P5) or plain (P2) PGM file into a ZVQ file.
#include "ConverterProtocol.h"
#include "PgmToZvq.h"

int main(int argc, char** argv) {
    return conv::runConverter(argc, argv, conv::kInputToZvqProtocol, &conv::convertPgmFileToZvq);
}
