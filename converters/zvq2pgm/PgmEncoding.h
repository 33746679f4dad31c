// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// How a ZVQ image becomes a binary (P5) PGM: the choice of maxval and sample
// mapping, the header text and the samples, encoded a band of rows at a time.
#include <cstdint>
#include <functional>
#include <string>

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
// header's minimum..maximum widened by any pixel value outside it (widenedDataRange),
// so a header that understates the data never clips a value.
PgmLayout choosePgmLayout(bool isFloat, const DataRange& range);

// "P5\n<width> <height>\n<maxval>\n"
std::string pgmHeader(const zvq::ZvqHeader& header, const PgmLayout& layout);

// Bytes per row of samples.
std::size_t pgmRowBytes(const zvq::ZvqHeader& header, const PgmLayout& layout);

// The samples after the header, top row first (the ZVQ stores it last), one band of
// rows at a time: write receives each band's bytes and returns 0 or a failure row,
// which ends the run. Returns 0 or the failure row (of the read, of write, or
// noMemoryRow).
int encodePgmSamples(ZvqRowSource& rows, const PgmLayout& layout, int noMemoryRow,
                     const std::function<int(const unsigned char* bytes, std::size_t size)>& write);

// The whole PGM file in memory: header, then the rows top row first. Throws
// std::bad_alloc when memory runs out.
std::string encodePgm(ZvqImage& image);

}  // namespace conv
