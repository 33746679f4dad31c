// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Conversions of typed numbers to the single-precision and 32-bit values they are
// compared as, defined for every double (out-of-range values saturate).
#include <cmath>
#include <cstdint>
#include <limits>

namespace quorvix::detail {

inline float toSingle(double value) {
    constexpr double largest = std::numeric_limits<float>::max();
    if (value > largest) return std::numeric_limits<float>::infinity();
    if (value < -largest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// value must already be a whole number; out-of-range values take the nearest int32.
inline std::int32_t toInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (value >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

}  // namespace quorvix::detail
