#include "LampSpectrum.h"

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

std::optional<LampSpectrum> lampSpectrum(const Session& session) {
    const ImageStore& image = session.image;
    const RoiRect& r = session.roi.roi1;
    if (r.minX < 1 || r.minY < 1 || r.minX > r.maxX || r.minY > r.maxY || r.maxX > image.width ||
        r.maxY > image.height)
        return std::nullopt;
    return image.isFloat ? meanOfRows(image, image.floatPixels, r) : meanOfRows(image, image.intPixels, r);
}

}  // namespace quorvix
