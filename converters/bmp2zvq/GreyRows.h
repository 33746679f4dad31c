// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The inner loop of bmp2zvq: one row of 3- or 4-byte BMP pixels to int32 grey levels.
#include <cstdint>

namespace conv {

// Writes the grey level of each of `width` pixels (first three bytes of each; a fourth
// is ignored) as a little-endian int32 to out, and widens [lo, hi] to hold them.
void greyRow3(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, std::uint8_t& lo, std::uint8_t& hi);
void greyRow4(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, std::uint8_t& lo, std::uint8_t& hi);

}  // namespace conv
