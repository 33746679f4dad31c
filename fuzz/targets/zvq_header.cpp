// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The ZVQ header reader on arbitrary bytes. A header it accepts has a positive size and
// fields of the data type's kind; written again in either spelling it must read back to
// the same six values, and the text must fit before the pixel block.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "ZvqHeader.h"

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const zvq::HeaderParse parse = zvq::parseHeader(bytes);
    const zvq::ZvqHeader& h = parse.header;
    FUZZ_CHECK(h.magic.size() <= zvq::kMagicMaxChars);
    if (!parse.ok()) return 0;

    FUZZ_CHECK(h.width > 0 && h.height > 0);
    FUZZ_CHECK(zvq::pixelBlockBytes(h.width, h.height).has_value());
    if (h.isFloat()) FUZZ_CHECK(std::isfinite(h.floatMin) && std::isfinite(h.floatMax));

    for (auto spelling : {zvq::HeaderSpelling::ConverterCR, zvq::HeaderSpelling::ProgramCRCRLF}) {
        const std::string text = zvq::formatHeader(spelling, h);
        FUZZ_CHECK(text.size() < zvq::kHeaderBytes);
        const zvq::HeaderParse again = zvq::parseHeader(text);
        FUZZ_CHECK(again.ok());
        const zvq::ZvqHeader& g = again.header;
        FUZZ_CHECK(g.magic == zvq::kMagic);
        FUZZ_CHECK(g.dataType == h.dataType && g.width == h.width && g.height == h.height);
        if (h.isFloat())
            FUZZ_CHECK(sameBits(g.floatMin, h.floatMin) && sameBits(g.floatMax, h.floatMax));
        else
            FUZZ_CHECK(g.intMin == h.intMin && g.intMax == h.intMax);
    }
    return 0;
}
