// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The table of "nice" tick steps shared by every plot axis.
#include <array>
#include <cstdint>

namespace quorvix {

// Steps at positions 1 ... 23 (index 0 ... 22 here). The smallest step is 2, not 1.
inline constexpr std::array<std::int32_t, 23> kAxisStepTable{
    2,      5,      10,      20,      50,      100,     200,      500,      1000,     2000,     5000,    10000,
    20000,  50000,  100000,  200000,  500000,  1000000, 2000000,  5000000,  10000000, 20000000, 50000000};

// The largest table step not greater than target; 2 when target is below 2.
std::int32_t niceStep(std::int64_t target);

}  // namespace quorvix
