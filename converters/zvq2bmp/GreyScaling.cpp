// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "GreyScaling.h"

#include <cmath>

namespace conv {

GreyScaling::GreyScaling(const zvq::ZvqHeader& header) {
    if (header.isFloat()) {
        // Offset and divisor are single-precision values, as the header's extremes are.
        const float offset = header.floatMin < 0.0f ? -header.floatMin : 0.0f;
        const float sum = offset + header.floatMax;
        floatOffset_ = offset;
        if (sum > 255.0f) {
            floatScale_ = 255.0;
            // Extremes near the float limit overflow a single-precision sum.
            floatDivisor_ = std::isfinite(sum) ? static_cast<double>(sum)
                                               : static_cast<double>(offset) + header.floatMax;
        }
    } else {
        const std::int64_t offset = header.intMin < 0 ? -static_cast<std::int64_t>(header.intMin) : 0;
        const std::int64_t sum = offset + header.intMax;
        intOffset_ = offset;
        if (sum > 255) {
            intScale_ = 255;
            intDivisor_ = sum;
        }
    }
}

std::uint8_t GreyScaling::fromInt(std::int32_t value) const {
    // |offset + v| < 2^33 and scale <= 255: the product stays far inside 64 bits.
    const std::int64_t grey = (intOffset_ + value) * intScale_ / intDivisor_;
    if (grey < 0) return 0;
    if (grey > 255) return 255;
    return static_cast<std::uint8_t>(grey);
}

std::uint8_t GreyScaling::fromFloat(float value) const {
    const double grey = (floatOffset_ + static_cast<double>(value)) * floatScale_ / floatDivisor_;
    if (!(grey >= 0.0)) return 0;  // negative or NaN
    if (grey >= 255.0) return 255;
    return static_cast<std::uint8_t>(grey);  // truncates toward zero
}

}  // namespace conv
