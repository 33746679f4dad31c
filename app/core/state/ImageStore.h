// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The one open image: size, data type, header extremes, pixels and derived texts.
#include <cstdint>
#include <string>
#include <vector>

#include "ImageLimits.h"
#include "PixelVector.h"

namespace quorvix {

inline constexpr std::int32_t kMaxImageWidth = zvq::kMaxImageWidth;
inline constexpr std::int32_t kMaxImageHeight = zvq::kMaxImageHeight;

struct ImageStore {
    std::int32_t width = kMaxImageWidth;    // placeholder while no image is open
    std::int32_t height = kMaxImageHeight;
    std::int16_t dataType = 8;
    bool isFloat = false;
    std::int32_t intMin = 0, intMax = 0;
    float floatMin = 0.0f, floatMax = 0.0f;
    // Sized per image (never above 6144 x 4096); only the array of the image's kind is
    // filled. Element (Y - 1) * width + (X - 1), Y = 1 the bottom row.
    PixelVector<std::int32_t> intPixels;
    PixelVector<float> floatPixels;
    // The storage the next open reads into, so that the current image stays whole until
    // the new one is in; the two are then swapped. Its contents mean nothing.
    PixelVector<std::int32_t> spareIntPixels;
    PixelVector<float> spareFloatPixels;
    bool minMaxDiffer = false;
    std::string headerMagic;
    std::string dataTypeName;
    std::string valueFormat;
    std::string minText, maxText;

    std::size_t pixelCount() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
};

}  // namespace quorvix
