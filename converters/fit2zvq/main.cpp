// fit2zvq: converts the image of a FITS file into a ZVQ file.
#include "ConverterProtocol.h"
#include "FitsToZvq.h"

int main(int argc, char** argv) {
    return conv::runConverter(argc, argv, conv::kInputToZvqProtocol, &conv::convertFitsFileToZvq);
}
