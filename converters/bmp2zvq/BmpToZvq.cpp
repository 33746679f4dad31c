// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "BmpToZvq.h"

#include <algorithm>
#include <memory>
#include <new>

#include "ConverterFiles.h"
#include "ErrorMessageTable.h"
#include "GreyRows.h"
#include "InputConversion.h"
#include "ZvqHeader.h"

namespace conv {
namespace {

// Rows converted per read and write; memory use does not grow with the height.
constexpr std::int32_t kChunkRows = 32;

struct GreyRange {
    std::uint8_t minimum = 0;
    std::uint8_t maximum = 0;
};

// Converts `rows` stored BMP rows to int32 grey levels, widening the range.
void convertRows(std::uint32_t bytesPerPixel, const unsigned char* in, unsigned char* out, std::int32_t width,
                 std::int32_t rows, std::uint64_t rowPad, GreyRange& range) {
    const auto convertRow = bytesPerPixel == 4 ? greyRow4 : greyRow3;
    const std::uint64_t inRowBytes = std::uint64_t{bytesPerPixel} * static_cast<std::uint64_t>(width) + rowPad;
    const std::uint64_t outRowBytes = 4u * static_cast<std::uint64_t>(width);
    for (std::int32_t row = 0; row < rows; ++row) {
        convertRow(in, out, width, range.minimum, range.maximum);
        in += inRowBytes;
        out += outRowBytes;
    }
}

}  // namespace

int writeZvqFromBmp(std::FILE* in, std::FILE* out, const BmpLayout& layout) {
    if (::fseeko(in, static_cast<off_t>(layout.pixelOffset), SEEK_SET) != 0) return zvq::kBmpPositionInput;
    if (::fseeko(out, static_cast<off_t>(zvq::kHeaderBytes), SEEK_SET) != 0) return zvq::kZvqPositionOutput;

    // readBmpLayout has checked that all rows are in the file, so a chunk buffer is
    // never larger than the input itself (or a third more for the output).
    const std::int32_t chunkRows = std::min(kChunkRows, layout.height);
    const std::uint64_t inChunkBytes = layout.storedRowBytes() * static_cast<std::uint64_t>(chunkRows);
    const std::uint64_t outRowBytes = 4u * static_cast<std::uint64_t>(layout.width);
    auto inBuffer = allocateBytes(inChunkBytes);
    if (!inBuffer) return zvq::kBmpNoMemoryFileHeader;
    auto outBuffer = allocateBytes(outRowBytes * static_cast<std::uint64_t>(chunkRows));
    if (!outBuffer) return zvq::kBmpNoMemoryOutput;

    GreyRange range;
    for (std::int32_t firstRow = 0; firstRow < layout.height; firstRow += chunkRows) {
        const std::int32_t rows = std::min(chunkRows, layout.height - firstRow);
        const std::size_t readBytes = layout.storedRowBytes() * static_cast<std::uint64_t>(rows);
        if (std::fread(inBuffer.get(), 1, readBytes, in) != readBytes) return zvq::kBmpReadImage;
        if (firstRow == 0) {
            // Minimum and maximum start from the very first pixel of the image.
            range.minimum = range.maximum = greyOf(inBuffer[0], inBuffer[1], inBuffer[2]);
        }
        convertRows(layout.bytesPerPixel, inBuffer.get(), outBuffer.get(), layout.width, rows, layout.rowPad, range);
        const std::size_t writeBytes = outRowBytes * static_cast<std::uint64_t>(rows);
        if (std::fwrite(outBuffer.get(), 1, writeBytes, out) != writeBytes) return zvq::kZvqWriteImage;
    }

    zvq::ZvqHeader header;
    header.dataType = 8;
    header.width = layout.width;
    header.height = layout.height;
    header.intMin = range.minimum;
    header.intMax = range.maximum;
    const std::string text = zvq::formatHeader(zvq::HeaderSpelling::ConverterCR, header);
    if (::fseeko(out, 0, SEEK_SET) != 0) return zvq::kZvqPositionOutput;
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) return zvq::kZvqWriteParameters;
    return zvq::kNoError;
}

ConversionResult convertBmpFileToZvq(const std::string& input, const ZvqTarget& output) {
    // A named output is written under a temporary name and renamed over the final one
    // only when complete: a failed run leaves the previous output (or none), never a
    // truncated one. A close failure of the input is reported ahead of the failure that
    // ended the run.
    BmpLayout layout;
    return convertFileToZvq(
        input, output, {zvq::kBmpOpenInput, zvq::kBmpCloseInput},
        [&](std::FILE* in) { return readBmpLayout(in, layout); },
        [&](std::FILE* in, std::FILE* out) { return writeZvqFromBmp(in, out, layout); });
}

ConversionResult convertBmpFileToZvq(const std::string& input, const std::string& output) {
    return convertBmpFileToZvq(input, ZvqTarget(output));
}

ConversionResult convertBmpFileToZvqStream(const std::string& input, std::FILE* out) {
    return convertBmpFileToZvq(input, ZvqTarget(out));
}

int convertBmpBytesToZvq(std::span<const std::uint8_t> bmp, std::vector<std::uint8_t>& zvq) {
    return convertInMemory(bmp, zvq, zvq::kBmpOpenInput, zvq::kZvqOpenOutput, [](std::FILE* in, std::FILE* out) {
        BmpLayout layout;
        if (int code = readBmpLayout(in, layout)) return code;
        return writeZvqFromBmp(in, out, layout);
    });
}

}  // namespace conv
