// SPDX-License-Identifier: LicenseRef-QuorvixLite
// zvq2fit's reading and FITS writing on arbitrary bytes, with the FITS file in memory.
// A refusal is the parameters row (47) or the short-pixel-block row (45). An accepted
// image is written as a two-axis primary image of the header's size; reading it back
// gives every value exactly (NaN stays NaN).
#include <fitsio.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "ErrorMessageTable.h"
#include "FitsLayout.h"
#include "FuzzCheck.h"
#include "ZvqImageReader.h"
#include "ZvqToFits.h"

namespace {

bool sameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    conv::ZvqImage image;
    const int code =
        conv::decodeZvq(std::string_view(reinterpret_cast<const char*>(data), size), zvq::kFitsNoMemoryOutput, image);
    if (code != 0) {
        FUZZ_CHECK(code == zvq::kZvqReadParameters || code == zvq::kZvqReadImage);
        return 0;
    }
    // CFITSIO may use the pixel arrays as scratch space.
    const std::vector<std::int32_t> ints = image.ints;
    const std::vector<float> floats = image.floats;

    std::size_t memSize = 2880;
    void* memory = std::malloc(memSize);
    FUZZ_CHECK(memory != nullptr);
    fitsfile* file = nullptr;
    int status = 0;
    FUZZ_CHECK(fits_create_memfile(&file, &memory, &memSize, 2880, std::realloc, &status) == 0);

    long long fileBytes = 0;
    FUZZ_CHECK(conv::writeFitsImage(file, image, fileBytes) == 0);
    FUZZ_CHECK(fileBytes > 0 && fileBytes % 2880 == 0);

    int bitpix = 0, axes = 0;
    long dims[2] = {0, 0};
    FUZZ_CHECK(fits_get_img_param(file, 2, &bitpix, &axes, dims, &status) == 0);
    FUZZ_CHECK(axes == 2 && dims[0] == image.header.width && dims[1] == image.header.height);
    FUZZ_CHECK(bitpix == (image.header.isFloat() ? FLOAT_IMG : (conv::chooseFitsImageType(image) == USHORT_IMG
                                                                     ? SHORT_IMG
                                                                     : conv::chooseFitsImageType(image))));

    const auto count = static_cast<LONGLONG>(image.pixelCount());
    int anyNull = 0;
    if (image.header.isFloat()) {
        std::vector<float> back(floats.size());
        FUZZ_CHECK(fits_read_img(file, TFLOAT, 1, count, nullptr, back.data(), &anyNull, &status) == 0);
        for (std::size_t i = 0; i < back.size(); ++i) FUZZ_CHECK(sameFloat(back[i], floats[i]));
    } else {
        std::vector<int> back(ints.size());
        FUZZ_CHECK(fits_read_img(file, TINT, 1, count, nullptr, back.data(), &anyNull, &status) == 0);
        for (std::size_t i = 0; i < back.size(); ++i) FUZZ_CHECK(back[i] == ints[i]);
    }
    FUZZ_CHECK(fits_close_file(file, &status) == 0);
    std::free(memory);
    return 0;
}
