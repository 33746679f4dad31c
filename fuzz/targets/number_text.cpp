// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The number texts every reader and window relies on. Any text that parseNumber takes
// gives a finite value; the shortest single-precision text reads back to the very same
// float, the general 15-digit text to the value within its 15 digits, and every pattern
// text reads back as a number. The same checks run on the input's first 8 bytes taken
// as a double, so that NaN, infinities and subnormals reach the text functions too.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "NumberFormat.h"

namespace {

using namespace quorvix;

constexpr std::string_view kPatterns[] = {"##0",      "####0",      "#0.000",     "###0.00",     "###0.0",
                                          "0.0000",   "#####E+#",   "#####E+###", "0.0###E+###", "0.0E+###",
                                          "#######0", "##0.0#",     "#.##",       "0.00E-0"};

void checkTexts(double value) {
    const std::string general = generalNumberText(value);
    const std::string csvDouble = csvDoubleText(value);
    const auto single = static_cast<float>(value);
    const std::string shortest = shortestFloatText(single);
    const std::string csvSingle = csvSingleText(single);
    if (!std::isfinite(value)) {
        FUZZ_CHECK(general == (std::isnan(value) ? "NaN" : value > 0 ? "Inf" : "-Inf"));
        return;
    }
    // Rounded to 15 digits, the largest doubles become 1.79769313486232E+308, which no
    // double holds: those texts alone do not read back.
    const bool roundsBeyondRange = std::fabs(value) > 1.79769313486231e308;
    // A pattern keeps as few as two significant digits: from 1.75E+308 up its text may
    // round to 1.8E+308.
    const bool patternRoundsBeyondRange = std::fabs(value) >= 1.75e308;
    for (const std::string& text : {general, csvDouble}) {
        const auto back = parseNumber(text);
        FUZZ_CHECK(back.has_value() || roundsBeyondRange);
        if (back) FUZZ_CHECK(std::fabs(*back - value) <= std::fabs(value) * 1e-14);
    }
    if (std::isfinite(single)) {
        const auto back = parseNumber(shortest);
        FUZZ_CHECK(back && static_cast<float>(*back) == single);
        const auto csvSingleBack = parseNumber(csvSingle);
        FUZZ_CHECK(csvSingleBack && std::fabs(static_cast<float>(*csvSingleBack) - single) <= std::fabs(single) * 1e-6f);
    }
    for (std::string_view pattern : kPatterns) {
        const std::string text = formatPattern(value, pattern);
        FUZZ_CHECK(parseNumber(text).has_value() || patternRoundsBeyondRange);
    }
    roundHalfEven(value);
    roundHalfAway(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto value = parseNumber(text)) {
        FUZZ_CHECK(std::isfinite(*value));
        checkTexts(*value);
    }
    if (size >= 8) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, data, 8);
        checkTexts(std::bit_cast<double>(bits));
    }
    return 0;
}
