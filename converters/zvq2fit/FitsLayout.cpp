// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "FitsLayout.h"

#include <fitsio.h>

namespace conv {

int chooseFitsImageType(bool isFloat, const DataRange& range) {
    if (isFloat) return FLOAT_IMG;
    // A header that understates the data must not make a value wrap or clip.
    if (range.lo >= 0 && range.hi <= 255) return BYTE_IMG;
    if (range.lo >= -32768 && range.hi <= 32767) return SHORT_IMG;
    if (range.lo >= 0 && range.hi <= 65535) return USHORT_IMG;
    return LONG_IMG;
}

int chooseFitsImageType(ZvqImage& image) {
    ImageRows rows(image);
    DataRange range;
    widenedDataRange(rows, range);
    return chooseFitsImageType(image.header.isFloat(), range);
}

}  // namespace conv
