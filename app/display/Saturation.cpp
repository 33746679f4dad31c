// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Saturation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "NumberFormat.h"

namespace quorvix {
namespace {

// Integer pixels are compared with the first integer at or above the level; nothing
// when that lies beyond every int32 value.
std::optional<std::int32_t> firstIntAtOrAbove(double level) {
    // Rounding up keeps the integer test equal to the exact one: for a level of 99.2 the first
    // integer is 100, and a whole number is at least 99.2 exactly when it is at least 100.
    const double first = std::ceil(level);
    if (first > static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    // A level below the int32 range becomes the lowest int32, so every pixel reaches it;
    // converting such a double directly would be undefined.
    return first < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ? std::numeric_limits<std::int32_t>::min()
                                                                                 : static_cast<std::int32_t>(first);
}

// Calls visit(index in the rectangle, image column) for every saturated pixel of a
// rectangle already limited to the image, row by row from the bottom. Integer pixels
// are compared with the first integer at or above the level, float pixels with the
// level as a double.
template <typename Visit>
void forSaturated(const ImageStore& image, double level, const RoiRect& r, Visit visit) {
    const std::size_t w = static_cast<std::size_t>(image.width);
    // Both bounds belong to the rectangle, hence the 1: columns 3 to 5 are 3 pixels. Callers pass
    // a rectangle from rectInImage, so the difference is not negative and the cast cannot wrap.
    const std::size_t rw = static_cast<std::size_t>(r.maxX - r.minX + 1);
    std::size_t index = 0;
    if (image.isFloat) {
        // A pixel array shorter than the stated size gives no visits, which keeps the row pointers
        // below inside the array.
        if (image.floatPixels.size() < image.pixelCount()) return;
        for (std::int32_t y = r.minY; y <= r.maxY; ++y) {
            // Coordinates start at 1 and row 1 is stored first: with w = 100, y = 2 and minX = 3
            // the row pointer stands at element 102.
            const float* row = image.floatPixels.data() + static_cast<std::size_t>(y - 1) * w + (r.minX - 1);
            // index advances for unsaturated pixels too and is not reset per row, so it stays the
            // pixel's position in the rectangle. A NaN pixel fails the comparison and is not
            // visited.
            for (std::size_t i = 0; i < rw; ++i, ++index)
                if (static_cast<double>(row[i]) >= level) visit(index, static_cast<std::int32_t>(r.minX + i));
        }
        return;
    }
    if (image.intPixels.size() < image.pixelCount()) return;
    const auto first = firstIntAtOrAbove(level);
    if (!first) return;  // beyond every pixel
    const std::int32_t threshold = *first;
    for (std::int32_t y = r.minY; y <= r.maxY; ++y) {
        const std::int32_t* row = image.intPixels.data() + static_cast<std::size_t>(y - 1) * w + (r.minX - 1);
        for (std::size_t i = 0; i < rw; ++i, ++index)
            if (row[i] >= threshold) visit(index, static_cast<std::int32_t>(r.minX + i));
    }
}

}  // namespace

std::optional<double> dataTypeLargestValue(std::int32_t dataType) {
    switch (dataType) {
        case 8: return 255.0;
        case 10: return 127.0;
        case 16: return 32767.0;
        case 20: return 65535.0;
        case 32: return 2147483647.0;
        // This value and the next exceed every int32, so in an image held as integer pixels
        // firstIntAtOrAbove returns nothing for them and no pixel counts as saturated.
        case 40: return 4294967295.0;
        case 64: return 9223372036854775807.0;
        default: return std::nullopt;
    }
}

// Counts, column lists and display marks all take their level from here, so they agree on which
// pixels are saturated. The first source present wins; its value is not compared with the others.
SaturationLevel saturationLevel(const ImageStore& image, const SaturationSetting& setting) {
    if (setting.userLevel) return {setting.userLevel, SaturationSource::User, {}};
    if (setting.keyword) return {setting.keyword->value, SaturationSource::Keyword, setting.keyword->name};
    if (const auto largest = dataTypeLargestValue(image.dataType)) return {largest, SaturationSource::DataType, {}};
    // No value and source None: callers take this as "no level", which differs from a level that
    // no pixel reaches.
    return {};
}

std::string saturationLevelText(const SaturationLevel& level) {
    if (!level.value) return "None";
    const std::string value = generalNumberText(*level.value);
    switch (level.source) {
        case SaturationSource::User: return value + " (set)";
        case SaturationSource::Keyword: return value + " (" + level.keywordName + ")";
        case SaturationSource::DataType: return value + " (data type)";
        case SaturationSource::None: break;
    }
    return value;
}

std::optional<RoiRect> rectInImage(const ImageStore& image, const RoiRect& rect) {
    RoiRect r = rect;
    // Limits are compared in 32 bits, because the image size is wider than the 16-bit bounds, and
    // then stored back in 16.
    r.minX = static_cast<std::int16_t>(std::max<std::int32_t>(r.minX, 1));
    r.minY = static_cast<std::int16_t>(std::max<std::int32_t>(r.minY, 1));
    r.maxX = static_cast<std::int16_t>(std::min<std::int32_t>(r.maxX, image.width));
    r.maxY = static_cast<std::int16_t>(std::min<std::int32_t>(r.maxY, image.height));
    // A rectangle wholly outside ends up with crossed bounds: columns 120 to 150 in an image 100
    // wide become 120 to 100. One passed in with its minimum above its maximum is refused here
    // too.
    if (r.minX > r.maxX || r.minY > r.maxY) return std::nullopt;
    return r;
}

RoiRect wholeImage(const ImageStore& image) {
    RoiRect r;
    // The functions in this file read only the four bounds, so RoI 1 is counted and listed whether
    // or not its on flag is set.
    r.on = true;
    r.minX = 1;
    r.minY = 1;
    r.maxX = static_cast<std::int16_t>(image.width);
    r.maxY = static_cast<std::int16_t>(image.height);
    return r;
}

std::int64_t countSaturated(const ImageStore& image, double level, const RoiRect& rect) {
    const auto r = rectInImage(image, rect);
    if (!r) return 0;
    std::int64_t count = 0;
    // Float images fall through to forSaturated below. So does an integer image with too few
    // pixels, for which forSaturated visits nothing and the count stays 0.
    if (!image.isFloat && image.intPixels.size() >= image.pixelCount()) {
        // Integer pixels, the common case, counted in a loop of plain comparisons that
        // the compiler turns into vector code.
        const auto first = firstIntAtOrAbove(level);
        if (!first) return 0;
        const std::int32_t threshold = *first;
        const std::size_t w = static_cast<std::size_t>(image.width);
        const std::size_t rw = static_cast<std::size_t>(r->maxX - r->minX + 1);
        for (std::int32_t y = r->minY; y <= r->maxY; ++y) {
            const std::int32_t* row = image.intPixels.data() + static_cast<std::size_t>(y - 1) * w + (r->minX - 1);
            // A 32-bit count per row suits the int32 comparisons and cannot overflow, since 16-bit
            // bounds allow at most 32767 pixels in a row; the 64-bit total is touched once per
            // row.
            std::uint32_t rowCount = 0;
            for (std::size_t i = 0; i < rw; ++i) rowCount += static_cast<std::uint32_t>(row[i] >= threshold);
            count += rowCount;
        }
        return count;
    }
    forSaturated(image, level, *r, [&count](std::size_t, std::int32_t) { ++count; });
    return count;
}

std::vector<std::int32_t> saturatedColumns(const ImageStore& image, double level, const RoiRect& rect) {
    const auto r = rectInImage(image, rect);
    if (!r) return {};
    // One flag per column of the limited rectangle: a column with many saturated pixels is still
    // listed once, and the scan over the flags afterwards gives ascending order.
    std::vector<bool> held(static_cast<std::size_t>(r->maxX - r->minX + 1), false);
    forSaturated(image, level, *r, [&](std::size_t, std::int32_t x) { held[static_cast<std::size_t>(x - r->minX)] = true; });
    std::vector<std::int32_t> columns;
    for (std::size_t i = 0; i < held.size(); ++i)
        if (held[i]) columns.push_back(static_cast<std::int32_t>(r->minX + i));
    return columns;
}

SaturationCounts saturationCounts(const Session& session) {
    const SaturationLevel level = saturationLevel(session);
    // Without a level both counts stay empty rather than 0, so a caller can tell "not known" from
    // "none saturated".
    if (!level.value) return {};
    return {countSaturated(session.image, *level.value, wholeImage(session.image)),
            countSaturated(session.image, *level.value, session.roi.roi1)};
}

// Scans the region only, sparing the pass over the whole image that saturationCounts makes.
std::optional<std::int64_t> saturatedInRoi1(const Session& session) {
    const SaturationLevel level = saturationLevel(session);
    if (!level.value) return std::nullopt;
    return countSaturated(session.image, *level.value, session.roi.roi1);
}

std::vector<std::int32_t> saturatedRoi1Columns(const OpenImagePart& open, const RoiState& roi) {
    const SaturationLevel level = saturationLevel(open.image, open.saturation);
    if (!level.value) return {};
    return saturatedColumns(open.image, *level.value, roi.roi1);
}

std::int64_t markSaturated(const ImageStore& image, double level, const RoiRect& rect, std::span<std::uint8_t> buffer) {
    const auto r = rectInImage(image, rect);
    if (!r) return 0;
    std::int64_t marked = 0;
    // index counts within the rectangle after limiting, so it matches the buffer's layout only if
    // rect already lay inside the image.
    forSaturated(image, level, *r, [&](std::size_t index, std::int32_t) {
        // A pixel is painted only if all 4 of its bytes fit: a 10-byte buffer takes indexes 0 and
        // 1, while index 2 would need byte 11. Skipped pixels are not counted.
        if (4 * index + 3 >= buffer.size()) return;
        std::uint8_t* p = buffer.data() + 4 * index;
        p[0] = kMarkBlue;
        p[1] = kMarkGreen;
        p[2] = kMarkRed;
        ++marked;
    });
    return marked;
}

void markSaturatedInDisplay(Session& session) {
    if (!session.saturation.showMarks) return;
    const SaturationLevel level = saturationLevel(session);
    if (!level.value) return;
    // The marks overwrite grey levels, so the greys must be in the buffer before this call, and
    // switching the marks off shows them again only once the buffer is refilled. With the whole
    // image as rectangle, index is also the pixel's place in the display buffer.
    markSaturated(session.image, *level.value, wholeImage(session.image), session.display.buffer);
}

}  // namespace quorvix
