// SPDX-License-Identifier: LicenseRef-QuorvixLite
// tif2zvq on arbitrary bytes, in memory. A refusal is one of the TIFF rows; a
// conversion gives a well-formed ZVQ file (see ZvqOutputCheck.h) of data type 8 with
// values 0...255, 20 with values 0...65535, or -32.
#include <cstdint>
#include <span>
#include <vector>

#include "ErrorMessageTable.h"
#include "FuzzCheck.h"
#include "TiffToZvq.h"
#include "ZvqOutputCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> zvqBytes;
    const int code = conv::convertTiffBytesToZvq(std::span<const std::uint8_t>(data, size), zvqBytes);
    if (code != 0) {
        FUZZ_CHECK(code == zvq::kTiffReadParameters || code == zvq::kTiffReadImage || code == zvq::kTiffNoMemoryInput ||
                   code == zvq::kTiffNotGreyscale || code == zvq::kImageTooLarge);
        return 0;
    }
    const zvq::ZvqHeader h = fuzzing::checkConvertedZvq(zvqBytes);
    FUZZ_CHECK(h.dataType == 8 || h.dataType == 20 || h.dataType == -32);
    if (h.dataType == 8) FUZZ_CHECK(h.intMin >= 0 && h.intMax <= 255);
    if (h.dataType == 20) FUZZ_CHECK(h.intMin >= 0 && h.intMax <= 65535);
    return 0;
}
