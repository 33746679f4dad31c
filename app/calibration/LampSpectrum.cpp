// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "LampSpectrum.h"

#include <string>

#include "CalibrationMessages.h"

namespace quorvix {
namespace {

template <typename T>
std::optional<LampSpectrum> meanOfRows(const ImageStore& image, const PixelVector<T>& pixels, const RoiRect& r) {
    if (pixels.size() < image.pixelCount()) return std::nullopt;
    LampSpectrum spectrum;
    spectrum.firstColumn = r.minX;
    spectrum.values.assign(static_cast<std::size_t>(r.maxX - r.minX + 1), 0.0);
    const T first = pixels[static_cast<std::size_t>(r.minY - 1) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(r.minX - 1)];
    bool differ = false;
    for (std::int32_t y = r.minY; y <= r.maxY; ++y) {
        const T* row = pixels.data() + static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(r.minX - 1);
        for (std::size_t i = 0; i < spectrum.values.size(); ++i) {
            spectrum.values[i] += static_cast<double>(row[i]);
            differ = differ || row[i] != first;
        }
    }
    if (!differ) return std::nullopt;
    const double rows = r.maxY - r.minY + 1;
    for (double& v : spectrum.values) v /= rows;
    return spectrum;
}

}  // namespace

Outcome<LampSpectrum> lampSpectrum(const OpenImagePart& open, const RoiState& roi) {
    namespace cm = calibration_messages;
    const ImageStore& image = open.image;
    const RoiRect& r = roi.roi1;
    if (r.minX < 1 || r.minY < 1 || r.minX > r.maxX || r.minY > r.maxY || r.maxX > image.width ||
        r.maxY > image.height) {
        const std::string region = std::to_string(r.minX) + "," + std::to_string(r.minY) + "," +
                                   std::to_string(r.maxX) + "," + std::to_string(r.maxY);
        return Refusal{cm::regionOutsideImage(region, image.width, image.height)};
    }
    std::optional<LampSpectrum> spectrum =
        image.isFloat ? meanOfRows(image, image.floatPixels, r) : meanOfRows(image, image.intPixels, r);
    if (!spectrum) return Refusal{std::string(cm::kAnalysisNotPerformed)};
    return std::move(*spectrum);
}

}  // namespace quorvix
