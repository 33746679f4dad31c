#include "FitsLayout.h"

#include <fitsio.h>

#include <algorithm>
#include <cstdint>

namespace conv {

int chooseFitsImageType(const ZvqImage& image) {
    if (image.header.isFloat()) return FLOAT_IMG;
    // A header that understates the data must not make a value wrap or clip.
    std::int32_t lo = std::min(image.header.intMin, image.header.intMax);
    std::int32_t hi = std::max(image.header.intMin, image.header.intMax);
    for (std::int32_t v : image.ints) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (lo >= 0 && hi <= 255) return BYTE_IMG;
    if (lo >= -32768 && hi <= 32767) return SHORT_IMG;
    if (lo >= 0 && hi <= 65535) return USHORT_IMG;
    return LONG_IMG;
}

}  // namespace conv
