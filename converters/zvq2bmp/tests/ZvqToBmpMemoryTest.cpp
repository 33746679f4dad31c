// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The in-memory entry point converts byte buffers exactly as the program converts files.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ConverterTestSupport.h"
#include "ErrorMessageTable.h"
#include "ZvqToBmp.h"

// Runs convertZvqBytesToBmp on small 3 x 2 images and compares the sizes, pixels and error codes
// that come back, with no files on disk.
TEST(ZvqToBmpMemory, ConvertsBuffersLikeFiles) {
    const auto zvq = convtest::makeZvq("ZVQ V000\r 32\r 3\r 2\r 0\r 1000\r", {0, 4, 500, 1000, 999, 3});
    std::vector<std::uint8_t> bmp;
    ASSERT_EQ(conv::convertZvqBytesToBmp(zvq, bmp), 0);
    ASSERT_EQ(bmp.size(), 54u + 24u);
    EXPECT_EQ(convtest::le32(bmp, 2), 78u);
    EXPECT_EQ(convtest::le32(bmp, 34), 24u);
    std::vector<std::uint8_t> pixels(bmp.begin() + 54, bmp.end());
    // The range 0..1000 spreads over 0..255 and the fraction is dropped: 4 gives 1.02 and so 1,
    // 500 gives 127.5 and so 127, 999 gives 254.7 and so 254.
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 1, 1, 0, 127, 127, 127, 0,
                                                 255, 255, 255, 0, 254, 254, 254, 0, 0, 0, 0, 0}));
}

TEST(ZvqToBmpMemory, RefusesBadBuffersWithTheirCodes) {
    const auto zvq = convtest::makeZvq("ZVQ V000\r 8\r 3\r 2\r 0\r 9\r", {0, 1, 2, 3, 4, 9});
    struct Case {
        std::vector<std::uint8_t> bytes;
        int code;
    };
    const Case cases[] = {
        {{}, zvq::kZvqReadParameters},
        {convtest::makeZvq("ZVQ V000\r 8\r 0\r 2\r 0\r 9\r", {}), zvq::kZvqReadParameters},
        {std::vector<std::uint8_t>(zvq.begin(), zvq.end() - 1), zvq::kZvqReadImage},
    };
    for (const Case& c : cases) {
        // The buffer starts with old bytes, so the check for empty shows that a refused input
        // clears them.
        std::vector<std::uint8_t> bmp{1, 2, 3};
        EXPECT_EQ(conv::convertZvqBytesToBmp(c.bytes, bmp), c.code);
        EXPECT_TRUE(bmp.empty());
    }
}
