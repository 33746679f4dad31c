// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Fast nearest-integer rounding with ties to the even neighbour, for the per-pixel
// loops. Adding and subtracting 1.5 * 2^52 (or 1.5 * 2^23 in single precision) makes
// the hardware drop the fraction under the default rounding mode, which is
// ties-to-even, so the result equals roundHalfEven exactly while staying branch-free
// and vectorisable. Valid for |x| < 2^51 (double) and |x| < 2^22 (float); callers
// clamp to a small range first. Needs strict IEEE arithmetic (no -ffast-math).
namespace quorvix {

inline double nearestEvenSmall(double x) {
    constexpr double kShift = 6755399441055744.0;  // 1.5 * 2^52
    return (x + kShift) - kShift;
}

inline float nearestEvenSmall(float x) {
    constexpr float kShift = 12582912.0f;  // 1.5 * 2^23
    return (x + kShift) - kShift;
}

// Limits x to [0, high]; a NaN becomes 0.
inline double clampToBins(double x, double high) {
    x = x > 0.0 ? x : 0.0;
    return x < high ? x : high;
}
inline float clampToBins(float x, float high) {
    x = x > 0.0f ? x : 0.0f;
    return x < high ? x : high;
}

}  // namespace quorvix
