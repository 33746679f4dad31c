// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// How zvq2bmp turns a ZVQ value into a grey level 0..255, from the header's data
// type, minimum and maximum.
//
// offset = -minimum when the minimum is negative, else 0. When offset + maximum
// exceeds 255 the values are scaled by 255 / (offset + maximum), otherwise they are
// copied with the offset only. A positive minimum is not subtracted. Results are
// clamped to 0..255 rather than wrapped, so a value outside the header's
// minimum..maximum shows as black or white, and NaN as black.
#include <cstdint>

#include "ZvqHeader.h"

namespace conv {

class GreyScaling {
public:
    explicit GreyScaling(const zvq::ZvqHeader& header);

    // ((offset + v) x scale) / divisor, truncated toward zero. Integers are computed
    // exactly in 64 bits, so data beyond 32-bit products still scale correctly.
    std::uint8_t fromInt(std::int32_t value) const;
    // (offset + v) x scale / divisor in double precision, truncated toward zero.
    std::uint8_t fromFloat(float value) const;

private:
    std::int64_t intOffset_ = 0;
    std::int64_t intScale_ = 1;
    std::int64_t intDivisor_ = 1;
    double floatOffset_ = 0.0;
    double floatScale_ = 1.0;
    double floatDivisor_ = 1.0;
};

}  // namespace conv
