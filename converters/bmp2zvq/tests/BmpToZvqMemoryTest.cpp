// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The in-memory entry point converts byte buffers exactly as the program converts files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BmpToZvq.h"
#include "ConverterTestSupport.h"
#include "ErrorMessageTable.h"

using convtest::Bgr;

// Builds small BMP images in memory, runs them through convertBmpBytesToZvq, and compares the
// complete output for good input, or the error code and an emptied output for truncated input.
TEST(BmpToZvqMemory, ConvertsBuffersLikeFiles) {
    const auto bmp = convtest::makeBmp(3, 2, 24, [](int x, int y) {
        auto v = static_cast<std::uint8_t>(10 * x + 100 * y + 5);
        return Bgr{v, v, v};
    });
    std::vector<std::uint8_t> expected(256, 0);
    // Type 8, width 3, height 2, then the grey range 5 to 125; the zeros already in expected pad
    // this text to 256 bytes.
    const std::string header = "ZVQ V000\r 8\r 3\r 2\r 5\r 125\r";
    std::copy(header.begin(), header.end(), expected.begin());
    for (int grey : {5, 15, 25, 105, 115, 125})
        for (int byte = 0; byte < 4; ++byte) expected.push_back(byte == 0 ? static_cast<std::uint8_t>(grey) : 0);

    std::vector<std::uint8_t> zvq;
    EXPECT_EQ(conv::convertBmpBytesToZvq(bmp, zvq), 0);
    EXPECT_EQ(zvq, expected);
}

TEST(BmpToZvqMemory, RefusesBadBuffersWithTheirCodes) {
    const auto bmp = convtest::makeBmp(3, 2, 32, [](int, int) { return Bgr{1, 2, 3}; });
    struct Case {
        std::vector<std::uint8_t> bytes;
        int code;
    };
    // Cut at 40 bytes, the buffer holds the 14-byte file header but only 26 of the info header's
    // 40 bytes.
    const Case cases[] = {
        {{}, zvq::kBmpReadFileHeader},
        {std::vector<std::uint8_t>(bmp.begin(), bmp.begin() + 40), zvq::kBmpReadInfoHeader},
        {std::vector<std::uint8_t>(bmp.begin(), bmp.end() - 1), zvq::kBmpReadImage},
    };
    for (const Case& c : cases) {
        // Starts non-empty, so the emptiness check proves that a refusal clears old contents.
        std::vector<std::uint8_t> zvq{1, 2, 3};
        EXPECT_EQ(conv::convertBmpBytesToZvq(c.bytes, zvq), c.code);
        EXPECT_TRUE(zvq.empty());
    }
}
