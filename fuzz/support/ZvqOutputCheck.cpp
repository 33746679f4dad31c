// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ZvqOutputCheck.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>

#include "FuzzCheck.h"

namespace fuzzing {

// Parses the header first, as its type and dimensions steer one pass over the pixel block that
// recomputes the extremes for comparison.
zvq::ZvqHeader checkConvertedZvq(const std::vector<std::uint8_t>& zvq) {
    const auto parse = zvq::parseHeader(std::string_view(reinterpret_cast<const char*>(zvq.data()), zvq.size()));
    FUZZ_CHECK(parse.ok());
    const zvq::ZvqHeader& h = parse.header;
    FUZZ_CHECK(h.magic == zvq::kMagic);
    // The loops index by the header's dimensions unchecked, so the size has to match first.
    FUZZ_CHECK(zvq.size() == zvq::fileBytes(h.width, h.height));
    const std::size_t count = static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height);
    if (h.isFloat()) {
        float lo = 0, hi = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const float v = std::bit_cast<float>(zvq::loadLE32(&zvq[zvq::kHeaderBytes + 4 * i]));
            // Comes before the comparisons because std::min and std::max would silently skip a
            // later NaN.
            FUZZ_CHECK(std::isfinite(v));
            // Seeding from the first value keeps the initial 0 out: 5 and 7 give a minimum of 5.
            lo = i == 0 ? v : std::min(lo, v);
            hi = i == 0 ? v : std::max(hi, v);
        }
        FUZZ_CHECK(h.floatMin == lo && h.floatMax == hi);
    } else {
        std::int32_t lo = 0, hi = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // The signed cast makes 0xFFFFFFFF count as -1, not as the largest value.
            const auto v = static_cast<std::int32_t>(zvq::loadLE32(&zvq[zvq::kHeaderBytes + 4 * i]));
            lo = i == 0 ? v : std::min(lo, v);
            hi = i == 0 ? v : std::max(hi, v);
        }
        FUZZ_CHECK(h.intMin == lo && h.intMax == hi);
    }
    return h;
}

}  // namespace fuzzing
