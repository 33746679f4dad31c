// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// RoI 1 (optionally combined with RoI 2), its 256-bin histogram, and the ROI view.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ImageStore.h"
#include "PixelVector.h"

namespace quorvix {

struct RoiImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    PixelVector<std::int32_t> intPixels;  // grown as needed, never shrunk
    PixelVector<float> floatPixels;
    std::int32_t intMin = 0, intMax = 0;
    float floatMin = 0.0f, floatMax = 0.0f;
    bool minMaxDiffer = false;
    bool upToDate = false;
    // Set by a build that may leave the pixels where they are: RoI 1 spans whole rows
    // of the image store and RoI 2 takes no part, so the ROI image is the store's
    // elements storeOffset ... storeOffset + width * height - 1, read there, and the
    // arrays above hold nothing of it.
    bool inImageStore = false;
    std::size_t storeOffset = 0;
};

// The ROI image's width * height pixels, wherever they are (its own array or the
// image store); only those there when the array holds fewer.
template <typename T>
std::span<const T> roiPixelsIn(const RoiImage& r, const PixelVector<T>& own, const PixelVector<T>& store) {
    if (r.width <= 0 || r.height <= 0) return {};
    const std::size_t count = static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
    const std::size_t first = r.inImageStore ? r.storeOffset : 0;
    const PixelVector<T>& pixels = r.inImageStore ? store : own;
    if (first >= pixels.size()) return {};
    return std::span<const T>(pixels).subspan(first, std::min(count, pixels.size() - first));
}
inline std::span<const std::int32_t> roiIntPixels(const RoiImage& r, const ImageStore& image) {
    return roiPixelsIn(r, r.intPixels, image.intPixels);
}
inline std::span<const float> roiFloatPixels(const RoiImage& r, const ImageStore& image) {
    return roiPixelsIn(r, r.floatPixels, image.floatPixels);
}

struct RoiHistogram {
    std::array<std::int32_t, 256> counts{};
    std::array<float, 256> logCounts{};
    bool upToDate = false;
};

struct RoiView {
    std::string zoomText = "100";
    float baseFactor = 1.0f;
    std::string lowerText;
    std::int32_t lowerInt = 0;
    float lowerFloat = 0.0f;
    std::string upperText;
    std::int32_t upperInt = 0;
    float upperFloat = 0.0f;
    bool invertDisplay = false;
    bool intensityInvertedAtLoad = false;
    bool displayInverted = false;
    PixelVector<std::uint8_t> buffer;  // ROI display buffer, 4 bytes per ROI pixel
};

}  // namespace quorvix
