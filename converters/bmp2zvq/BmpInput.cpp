// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "BmpInput.h"

#include <sys/types.h>

#include <optional>

#include "BmpHeaders.h"
#include "ErrorMessageTable.h"
#include "ImageLimits.h"
#include "ZvqHeader.h"

namespace conv {
namespace {

constexpr std::size_t kColourMaskBytes = 12;

// A bit-field BMP is accepted only when its masks describe the plain byte order
// blue, green, red (and an ignored fourth byte). The red, green and blue masks
// follow the 40 bytes of the info header, both for a 40-byte header and inside
// the longer 108- and 124-byte ones.
bool hasStandardColourMasks(std::FILE* in) {
    unsigned char masks[kColourMaskBytes];
    if (std::fread(masks, 1, sizeof masks, in) != sizeof masks) return false;
    return zvq::loadLE32(masks + 0) == 0x00FF0000u && zvq::loadLE32(masks + 4) == 0x0000FF00u &&
           zvq::loadLE32(masks + 8) == 0x000000FFu;
}

bool isConvertible(const bmp::InfoHeader& info) {
    // A header shorter than 40 bytes (the old 12-byte form) places the fields elsewhere.
    if (info.size < bmp::kInfoHeaderBytes) return false;
    // A negative height is a top-down picture; bmp2zvq keeps the bottom-up row order.
    if (info.width <= 0 || info.height <= 0) return false;
    if (info.bitCount != 24 && info.bitCount != 32) return false;
    return info.compression == bmp::kUncompressed || info.compression == bmp::kBitFields;
}

std::optional<std::uint64_t> fileSize(std::FILE* in) {
    if (::fseeko(in, 0, SEEK_END) != 0) return std::nullopt;
    off_t end = ::ftello(in);
    if (end < 0) return std::nullopt;
    return static_cast<std::uint64_t>(end);
}

}  // namespace

int readBmpLayout(std::FILE* in, BmpLayout& layout) {
    unsigned char fileBytes[bmp::kFileHeaderBytes];
    if (std::fread(fileBytes, 1, sizeof fileBytes, in) != sizeof fileBytes) return zvq::kBmpReadFileHeader;
    const bmp::FileHeader file = bmp::unpackFileHeader(fileBytes);
    if (file.type != bmp::kSignature) return zvq::kBmpReadFileHeader;

    unsigned char infoBytes[bmp::kInfoHeaderBytes];
    if (std::fread(infoBytes, 1, sizeof infoBytes, in) != sizeof infoBytes) return zvq::kBmpReadInfoHeader;
    const bmp::InfoHeader info = bmp::unpackInfoHeader(infoBytes);
    if (!isConvertible(info)) return zvq::kBmpReadInfoHeader;
    if (info.compression == bmp::kBitFields && !hasStandardColourMasks(in)) return zvq::kBmpReadInfoHeader;

    layout.pixelOffset = file.pixelOffset;
    layout.width = info.width;
    layout.height = info.height;
    layout.bytesPerPixel = info.bitCount / 8u;
    layout.rowBytes = static_cast<std::uint64_t>(info.width) * layout.bytesPerPixel;
    layout.rowPad = (4u - layout.rowBytes % 4u) % 4u;

    // Every stored row must be in the file before any buffer is sized from the header.
    // width < 2^31 and 4 bytes per pixel keep a stored row below 2^34 bytes; only the
    // product with the height and the sum with the offset can leave 64 bits.
    auto size = fileSize(in);
    if (!size) return zvq::kBmpPositionInput;
    std::uint64_t pixelBytes = 0;
    std::uint64_t end = 0;
    if (__builtin_mul_overflow(layout.storedRowBytes(), static_cast<std::uint64_t>(info.height), &pixelBytes) ||
        __builtin_add_overflow(pixelBytes, layout.pixelOffset, &end) || end > *size)
        return zvq::kBmpReadImage;
    if (!zvq::withinImageLimits(layout.width, layout.height)) return zvq::kImageTooLarge;
    return zvq::kNoError;
}

}  // namespace conv
