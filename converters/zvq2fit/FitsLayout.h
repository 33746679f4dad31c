// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The FITS image type that holds a ZVQ image without loss.
#include "ZvqImageReader.h"

namespace conv {

// Float data: -32. Integer data: the smallest standard type that holds the range
// of the header's minimum..maximum widened by any pixel value outside it: 8 (0..255),
// 16 (-32768..32767), 20 (0..65535, written as 16 bits with BZERO 32768), else 32.
// The codes are CFITSIO's BYTE_IMG, SHORT_IMG, USHORT_IMG, LONG_IMG and FLOAT_IMG.
int chooseFitsImageType(bool isFloat, const DataRange& range);
int chooseFitsImageType(ZvqImage& image);

}  // namespace conv
