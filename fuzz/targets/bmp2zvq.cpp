// SPDX-License-Identifier: LicenseRef-QuorvixLite
// bmp2zvq on arbitrary bytes, in memory: a refusal must be one of the input-header or
// pixel-data rows, and a conversion must give a well-formed ZVQ whose header holds the
// true extremes of its values. The ZVQ then goes through zvq2bmp and back through
// bmp2zvq, which must give the very same bytes (grey pixels survive both ways).
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "BmpToZvq.h"
#include "ErrorMessageTable.h"
#include "FuzzCheck.h"
#include "ZvqHeader.h"
#include "ZvqToBmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> zvqBytes;
    const int code = conv::convertBmpBytesToZvq(std::span<const std::uint8_t>(data, size), zvqBytes);
    if (code != 0) {
        FUZZ_CHECK(code == zvq::kBmpReadFileHeader || code == zvq::kBmpReadInfoHeader || code == zvq::kBmpReadImage ||
                   code == zvq::kImageTooLarge);
        // Refused while the headers were checked: nothing has been written.
        FUZZ_CHECK(zvqBytes.empty());
        return 0;
    }

    const auto parse =
        zvq::parseHeader(std::string_view(reinterpret_cast<const char*>(zvqBytes.data()), zvqBytes.size()));
    FUZZ_CHECK(parse.ok());
    const zvq::ZvqHeader& h = parse.header;
    FUZZ_CHECK(h.magic == zvq::kMagic);
    FUZZ_CHECK(h.dataType == 8);
    FUZZ_CHECK(h.width == static_cast<std::int32_t>(zvq::loadLE32(data + 18)));
    FUZZ_CHECK(h.height == static_cast<std::int32_t>(zvq::loadLE32(data + 22)));
    FUZZ_CHECK(zvqBytes.size() == zvq::fileBytes(h.width, h.height));

    // Values 0..255 and the header's extremes are the values' true extremes.
    const std::size_t count = static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height);
    std::int32_t lo = 255, hi = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto v = static_cast<std::int32_t>(zvq::loadLE32(&zvqBytes[zvq::kHeaderBytes + 4 * i]));
        FUZZ_CHECK(v >= 0 && v <= 255);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    FUZZ_CHECK(h.intMin == lo && h.intMax == hi);
    // The first value is the rounded mean of the first pixel's three colour bytes.
    const std::uint32_t pixelOffset = zvq::loadLE32(data + 10);
    FUZZ_CHECK(zvq::loadLE32(&zvqBytes[zvq::kHeaderBytes]) ==
               conv::greyOf(data[pixelOffset], data[pixelOffset + 1], data[pixelOffset + 2]));
    // The header text is followed by zeros up to the pixel block.
    const std::size_t textEnd = static_cast<std::size_t>(
        std::find(zvqBytes.begin(), zvqBytes.begin() + zvq::kHeaderBytes, 0) - zvqBytes.begin());
    FUZZ_CHECK(std::all_of(zvqBytes.begin() + static_cast<std::ptrdiff_t>(textEnd),
                           zvqBytes.begin() + zvq::kHeaderBytes, [](std::uint8_t b) { return b == 0; }));

    std::vector<std::uint8_t> bmpBytes;
    FUZZ_CHECK(conv::convertZvqBytesToBmp(zvqBytes, bmpBytes) == 0);
    std::vector<std::uint8_t> again;
    FUZZ_CHECK(conv::convertBmpBytesToZvq(bmpBytes, again) == 0);
    FUZZ_CHECK(again == zvqBytes);
    return 0;
}
