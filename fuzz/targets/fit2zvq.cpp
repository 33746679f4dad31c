// SPDX-License-Identifier: LicenseRef-QuorvixLite
// fit2zvq's reading on arbitrary bytes, with the FITS file in memory. A refusal is one
// of the input rows; a conversion gives a well-formed ZVQ file (see ZvqOutputCheck.h)
// of one of the FITS data types, with every value finite.
#include <cstdint>
#include <span>
#include <vector>

#include "ErrorMessageTable.h"
#include "FitsToZvq.h"
#include "FuzzCheck.h"
#include "ZvqOutputCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> zvqBytes;
    const int code = conv::convertFitsBytesToZvq(std::span<const std::uint8_t>(data, size), zvqBytes);
    if (code != 0) {
        FUZZ_CHECK(code == zvq::kFitsOpenInput || code == zvq::kFitsCloseInput || code == zvq::kFitsNoMemoryInput ||
                   code == zvq::kFitsReadImage || code == zvq::kFitsReadHduType || code == zvq::kFitsNoImage ||
                   code == zvq::kFitsReadParameters || code == zvq::kFitsWrongDimensions ||
                   code == zvq::kFitsValuesBeyond32Bits || code == zvq::kImageTooLarge);
        return 0;
    }
    const zvq::ZvqHeader h = fuzzing::checkConvertedZvq(zvqBytes);
    const int type = h.dataType;
    FUZZ_CHECK(type == 8 || type == 10 || type == 16 || type == 20 || type == 32 || type == 40 || type == 64 ||
               type == -32 || type == -64);
    return 0;
}
