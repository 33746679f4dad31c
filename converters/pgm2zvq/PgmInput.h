// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Reading a PGM file: the header of a binary (P5) or plain (P2) greymap, with the
// whitespace and comments the netpbm format allows, then its samples row by row.
#include <cstdint>
#include <cstdio>

namespace conv {

struct PgmLayout {
    bool plain = false;       // P2: decimal samples; P5: binary samples
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t maxval = 0;  // 1..65535; above 255 a binary sample takes two bytes, most significant first

    int bytesPerSample() const { return maxval > 255 ? 2 : 1; }
};

// Reads the header from the start of the file and leaves the file at the first sample.
// Returns 0, or 39 for a header that is not a P2/P5 PGM with a positive size and a
// maxval of 1..65535, or an image too wide for a chunk buffer. A binary raster that the
// file cannot hold is refused with 37 before any buffer is allocated, an image larger
// than the system's image limit with 58.
int readPgmLayout(std::FILE* in, PgmLayout& layout);

// Reads the next `rows` rows of samples into values (rows x width). Returns 0, or 37
// when the file ends early, a plain sample is no number, or a sample exceeds maxval.
int readPgmRows(std::FILE* in, const PgmLayout& layout, std::int32_t rows, unsigned char* scratch,
                std::int32_t* values);

}  // namespace conv
