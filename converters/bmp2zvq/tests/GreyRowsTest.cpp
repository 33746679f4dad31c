// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "BmpToZvq.h"
#include "GreyRows.h"

namespace conv {
namespace {

// Every pixel of rows of many widths (the fast path takes 16 pixels a step, the rest
// goes one by one) against the grey formula, with every byte sum 0...765 present, and
// the range widened from a start that lies inside it.
TEST(GreyRows, EveryPixelMatchesTheFormulaForBothPixelSizes) {
    std::mt19937 random(7);
    for (const unsigned bytesPerPixel : {3u, 4u}) {
        for (const std::int32_t width : {0, 1, 15, 16, 17, 31, 33, 48, 255, 766}) {
            std::vector<std::uint8_t> in(bytesPerPixel * static_cast<std::size_t>(width));
            for (std::int32_t x = 0; x < width; ++x) {
                std::uint8_t* p = &in[bytesPerPixel * static_cast<std::size_t>(x)];
                if (width == 766) {  // sums 0, 1, ..., 765 in order
                    const int sum = x;
                    p[0] = static_cast<std::uint8_t>(std::min(sum, 255));
                    p[1] = static_cast<std::uint8_t>(std::min(std::max(sum - 255, 0), 255));
                    p[2] = static_cast<std::uint8_t>(std::max(sum - 510, 0));
                } else {
                    for (unsigned b = 0; b < 3; ++b) p[b] = static_cast<std::uint8_t>(random());
                }
                if (bytesPerPixel == 4) p[3] = 0xEE;  // ignored
            }
            std::vector<std::uint8_t> out(4 * static_cast<std::size_t>(width), 0xAA);
            std::uint8_t lo = 128, hi = 128;
            (bytesPerPixel == 3 ? greyRow3 : greyRow4)(in.data(), out.data(), width, lo, hi);

            std::uint8_t expectLo = 128, expectHi = 128;
            for (std::int32_t x = 0; x < width; ++x) {
                const std::uint8_t* p = &in[bytesPerPixel * static_cast<std::size_t>(x)];
                const std::uint8_t grey = greyOf(p[0], p[1], p[2]);
                expectLo = std::min(expectLo, grey);
                expectHi = std::max(expectHi, grey);
                const std::uint8_t* word = &out[4 * static_cast<std::size_t>(x)];
                ASSERT_EQ(word[0], grey) << bytesPerPixel << " bytes, width " << width << ", x " << x;
                ASSERT_EQ(word[1] | word[2] | word[3], 0) << bytesPerPixel << " bytes, width " << width << ", x " << x;
            }
            EXPECT_EQ(lo, expectLo) << bytesPerPixel << " bytes, width " << width;
            EXPECT_EQ(hi, expectHi) << bytesPerPixel << " bytes, width " << width;
        }
    }
}

}  // namespace
}  // namespace conv
