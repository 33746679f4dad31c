// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BmpHeaders.h"

namespace {

// The values have distinct bytes where order matters, and negative numbers in signed fields, so a
// swapped byte or lost sign shows up. Packing again after unpacking compares all fields at once.
TEST(BmpHeaders, EveryFieldSurvivesPackAndUnpackLittleEndian) {
    bmp::FileHeader file{0x4D42, 0x01020304, 0x0506, 0x0708, 0x090A0B0C};
    bmp::InfoHeader info{124, -3, 70000, 1, 24, bmp::kBitFields, 0xA1B2C3D4, -2835, 2835, 7, 9};
    const auto fileBytes = bmp::pack(file);
    const auto infoBytes = bmp::pack(info);
    EXPECT_EQ(fileBytes[0], 'B');
    EXPECT_EQ(fileBytes[1], 'M');
    EXPECT_EQ(fileBytes[2], 0x04);  // least significant byte first
    EXPECT_EQ(fileBytes[5], 0x01);
    EXPECT_EQ(infoBytes[4], 0xFD);  // -3 in two's complement
    EXPECT_EQ(bmp::pack(bmp::unpackFileHeader(fileBytes.data())), fileBytes);
    EXPECT_EQ(bmp::pack(bmp::unpackInfoHeader(infoBytes.data())), infoBytes);
    EXPECT_EQ(bmp::unpackInfoHeader(infoBytes.data()).width, -3);
    EXPECT_EQ(bmp::unpackInfoHeader(infoBytes.data()).imageSize, 0xA1B2C3D4u);
}

// Joins both headers into the 54 contiguous bytes that pictureSizeOfOwnLayout expects. The product
// is computed in 32-bit int, so the sizes passed in must stay small.
std::vector<unsigned char> pictureHeaders(std::int32_t width, std::int32_t height) {
    const auto imageBytes = static_cast<std::uint32_t>(4 * width * height);
    const auto file = bmp::pack(bmp::pictureFileHeader(imageBytes));
    const auto info = bmp::pack(bmp::pictureInfoHeader(width, height, imageBytes));
    std::vector<unsigned char> bytes(file.begin(), file.end());
    bytes.insert(bytes.end(), info.begin(), info.end());
    return bytes;
}

// Starts from headers that are accepted, then changes one thing at a time, so each refusal has a
// single cause.
TEST(BmpHeaders, OnlyTheOwnPictureLayoutOfTheRightLengthIsRecognised) {
    const auto own = pictureHeaders(5, 3);
    const std::uint64_t length = 54 + 4 * 5 * 3;
    const auto size = bmp::pictureSizeOfOwnLayout(own.data(), length);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, 5);
    EXPECT_EQ(size->height, 3);

    struct Case {
        const char* what;
        std::size_t offset;
        unsigned char value;
        std::uint64_t length;
    };
    // Offsets count from the start of the file header, so info header fields lie 14 further on: 28
    // is bitCount (14 + 14) and 30 is compression (14 + 16). Offset 25 is the top byte of height,
    // where 0xFF turns 3 into a negative number. The two length cases write the 'B' already there
    // and leave the headers intact.
    const Case cases[] = {
        {"file one byte short", 0, 'B', length - 1},
        {"file one byte long", 0, 'B', length + 1},
        {"no BM signature", 1, 'X', length},
        {"24 bits per pixel", 28, 24, length},
        {"compressed", 30, 1, length},
        {"another pixel offset", 10, 55, length},
        {"another info header size", 14, 108, length},
        {"top-down rows", 25, 0xFF, length},
    };
    for (const Case& c : cases) {
        auto bytes = own;
        bytes[c.offset] = c.value;
        EXPECT_FALSE(bmp::pictureSizeOfOwnLayout(bytes.data(), c.length).has_value()) << c.what;
    }
}

}  // namespace
