#include "BmpInput.h"

#include <sys/types.h>

#include <optional>

#include "ErrorMessageTable.h"
#include "ImageLimits.h"
#include "ZvqHeader.h"

namespace conv {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::size_t kColourMaskBytes = 12;
constexpr std::uint16_t kSignatureBM = 0x4D42;  // "BM" read little-endian
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;

struct BmpFileHeader {
    std::uint16_t type = 0;
    std::uint32_t fileSize = 0;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t pixelOffset = 0;
};

struct BmpInfoHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::int32_t xResolution = 0;
    std::int32_t yResolution = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t coloursImportant = 0;
};

BmpFileHeader unpackFileHeader(const unsigned char* b) {
    BmpFileHeader h;
    h.type = zvq::loadLE16(b + 0);
    h.fileSize = zvq::loadLE32(b + 2);
    h.reserved1 = zvq::loadLE16(b + 6);
    h.reserved2 = zvq::loadLE16(b + 8);
    h.pixelOffset = zvq::loadLE32(b + 10);
    return h;
}

std::int32_t loadSigned32(const unsigned char* p) { return static_cast<std::int32_t>(zvq::loadLE32(p)); }

BmpInfoHeader unpackInfoHeader(const unsigned char* b) {
    BmpInfoHeader h;
    h.size = zvq::loadLE32(b + 0);
    h.width = loadSigned32(b + 4);
    h.height = loadSigned32(b + 8);
    h.planes = zvq::loadLE16(b + 12);
    h.bitCount = zvq::loadLE16(b + 14);
    h.compression = zvq::loadLE32(b + 16);
    h.imageSize = zvq::loadLE32(b + 20);
    h.xResolution = loadSigned32(b + 24);
    h.yResolution = loadSigned32(b + 28);
    h.coloursUsed = zvq::loadLE32(b + 32);
    h.coloursImportant = zvq::loadLE32(b + 36);
    return h;
}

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

bool isConvertible(const BmpInfoHeader& info) {
    // A header shorter than 40 bytes (the old 12-byte form) places the fields elsewhere.
    if (info.size < kInfoHeaderBytes) return false;
    // A negative height is a top-down picture; bmp2zvq keeps the bottom-up row order.
    if (info.width <= 0 || info.height <= 0) return false;
    if (info.bitCount != 24 && info.bitCount != 32) return false;
    return info.compression == kUncompressed || info.compression == kBitFields;
}

std::optional<std::uint64_t> fileSize(std::FILE* in) {
    if (::fseeko(in, 0, SEEK_END) != 0) return std::nullopt;
    off_t end = ::ftello(in);
    if (end < 0) return std::nullopt;
    return static_cast<std::uint64_t>(end);
}

}  // namespace

int readBmpLayout(std::FILE* in, BmpLayout& layout) {
    unsigned char fileBytes[kFileHeaderBytes];
    if (std::fread(fileBytes, 1, sizeof fileBytes, in) != sizeof fileBytes) return zvq::kBmpReadFileHeader;
    const BmpFileHeader file = unpackFileHeader(fileBytes);
    if (file.type != kSignatureBM) return zvq::kBmpReadFileHeader;

    unsigned char infoBytes[kInfoHeaderBytes];
    if (std::fread(infoBytes, 1, sizeof infoBytes, in) != sizeof infoBytes) return zvq::kBmpReadInfoHeader;
    const BmpInfoHeader info = unpackInfoHeader(infoBytes);
    if (!isConvertible(info)) return zvq::kBmpReadInfoHeader;
    if (info.compression == kBitFields && !hasStandardColourMasks(in)) return zvq::kBmpReadInfoHeader;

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
