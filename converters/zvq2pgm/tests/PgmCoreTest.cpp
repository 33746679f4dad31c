// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The in-memory path (decode a ZVQ file held in memory, encode the PGM) that a
// fuzzer drives: same checks and the same bytes as the program.
#include <gtest/gtest.h>

#include <string>

#include "ErrorMessageTable.h"
#include "PgmEncoding.h"
#include "ZvqHeader.h"
#include "ZvqImageReader.h"

namespace {

// Builds ZVQ files as strings, decodes them with decodeZvq and encodes the result with encodePgm,
// checking error codes and exact output bytes. Header text is padded with zero bytes to
// kHeaderBytes, and each pixel follows as a little-endian 32-bit word.
std::string zvqFile(const std::string& header, std::initializer_list<std::int32_t> pixels) {
    std::string bytes = header;
    bytes.resize(zvq::kHeaderBytes, '\0');
    for (std::int32_t v : pixels) {
        unsigned char word[4];
        zvq::storeLE32(word, static_cast<std::uint32_t>(v));
        bytes.append(reinterpret_cast<const char*>(word), 4);
    }
    return bytes;
}

TEST(PgmCore, DecodeChecksLikeTheFileReader) {
    const std::string good = zvqFile(zvq::formatHeader(zvq::HeaderSpelling::ProgramCRCRLF, "8", "3", "2", "1", "6"),
                                     {1, 2, 3, 4, 5, 6});
    struct Case {
        const char* name;
        std::string bytes;
        int code;
    };
    // The huge size has a header that is accepted but no pixels. It must give the read error and
    // not kPgmNoMemoryOutput, so the missing data has to be noticed without first asking for
    // memory for the whole image.
    const Case cases[] = {
        {"whole file", good, 0},
        {"one byte short", good.substr(0, good.size() - 1), zvq::kZvqReadImage},
        {"header only", good.substr(0, 40), zvq::kZvqReadImage},
        {"empty", "", zvq::kZvqReadParameters},
        {"zero width", zvqFile(zvq::formatHeader(zvq::HeaderSpelling::ConverterCR, "8", "0", "2", "1", "6"), {}),
         zvq::kZvqReadParameters},
        {"huge size", zvqFile(zvq::formatHeader(zvq::HeaderSpelling::ConverterCR, "-32", "2147483647", "2147483647",
                                                "0", "1"), {}),
         zvq::kZvqReadImage},
    };
    for (const Case& c : cases) {
        // Names the failing case in the test's output.
        SCOPED_TRACE(c.name);
        conv::ZvqImage image;
        EXPECT_EQ(conv::decodeZvq(c.bytes, zvq::kPgmNoMemoryOutput, image), c.code);
    }
}

TEST(PgmCore, EncodesTopRowFirst) {
    conv::ZvqImage image;
    ASSERT_EQ(conv::decodeZvq(zvqFile(zvq::formatHeader(zvq::HeaderSpelling::ConverterCR, "8", "3", "2", "1", "6"),
                                      {1, 2, 3, 4, 5, 6}),
                              zvq::kPgmNoMemoryOutput, image),
              0);
    // The file's second row, 4 5 6, is the top one and comes first. The expected string is built
    // from a C string, so a sample of 0 in it would cut it short.
    EXPECT_EQ(conv::encodePgm(image), std::string("P5\n3 2\n255\n\x04\x05\x06\x01\x02\x03"));
}

}  // namespace
