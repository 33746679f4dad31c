#pragma once
// How a ZVQ image becomes a binary (P5) PGM: the choice of maxval and sample
// mapping, the header text and the samples of one row.
#include <cstdint>
#include <string>
#include <vector>

#include "ZvqImageReader.h"

namespace conv {

struct PgmLayout {
    int maxval = 255;     // 255: one byte per sample; 65535: two bytes, most significant first
    bool scaled = false;  // values mapped linearly from lo..hi onto 0..65535
    double lo = 0.0;
    double hi = 0.0;
};

// Integer data whose values all lie in 0..255 are written as they are with maxval 255,
// those in 0..65535 with maxval 65535; anything else (negative or larger integers,
// float data) is scaled from its minimum..maximum onto 0..65535. The range is the
// header's minimum..maximum widened by any pixel value outside it, so a header that
// understates the data never clips a value.
PgmLayout choosePgmLayout(const ZvqImage& image);

// "P5\n<width> <height>\n<maxval>\n"
std::string pgmHeader(const ZvqImage& image, const PgmLayout& layout);

// Bytes per row of samples.
std::size_t pgmRowBytes(const ZvqImage& image, const PgmLayout& layout);

// The samples of ZVQ row zvqRow (0 = bottom) into out, which holds pgmRowBytes bytes.
void encodePgmRow(const ZvqImage& image, const PgmLayout& layout, std::int32_t zvqRow, unsigned char* out);

// The whole PGM file in memory: header, then the rows top row first.
std::string encodePgm(const ZvqImage& image);

}  // namespace conv
