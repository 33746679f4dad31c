// tif2zvq: converts the first page of a greyscale TIFF file into a ZVQ file.
#include "ConverterProtocol.h"
#include "TiffToZvq.h"

int main(int argc, char** argv) {
    return conv::runConverter(argc, argv, conv::kInputToZvqProtocol, &conv::convertTiffFileToZvq);
}
