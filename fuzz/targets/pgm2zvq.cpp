// SPDX-License-Identifier: LicenseRef-QuorvixLite
// pgm2zvq on arbitrary bytes, in memory. A refusal is the parameters row (39) or the
// image row (37); a conversion gives a well-formed ZVQ file (see ZvqOutputCheck.h) of
// data type 8 with values 0...255 or 20 with values 0...65535.
#include <cstdint>
#include <span>
#include <vector>

#include "ErrorMessageTable.h"
#include "FuzzCheck.h"
#include "PgmToZvq.h"
#include "ZvqOutputCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> zvqBytes;
    const int code = conv::convertPgmBytesToZvq(std::span<const std::uint8_t>(data, size), zvqBytes);
    if (code != 0) {
        FUZZ_CHECK(code == zvq::kPgmReadParameters || code == zvq::kPgmReadImage || code == zvq::kImageTooLarge);
        return 0;
    }
    const zvq::ZvqHeader h = fuzzing::checkConvertedZvq(zvqBytes);
    FUZZ_CHECK(h.dataType == 8 || h.dataType == 20);
    FUZZ_CHECK(h.intMin >= 0 && h.intMax <= (h.dataType == 8 ? 255 : 65535));
    return 0;
}
