#pragma once
// Reading a whole ZVQ file for the converters that start from one: the header is
// checked before anything else happens, and the file must really hold the pixel
// block before a buffer of that size is allocated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ConverterProtocol.h"
#include "ZvqHeader.h"

namespace conv {

// A ZVQ image in memory: the header and the pixels, bottom row first. Only the
// array that matches header.isFloat() is filled.
struct ZvqImage {
    zvq::ZvqHeader header;
    std::vector<std::int32_t> ints;
    std::vector<float> floats;

    std::size_t pixelCount() const {
        return static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height);
    }
};

// 0 when the header is complete, its fields are numbers of their kind, width and
// height are positive and the magic starts "ZVQ V"; otherwise the parameters row (47).
int checkZvqHeader(const zvq::HeaderParse& parse);

// Reads the ZVQ file at path into image. Failure rows: 41 open, 47 header,
// 49 positioning, 45 a pixel block that is missing, short or unreadable,
// noMemoryRow when the pixel array cannot be allocated, 42 close (reported ahead
// of an earlier failure, or as the failure itself after a clean read).
ConversionResult readZvqFile(const std::string& path, int noMemoryRow, ZvqImage& image);

// The same checks and decoding for a whole file held in memory; returns the row (0 on success).
int decodeZvq(std::string_view bytes, int noMemoryRow, ZvqImage& image);

}  // namespace conv
