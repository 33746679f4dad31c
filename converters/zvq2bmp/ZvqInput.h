// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Reading and checking the header of the ZVQ file that zvq2bmp converts.
#include <cstdint>
#include <cstdio>

#include "ZvqHeader.h"

namespace conv {

struct ZvqLayout {
    zvq::ZvqHeader header;
    std::uint32_t bmpImageBytes = 0;  // width x 4 x height, the BMP's pixel data
};

// Reads the header from the start of the input: the magic must begin with "ZVQ V",
// the six fields must be numbers of their kind, the width and height positive, and
// the BMP made from it must keep its sizes within 32 bits; otherwise 47. The pixel
// block must be complete in the file (45); a file whose size cannot be found gives 49.
// Leaves the input position unspecified.
int readZvqLayout(std::FILE* in, ZvqLayout& layout);

}  // namespace conv
