// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

#include "state/PixelVector.h"

namespace quorvix {
namespace {

// Growing from a small block to one large enough for its own mapping, and back down
// through swaps, keeps every value; releasing either kind of block must not fault.
TEST(PixelVector, KeepsValuesAcrossGrowthPastTheOwnMappingSizeAndSwaps) {
    constexpr std::size_t kLarge = pixel_memory::kOwnMappingBytes / sizeof(std::int32_t) + 1000;
    PixelVector<std::int32_t> pixels(1000);
    std::iota(pixels.begin(), pixels.end(), 0);
    pixels.resize(kLarge);
    std::iota(pixels.begin() + 1000, pixels.end(), 1000);
    pixels.resize(2 * kLarge);  // a second large block, the first one released
    for (std::size_t i = 0; i < kLarge; ++i) ASSERT_EQ(pixels[i], static_cast<std::int32_t>(i));

    PixelVector<std::int32_t> spare(10, 7);
    pixels.swap(spare);
    EXPECT_EQ(pixels.size(), 10u);
    EXPECT_EQ(spare[kLarge - 1], static_cast<std::int32_t>(kLarge - 1));
    PixelVector<std::int32_t>().swap(spare);
    EXPECT_EQ(spare.capacity(), 0u);
}

}  // namespace
}  // namespace quorvix
