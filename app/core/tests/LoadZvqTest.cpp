// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Reading the temporary ZVQ file into the image store, with hand-made files for the
// cases no converter produces: float data, damaged headers, short pixel blocks.
#include <gtest/gtest.h>

#include "CoreTestFixture.h"
#include "CoreMessages.h"
#include "OpenImage.h"
#include "TestImages.h"
#include "ZvqHeader.h"

namespace quorvix::testing {
namespace {

// Feeds loadZvqFile temporary files that are built in memory, and checks the image store, the
// reported message and the fate of the file. The loader consumes its input: the file is gone after
// a successful load and after a failed one, so a test writes it anew before each call. A failed
// load must not touch the current image, which loadPrevious and expectPreviousIntact check as a
// pair. Integer pixels alternate between the current block and a spare one, and this is what lets
// a broken read leave the visible image alone.
class LoadZvqTest : public CoreTest {
protected:
    std::string zvq() const { return (tmp / "Tmp.zvq").string(); }
    // A previous image that every failure must leave exactly as it was.
    void loadPrevious() {
        // With x from 1 to 3 and y from 1 to 2 the pixels are 11, 21, 31, 12, 22, 32: x runs
        // fastest and row 1 comes first. expectPreviousIntact repeats these numbers and the type
        // 16, so the two must be changed together.
        loadIntImage(*session, 3, 2, [](int x, int y) { return x * 10 + y; }, 16);
        session->image.headerMagic = "ZVQ V000";
    }
    void expectPreviousIntact() {
        const ImageStore& img = session->image;
        EXPECT_EQ(img.width, 3);
        EXPECT_EQ(img.height, 2);
        EXPECT_EQ(img.dataType, 16);
        EXPECT_FALSE(img.isFloat);
        EXPECT_EQ(img.intMin, 11);
        EXPECT_EQ(img.intMax, 32);
        EXPECT_EQ(img.intPixels, (std::vector<std::int32_t>{11, 21, 31, 12, 22, 32}));
    }
};

TEST_F(LoadZvqTest, BothHeaderSpellingsLoad) {
    // The extremes of these pixels are the ones given to the header below, where the maximum is
    // written as 2.5E+03 and must be read as 2500.
    const std::vector<float> pixels{-0.5f, 1.0f, 2500.0f, 3.0f};
    for (auto spelling : {zvq::HeaderSpelling::ConverterCR, zvq::HeaderSpelling::ProgramCRCRLF}) {
        convtest::writeBytes(zvq(), convtest::makeZvqFloat(
                                        zvq::formatHeader(spelling, "-32", "2", "2", "-0.5", "2.5E+03"), pixels));
        ASSERT_TRUE(loadZvqFile(*session, zvq()));
        EXPECT_TRUE(messages().empty());
        // The file is removed by the load, which is why the loop writes it again for the second
        // spelling.
        EXPECT_FALSE(fs::exists(zvq()));
        const ImageStore& img = session->image;
        EXPECT_TRUE(img.isFloat);
        EXPECT_EQ(img.dataType, -32);
        EXPECT_EQ(img.width, 2);
        EXPECT_EQ(img.floatMin, -0.5f);
        EXPECT_EQ(img.floatMax, 2500.0f);
        EXPECT_EQ(img.floatPixels, pixels);
        EXPECT_EQ(img.headerMagic, "ZVQ V000");
        EXPECT_TRUE(img.minMaxDiffer);
        EXPECT_TRUE(session->roiImage.minMaxDiffer);
    }
}

TEST_F(LoadZvqTest, EqualExtremesClearBothFlags) {
    // Set beforehand, so that the false expected below can only come from the load.
    session->roiImage.minMaxDiffer = true;
    convtest::writeBytes(zvq(), convtest::makeZvq(zvq::formatHeader(zvq::HeaderSpelling::ConverterCR, "8", "2",
                                                                    "1", "7", "7"),
                                                  {7, 7}));
    ASSERT_TRUE(loadZvqFile(*session, zvq()));
    EXPECT_FALSE(session->image.minMaxDiffer);
    EXPECT_FALSE(session->roiImage.minMaxDiffer);
}

TEST_F(LoadZvqTest, FailuresKeepThePreviousImageAndRemoveTheFile) {
    // The extremes stay at 0 and 9 in all rows; type and size are passed as text, so that a row
    // can hold something that is no number.
    const auto header = [](const char* type, const char* w, const char* h) {
        return zvq::formatHeader(zvq::HeaderSpelling::ConverterCR, type, w, h, "0", "9");
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;  // empty: no file at all
        std::string_view message;
    };
    // The message shows which check stopped the load. Text that cannot be read, a zero width and
    // the type 40000, which is beyond the int16 limit of 32767, count as an unreadable header. A 2
    // x 2 image with three values passes the header and fails at its pixels. The size limits come
    // before the pixels are read: the 2000000000 x 2000000000 row carries one value, yet is
    // reported as too large and not as short. The 6145 and 4097 rows have complete pixel blocks,
    // so their size is all that is wrong.
    const Case cases[] = {
        {"missing file", {}, msg::kReadInputFile},
        {"short pixel block", convtest::makeZvq(header("8", "2", "2"), {1, 2, 3}), msg::kReadTempZvq},
        {"header only", convtest::makeZvq(header("8", "2", "2"), {}), msg::kReadTempZvq},
        {"text in a number", convtest::makeZvq(header("8", "two", "2"), {1, 2, 3, 4}), msg::kReadInputFile},
        {"truncated header", {'Z', 'V', 'Q', ' ', 'V', '0', '0', '0', '\r', ' ', '8', '\r'}, msg::kReadInputFile},
        {"zero width", convtest::makeZvq(header("8", "0", "2"), {}), msg::kReadInputFile},
        {"type beyond 16 bits", convtest::makeZvq(header("40000", "1", "1"), {1}), msg::kReadInputFile},
        {"too wide", convtest::makeZvq(header("8", "6145", "1"), std::vector<std::int32_t>(6145, 1)),
         msg::kImageTooLarge},
        {"too high", convtest::makeZvq(header("8", "1", "4097"), std::vector<std::int32_t>(4097, 1)),
         msg::kImageTooLarge},
        {"huge size in header only", convtest::makeZvq(header("8", "2000000000", "2000000000"), {1}),
         msg::kImageTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded again for every row, so damage done by one failure cannot show up as the failure
        // of a later row.
        loadPrevious();
        sink.messages.clear();
        // The missing-file row writes nothing, so a leftover from the row before would turn it
        // into a different case.
        fs::remove(zvq());
        if (!c.bytes.empty()) convtest::writeBytes(zvq(), c.bytes);
        EXPECT_FALSE(loadZvqFile(*session, zvq()));
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(c.message)});
        EXPECT_FALSE(fs::exists(zvq()));
        expectPreviousIntact();
    }
}

TEST_F(LoadZvqTest, PixelStorageIsReusedAndTheOtherKindReleased) {
    // The header states 0 and 99 whatever the pixels are, and the loads still succeed, so the
    // extremes are not checked against the data. The pixel list may be shorter than width times
    // height, which is how the failed read below is made.
    const auto writeInt = [&](const char* width, const char* height, const std::vector<std::int32_t>& pixels) {
        convtest::writeBytes(zvq(), convtest::makeZvq(zvq::formatHeader(zvq::HeaderSpelling::ConverterCR, "32", width,
                                                                        height, "0", "99"),
                                                      pixels));
    };
    writeInt("3", "2", {1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(loadZvqFile(*session, zvq()));
    // Remembers where the first image lies, to recognise its block when it comes round again.
    const std::int32_t* first = session->image.intPixels.data();
    writeInt("3", "2", {7, 8, 9, 10, 11, 12});
    ASSERT_TRUE(loadZvqFile(*session, zvq()));
    // Two blocks take turns: the third image goes into the first one's block.
    writeInt("2", "2", {13, 14, 15, 16});
    ASSERT_TRUE(loadZvqFile(*session, zvq()));
    // The third image needs 4 values and the block was made for 6, so it fits without a new
    // allocation and the address stays the same.
    EXPECT_EQ(session->image.intPixels.data(), first);
    EXPECT_EQ(session->image.intPixels, (std::vector<std::int32_t>{13, 14, 15, 16}));

    // A failed read goes into the spare block only; the next image reads cleanly.
    writeInt("3", "2", {1, 2, 3});
    EXPECT_FALSE(loadZvqFile(*session, zvq()));
    EXPECT_EQ(session->image.intPixels, (std::vector<std::int32_t>{13, 14, 15, 16}));
    writeInt("3", "2", {21, 22, 23, 24, 25, 26});
    // The spare block still holds whatever the failed read left in it. All six values are
    // compared, so any remainder would be seen.
    ASSERT_TRUE(loadZvqFile(*session, zvq()));
    EXPECT_EQ(session->image.intPixels, (std::vector<std::int32_t>{21, 22, 23, 24, 25, 26}));

    const std::vector<float> floats{0.5f, 1.5f};
    convtest::writeBytes(zvq(), convtest::makeZvqFloat(
                                    zvq::formatHeader(zvq::HeaderSpelling::ConverterCR, "-32", "2", "1", "0.5", "1.5"),
                                    floats));
    ASSERT_TRUE(loadZvqFile(*session, zvq()));
    EXPECT_EQ(session->image.floatPixels, floats);
    // Capacity is checked because a vector of size 0 can still hold its memory. At the largest
    // size each integer block takes about 100 MB, so both have to be given back when a float image
    // arrives.
    EXPECT_EQ(session->image.intPixels.capacity(), 0u);
    EXPECT_EQ(session->image.spareIntPixels.capacity(), 0u);
}

TEST_F(LoadZvqTest, LargestImageFits) {
    // Written directly: a zero block with the two extremes at its ends.
    const std::size_t count = static_cast<std::size_t>(kMaxImageWidth) * kMaxImageHeight;
    const std::string header = zvq::formatHeader(zvq::HeaderSpelling::ConverterCR, "32", "6144", "4096", "-3", "70000");
    std::vector<std::uint8_t> bytes(zvq::kHeaderBytes + 4 * count, 0);
    std::copy(header.begin(), header.end(), bytes.begin());
    // Going through uint32 stores -3 as its two's complement pattern, which reads back as -3 in a
    // signed pixel.
    zvq::storeLE32(&bytes[zvq::kHeaderBytes], static_cast<std::uint32_t>(-3));
    zvq::storeLE32(&bytes[bytes.size() - 4], 70000);
    convtest::writeBytes(zvq(), bytes);
    ASSERT_TRUE(loadZvqFile(*session, zvq()));
    // The first pixel shows that reading starts right behind the header, the last one that the
    // block was read to its very end.
    EXPECT_EQ(session->image.intPixels.size(), count);
    EXPECT_EQ(session->image.intPixels.front(), -3);
    EXPECT_EQ(session->image.intPixels.back(), 70000);
}

}  // namespace
}  // namespace quorvix::testing
