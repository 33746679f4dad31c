// SPDX-License-Identifier: LicenseRef-QuorvixLite
// zvq2bmp on arbitrary bytes, in memory. A refusal is the parameters row (47) or the
// short-pixel-block row (45) with nothing written. A conversion gives a 32-bit grey BMP
// of the header's size whose every pixel is the grey level of its ZVQ value under the
// header's scaling; read back by bmp2zvq the grey levels come out unchanged.
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "BmpToZvq.h"
#include "ErrorMessageTable.h"
#include "FuzzCheck.h"
#include "GreyScaling.h"
#include "ZvqHeader.h"
#include "ZvqToBmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bmp;
    const int code = conv::convertZvqBytesToBmp(std::span<const std::uint8_t>(data, size), bmp);
    if (code != 0) {
        FUZZ_CHECK(code == zvq::kZvqReadParameters || code == zvq::kZvqReadImage);
        FUZZ_CHECK(bmp.empty());
        return 0;
    }

    const auto parse = zvq::parseHeader(std::string_view(reinterpret_cast<const char*>(data), size));
    FUZZ_CHECK(parse.ok() && zvq::hasZvqMagic(parse.header));
    const zvq::ZvqHeader& h = parse.header;
    const std::size_t count = static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height);
    FUZZ_CHECK(size >= zvq::kHeaderBytes + 4 * count);
    FUZZ_CHECK(bmp.size() == 54 + 4 * count);
    FUZZ_CHECK(bmp[0] == 'B' && bmp[1] == 'M');
    FUZZ_CHECK(zvq::loadLE32(&bmp[2]) == bmp.size());
    FUZZ_CHECK(zvq::loadLE32(&bmp[10]) == 54 && zvq::loadLE32(&bmp[14]) == 40);
    FUZZ_CHECK(static_cast<std::int32_t>(zvq::loadLE32(&bmp[18])) == h.width);
    FUZZ_CHECK(static_cast<std::int32_t>(zvq::loadLE32(&bmp[22])) == h.height);
    FUZZ_CHECK(zvq::loadLE16(&bmp[28]) == 32 && zvq::loadLE32(&bmp[30]) == 0);

    const conv::GreyScaling scaling(h);
    std::vector<std::int32_t> greys(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t word = zvq::loadLE32(data + zvq::kHeaderBytes + 4 * i);
        const std::uint8_t g = h.isFloat() ? scaling.fromFloat(std::bit_cast<float>(word))
                                           : scaling.fromInt(static_cast<std::int32_t>(word));
        const std::uint8_t* p = &bmp[54 + 4 * i];
        FUZZ_CHECK(p[0] == g && p[1] == g && p[2] == g && p[3] == 0);
        greys[i] = g;
    }

    std::vector<std::uint8_t> back;
    FUZZ_CHECK(conv::convertBmpBytesToZvq(bmp, back) == 0);
    FUZZ_CHECK(back.size() == zvq::kHeaderBytes + 4 * count);
    for (std::size_t i = 0; i < count; ++i)
        FUZZ_CHECK(static_cast<std::int32_t>(zvq::loadLE32(&back[zvq::kHeaderBytes + 4 * i])) == greys[i]);
    return 0;
}
