// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ZvqToBmp.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "BmpHeaders.h"
#include "ConversionFlow.h"
#include "ConverterFiles.h"
#include "ErrorMessageTable.h"
#include "GreyScaling.h"

namespace conv {
namespace {

// Rows converted per read and write; memory use does not grow with the height.
constexpr std::int32_t kChunkRows = 32;

void writePixel(unsigned char* out, std::uint8_t grey) {
    out[0] = grey;
    out[1] = grey;
    out[2] = grey;
    out[3] = 0;
}

void convertValues(const unsigned char* in, unsigned char* out, std::uint64_t count, bool isFloat,
                   const GreyScaling& scaling) {
    if (isFloat) {
        for (std::uint64_t i = 0; i < count; ++i, in += 4, out += 4) {
            const std::uint32_t bits = zvq::loadLE32(in);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            writePixel(out, scaling.fromFloat(value));
        }
    } else {
        for (std::uint64_t i = 0; i < count; ++i, in += 4, out += 4)
            writePixel(out, scaling.fromInt(static_cast<std::int32_t>(zvq::loadLE32(in))));
    }
}

}  // namespace

int writeBmpFromZvq(std::FILE* in, std::FILE* out, const ZvqLayout& layout) {
    const zvq::ZvqHeader& header = layout.header;
    const GreyScaling scaling(header);

    const auto fileHeader = bmp::pack(bmp::pictureFileHeader(layout.bmpImageBytes));
    const auto infoHeader = bmp::pack(bmp::pictureInfoHeader(header.width, header.height, layout.bmpImageBytes));
    if (std::fwrite(fileHeader.data(), 1, fileHeader.size(), out) != fileHeader.size())
        return zvq::kBmpWriteFileHeader;
    if (std::fwrite(infoHeader.data(), 1, infoHeader.size(), out) != infoHeader.size())
        return zvq::kBmpWriteInfoHeader;

    if (::fseeko(in, static_cast<off_t>(zvq::kHeaderBytes), SEEK_SET) != 0) return zvq::kZvqPositionInput;

    // readZvqLayout has checked that the whole pixel block is in the file, so the
    // buffers are never larger than the input.
    const std::int32_t chunkRows = std::min(kChunkRows, header.height);
    const std::uint64_t rowBytes = 4u * static_cast<std::uint64_t>(header.width);
    const std::uint64_t chunkBytes = rowBytes * static_cast<std::uint64_t>(chunkRows);
    auto inBuffer = allocateBytes(chunkBytes);
    if (!inBuffer) return zvq::kBmpNoMemoryOutput2;
    auto outBuffer = allocateBytes(chunkBytes);
    if (!outBuffer) return zvq::kBmpNoMemoryOutput;

    for (std::int32_t firstRow = 0; firstRow < header.height; firstRow += chunkRows) {
        const std::int32_t rows = std::min(chunkRows, header.height - firstRow);
        const std::size_t bytes = rowBytes * static_cast<std::uint64_t>(rows);
        if (std::fread(inBuffer.get(), 1, bytes, in) != bytes) return zvq::kZvqReadImage;
        convertValues(inBuffer.get(), outBuffer.get(), bytes / 4, header.isFloat(), scaling);
        if (std::fwrite(outBuffer.get(), 1, bytes, out) != bytes) return zvq::kBmpWriteImage;
    }
    return zvq::kNoError;
}

ConversionResult convertZvqFileToBmp(const std::string& input, const std::string& output) {
    ZvqLayout layout;
    // The input has been read in full when it is closed: its close failure is reported,
    // but does not fail the run. An output that cannot be committed may be incomplete,
    // so that fails the run.
    const FlowRows rows{zvq::kZvqOpenInput, zvq::kZvqCloseInput, zvq::kBmpOpenOutput, zvq::kBmpCloseOutput, false};
    return convertFile(
        input, output, rows, [&](std::FILE* in) { return readZvqLayout(in, layout); },
        [&](std::FILE* in, std::FILE* out) { return writeBmpFromZvq(in, out, layout); });
}

int convertZvqBytesToBmp(std::span<const std::uint8_t> zvq, std::vector<std::uint8_t>& bmp) {
    return convertInMemory(zvq, bmp, zvq::kZvqOpenInput, zvq::kBmpOpenOutput, [](std::FILE* in, std::FILE* out) {
        ZvqLayout layout;
        if (int code = readZvqLayout(in, layout)) return code;
        return writeBmpFromZvq(in, out, layout);
    });
}

}  // namespace conv
