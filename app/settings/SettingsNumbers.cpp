// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SettingsNumbers.h"

#include <cmath>
#include <limits>

#include "NumberFormat.h"

namespace quorvix {

// Turns settings texts into numbers through parseNumber and returns nothing for a text that does
// not parse, is not finite or is out of range.
std::optional<float> perCentFromText(std::string_view text) {
    const auto number = parseNumber(text);
    if (!number || !std::isfinite(*number)) return std::nullopt;
    const auto value = static_cast<float>(*number);
    if (!(value >= 0.0f && value <= 100.0f)) return std::nullopt;
    return value;
}

std::optional<ThresholdValue> thresholdFromText(std::string_view text, const ImageStore& image) {
    const auto number = parseNumber(text);
    if (!number || !std::isfinite(*number)) return std::nullopt;
    ThresholdValue result;
    if (image.isFloat) {
        // Tested before the cast, because converting a double beyond float's range is undefined.
        if (std::fabs(*number) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
        result.floatValue = static_cast<float>(*number);
        if (!std::isfinite(result.floatValue)) return std::nullopt;
    } else {
        // Rounding precedes the range test: 2147483647.4 becomes 2147483647 and fits, while
        // 2147483647.5 goes to the even 2147483648 and is refused.
        const double rounded = roundHalfEven(*number);
        if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
            rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
            return std::nullopt;
        result.intValue = static_cast<std::int32_t>(rounded);
    }
    return result;
}

}  // namespace quorvix
