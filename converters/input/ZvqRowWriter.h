// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The ZVQ side of the input converters (fit2zvq, tif2zvq, pgm2zvq): rows arrive in
// chunks in the source file's own order and go to their place in the pixel block,
// the extremes are gathered on the way, and the header is written last.
//
// Blank float pixels, those without a finite value (NaN, which a reader also gives for
// a FITS BLANK value, or an infinity), are replaced by the smallest finite value of the
// image (0 when it has none), so that the header's minimum and maximum are always numbers.
#include <cstdint>
#include <cstdio>

namespace conv {

// The largest buffer an input converter allocates for one chunk of rows. A row wider
// than this (more than 16,777,216 pixels of 4 bytes) is refused as an image parameter.
inline constexpr std::uint64_t kMaxChunkBytes = std::uint64_t{64} << 20;
// Rows per chunk when they are narrow enough: memory use does not grow with the height.
inline constexpr std::int32_t kChunkRows = 32;

// Rows of one chunk for an image of this width: up to kChunkRows, at least 1.
std::int32_t chunkRowsFor(std::int64_t width, std::int64_t height);
// True when width and height are positive, fit in the ZVQ header's 32-bit fields and
// one row of int32 values fits in kMaxChunkBytes.
bool acceptableSize(std::int64_t width, std::int64_t height);

enum class RowOrder {
    BottomUp,  // the source's first row is the bottom row, like the ZVQ pixel block's
    TopDown,   // the source's first row is the top row
};

class ZvqRowWriter {
public:
    // out: the output opened for reading and writing; the size must be acceptable.
    ZvqRowWriter(std::FILE* out, std::int32_t dataType, std::int32_t width, std::int32_t height, RowOrder order);

    // Writes `rows` whole source rows that start at source row firstRow (0 = the
    // source's first row), width values each. The values may be changed (put into
    // file order). Returns 0 or the error row (46 writing, 50 positioning).
    int writeRows(std::int32_t firstRow, std::int32_t rows, std::int32_t* values);
    int writeRows(std::int32_t firstRow, std::int32_t rows, float* values);

    // After every row: replaces blank float pixels, then writes the header at byte 0.
    // Returns 0 or the error row (45/46 rewriting blanks, 48 header, 50 positioning).
    int finish();

private:
    template <typename T>
    int writeChunk(std::int32_t firstRow, std::int32_t rows, T* values);
    int replaceBlanks(float fill);

    std::FILE* out_;
    std::int32_t dataType_;
    std::int32_t width_;
    std::int32_t height_;
    RowOrder order_;
    bool anyValue_ = false;  // a finite, non-blank value has been seen
    bool anyBlank_ = false;
    std::int32_t intMin_ = 0, intMax_ = 0;
    float floatMin_ = 0.0f, floatMax_ = 0.0f;
};

}  // namespace conv
