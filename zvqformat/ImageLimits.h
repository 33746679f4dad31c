// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The largest image the system handles. The program's image store holds at most this
// many columns and rows, and the input converters refuse a larger image from its header,
// before they create any output.
#include <cstdint>

namespace zvq {

inline constexpr std::int32_t kMaxImageWidth = 6144;
inline constexpr std::int32_t kMaxImageHeight = 4096;

constexpr bool withinImageLimits(std::int64_t width, std::int64_t height) {
    return width <= kMaxImageWidth && height <= kMaxImageHeight;
}

}  // namespace zvq
