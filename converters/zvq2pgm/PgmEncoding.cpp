#include "PgmEncoding.h"

#include <algorithm>
#include <cmath>

namespace conv {
namespace {

struct Extremes {
    double lo;
    double hi;
};

// The header's range widened by every pixel value; non-finite floats are left out.
Extremes effectiveRange(const ZvqImage& image) {
    const zvq::ZvqHeader& h = image.header;
    if (image.header.isFloat()) {
        double lo = std::min(h.floatMin, h.floatMax);
        double hi = std::max(h.floatMin, h.floatMax);
        for (float v : image.floats) {
            if (!std::isfinite(v)) continue;
            lo = std::min(lo, static_cast<double>(v));
            hi = std::max(hi, static_cast<double>(v));
        }
        return {lo, hi};
    }
    std::int32_t lo = std::min(h.intMin, h.intMax);
    std::int32_t hi = std::max(h.intMin, h.intMax);
    for (std::int32_t v : image.ints) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return {static_cast<double>(lo), static_cast<double>(hi)};
}

// A value mapped onto 0..65535, rounded to the nearest sample (ties to even).
// An empty range maps everything to 0; NaN is 0, infinities go to the ends.
std::uint16_t scaledSample(double value, const PgmLayout& layout) {
    if (!(layout.hi > layout.lo) || std::isnan(value)) return 0;
    double t = (value - layout.lo) / (layout.hi - layout.lo) * 65535.0;
    t = std::clamp(t, 0.0, 65535.0);
    return static_cast<std::uint16_t>(std::nearbyint(t));
}

}  // namespace

PgmLayout choosePgmLayout(const ZvqImage& image) {
    const Extremes range = effectiveRange(image);
    PgmLayout layout;
    if (!image.header.isFloat() && range.lo >= 0.0 && range.hi <= 255.0) {
        layout.maxval = 255;
    } else if (!image.header.isFloat() && range.lo >= 0.0 && range.hi <= 65535.0) {
        layout.maxval = 65535;
    } else {
        layout.maxval = 65535;
        layout.scaled = true;
        layout.lo = range.lo;
        layout.hi = range.hi;
    }
    return layout;
}

std::string pgmHeader(const ZvqImage& image, const PgmLayout& layout) {
    return "P5\n" + std::to_string(image.header.width) + " " + std::to_string(image.header.height) + "\n" +
           std::to_string(layout.maxval) + "\n";
}

std::size_t pgmRowBytes(const ZvqImage& image, const PgmLayout& layout) {
    return static_cast<std::size_t>(image.header.width) * (layout.maxval == 255 ? 1u : 2u);
}

void encodePgmRow(const ZvqImage& image, const PgmLayout& layout, std::int32_t zvqRow, unsigned char* out) {
    const std::size_t width = static_cast<std::size_t>(image.header.width);
    const std::size_t first = static_cast<std::size_t>(zvqRow) * width;
    if (layout.maxval == 255) {
        // Only chosen when every value is an integer in 0..255.
        for (std::size_t x = 0; x < width; ++x) out[x] = static_cast<unsigned char>(image.ints[first + x]);
        return;
    }
    for (std::size_t x = 0; x < width; ++x) {
        std::uint16_t sample;
        if (!layout.scaled)
            sample = static_cast<std::uint16_t>(image.ints[first + x]);
        else if (image.header.isFloat())
            sample = scaledSample(image.floats[first + x], layout);
        else
            sample = scaledSample(image.ints[first + x], layout);
        out[2 * x] = static_cast<unsigned char>(sample >> 8);
        out[2 * x + 1] = static_cast<unsigned char>(sample);
    }
}

std::string encodePgm(const ZvqImage& image) {
    const PgmLayout layout = choosePgmLayout(image);
    std::string bytes = pgmHeader(image, layout);
    const std::size_t rowBytes = pgmRowBytes(image, layout);
    const std::size_t start = bytes.size();
    bytes.resize(start + rowBytes * static_cast<std::size_t>(image.header.height));
    // PGM stores the top row first; the ZVQ block stores it last.
    for (std::int32_t row = image.header.height - 1, out = 0; row >= 0; --row, ++out)
        encodePgmRow(image, layout, row,
                     reinterpret_cast<unsigned char*>(bytes.data()) + start + rowBytes * static_cast<std::size_t>(out));
    return bytes;
}

}  // namespace conv
