// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Conversions of reals to whole numbers for axis planning and drawing coordinates.
// They saturate instead of overflowing, so extreme or non-finite projection values
// (a float image holding infinities) still give a defined, drawable plan.
#include <cmath>
#include <cstdint>
#include <limits>

#include "NumberFormat.h"

namespace quorvix::plot_rounding {

// Nearest integer, ties to the even neighbour; NaN gives 0, out-of-range values the
// nearest representable bound.
template <typename Int>
Int nearestInt(double value) {
    if (std::isnan(value)) return 0;
    const double r = roundHalfEven(value);
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    // 2^(bits-1) exactly; anything at or above it does not fit.
    constexpr double hiExclusive = -lo;
    if (r < lo) return std::numeric_limits<Int>::min();
    if (r >= hiExclusive) return std::numeric_limits<Int>::max();
    return static_cast<Int>(r);
}

inline std::int32_t nearest32(double value) { return nearestInt<std::int32_t>(value); }
inline std::int64_t nearest64(double value) { return nearestInt<std::int64_t>(value); }

// Largest integer not above value, with the same saturation.
inline std::int64_t floor64(double value) {
    if (std::isnan(value)) return 0;
    return nearestInt<std::int64_t>(std::floor(value));
}

// A drawing coordinate: the nearest integer as a real; NaN becomes 0 and huge values
// are held to a range every painter accepts.
inline double coordinate(double value) {
    constexpr double kLimit = 1.0e9;
    if (std::isnan(value)) return 0.0;
    const double r = roundHalfEven(value);
    return r < -kLimit ? -kLimit : (r > kLimit ? kLimit : r);
}

}  // namespace quorvix::plot_rounding
