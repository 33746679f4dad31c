// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "PgmEncoding.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace conv {
namespace {

// A value mapped onto 0..65535, rounded to the nearest sample (ties to even).
// An empty range maps everything to 0; NaN is 0, infinities go to the ends.
std::uint16_t scaledSample(double value, const PgmLayout& layout) {
    // Written as a negated comparison so that a NaN bound also ends here; equal bounds would
    // divide by zero below.
    if (!(layout.hi > layout.lo) || std::isnan(value)) return 0;
    // With lo -100 and hi 100, the value 0 gives 0.5 x 65535 = 32767.5, which rounds to the even
    // 32768.
    double t = (value - layout.lo) / (layout.hi - layout.lo) * 65535.0;
    // Clamping comes before the cast because converting a double outside the target's range is
    // undefined.
    t = std::clamp(t, 0.0, 65535.0);
    return static_cast<std::uint16_t>(std::nearbyint(t));
}

// The samples of one ZVQ row (row points at its first value) into out.
void encodeRow(std::size_t width, const PgmLayout& layout, const RowBand& row, unsigned char* out) {
    if (layout.maxval == 255) {
        // Only chosen when every value is an integer in 0..255.
        for (std::size_t x = 0; x < width; ++x) out[x] = static_cast<unsigned char>(row.ints[x]);
        return;
    }
    for (std::size_t x = 0; x < width; ++x) {
        std::uint16_t sample;
        // An unscaled layout is chosen only for integers in 0..65535, so ints is set and the cast
        // loses nothing.
        if (!layout.scaled)
            sample = static_cast<std::uint16_t>(row.ints[x]);
        else if (row.floats != nullptr)
            sample = scaledSample(row.floats[x], layout);
        else
            sample = scaledSample(row.ints[x], layout);
        // The sample 1000 is 0x03E8 and goes out as 03 E8, whatever the byte order of the machine.
        out[2 * x] = static_cast<unsigned char>(sample >> 8);
        out[2 * x + 1] = static_cast<unsigned char>(sample);
    }
}

}  // namespace

PgmLayout choosePgmLayout(bool isFloat, const DataRange& range) {
    PgmLayout layout;
    // The first test that holds wins, so the smallest form is taken: 0..255 gives one byte, 0..256
    // gives two, and -1..10 is scaled.
    if (!isFloat && range.lo >= 0.0 && range.hi <= 255.0) {
        layout.maxval = 255;
    } else if (!isFloat && range.lo >= 0.0 && range.hi <= 65535.0) {
        layout.maxval = 65535;
    } else {
        layout.maxval = 65535;
        layout.scaled = true;
        // The bounds are set only here; the unscaled layouts leave them at 0 and encodeRow does
        // not read them.
        layout.lo = range.lo;
        layout.hi = range.hi;
    }
    return layout;
}

std::string pgmHeader(const zvq::ZvqHeader& header, const PgmLayout& layout) {
    return "P5\n" + std::to_string(header.width) + " " + std::to_string(header.height) + "\n" +
           std::to_string(layout.maxval) + "\n";
}

std::size_t pgmRowBytes(const zvq::ZvqHeader& header, const PgmLayout& layout) {
    return static_cast<std::size_t>(header.width) * (layout.maxval == 255 ? 1u : 2u);
}

int encodePgmSamples(ZvqRowSource& rows, const PgmLayout& layout, int noMemoryRow,
                     const std::function<int(const unsigned char* bytes, std::size_t size)>& write) {
    const zvq::ZvqHeader& h = rows.header();
    const std::size_t rowBytes = pgmRowBytes(h, layout);
    const std::size_t width = static_cast<std::size_t>(h.width);
    std::vector<unsigned char> out;
    try {
        // One buffer of bandRows() rows serves all bands, so no band may hold more rows than that.
        out.resize(rowBytes * static_cast<std::size_t>(rows.bandRows()));
    } catch (const std::bad_alloc&) {
        return noMemoryRow;
    }
    // True asks for the bands from the top of the picture down. Together with the row reversal
    // inside each band this turns the whole image over; changing just one of the two would shuffle
    // the rows.
    return forEachBand(rows, true, [&](const RowBand& band, std::int32_t, std::int32_t count) {
        // The band's top row goes first.
        for (std::int32_t k = 0; k < count; ++k) {
            // For a band of 2 rows of width 3, k = 0 starts at value 3 and k = 1 at value 0.
            const std::size_t first = static_cast<std::size_t>(count - 1 - k) * width;
            // The unused pointer stays null, because encodeRow tells floats from integers by it.
            const RowBand row{band.ints ? band.ints + first : nullptr, band.floats ? band.floats + first : nullptr};
            encodeRow(width, layout, row, out.data() + rowBytes * static_cast<std::size_t>(k));
        }
        return write(out.data(), rowBytes * static_cast<std::size_t>(count));
    });
}

std::string encodePgm(ZvqImage& image) {
    ImageRows rows(image);
    DataRange range;
    widenedDataRange(rows, range);
    const PgmLayout layout = choosePgmLayout(image.header.isFloat(), range);
    std::string bytes = pgmHeader(image.header, layout);
    // Reserving the full file size now spares the appends below from regrowing and copying the
    // string.
    bytes.reserve(bytes.size() + pgmRowBytes(image.header, layout) * static_cast<std::size_t>(image.header.height));
    // In memory only a buffer can fail: as everywhere in this function, by bad_alloc.
    constexpr int kNoMemory = -1;
    const int row = encodePgmSamples(rows, layout, kNoMemory, [&](const unsigned char* samples, std::size_t size) {
        bytes.append(reinterpret_cast<const char*>(samples), size);
        return 0;
    });
    if (row != 0) throw std::bad_alloc();
    return bytes;
}

}  // namespace conv
