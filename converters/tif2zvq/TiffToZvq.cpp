// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "TiffToZvq.h"

#include <algorithm>

#include "ConverterFiles.h"
#include "ErrorMessageTable.h"
#include "InputConversion.h"
#include "TiffInput.h"
#include "ZvqRowWriter.h"

namespace conv {

// The handle goes on reading from in, so the stream must stay open until the rows have been
// written.
int readTiffSource(std::FILE* in, TiffSource& source) {
    source.tif = openTiff(in, "input");
    if (!source.tif) return zvq::kTiffReadParameters;
    return readTiffLayout(source.tif.get(), source.layout);
}

int writeZvqFromTiff(std::FILE* in, std::FILE* out) {
    TiffSource source;
    if (int row = readTiffSource(in, source)) return row;
    return writeZvqFromTiff(source, out);
}

// Takes the image chunk by chunk through one reused buffer, stopping at the first error row;
// finish() is reached only when each chunk has been written.
int writeZvqFromTiff(TiffSource& source, std::FILE* out) {
    const TiffLayout& layout = source.layout;
    const std::int32_t chunkRows = tiffChunkRows(layout);
    const std::size_t chunkWords = static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(chunkRows);
    // Raw storage for int32 or float words: the layout says which it holds.
    static_assert(sizeof(float) == sizeof(std::int32_t));
    auto words = allocateBytes(4 * std::uint64_t{chunkWords});
    if (!words) return zvq::kTiffNoMemoryInput;

    TiffRowReader reader(source.tif.get(), layout);
    ZvqRowWriter writer(out, layout.zvqDataType(), layout.width, layout.height, RowOrder::TopDown);
    // Steps of chunkRows keep first on a tile boundary, as the reader requires. 600 rows in tiles
    // of 256 give chunks at 0, 256 and 512, the last with 88 rows.
    for (std::int32_t first = 0; first < layout.height; first += chunkRows) {
        const std::int32_t rows = std::min(chunkRows, layout.height - first);
        if (int row = reader.read(first, rows, words.get())) return row;
        // The pointer type selects the writeRows overload and must agree with what widenSamples
        // stored and with zvqDataType(), all three following isFloat.
        const int row = layout.isFloat ? writer.writeRows(first, rows, reinterpret_cast<float*>(words.get()))
                                       : writer.writeRows(first, rows, reinterpret_cast<std::int32_t*>(words.get()));
        if (row != 0) return row;
    }
    return writer.finish();
}

ConversionResult convertTiffFileToZvq(const std::string& input, const std::string& output) {
    return convertTiffFileToZvq(input, ZvqTarget(output));
}

ConversionResult convertTiffFileToZvqStream(const std::string& input, std::FILE* out) {
    return convertTiffFileToZvq(input, ZvqTarget(out));
}

// Both steps share source: the first fills it, and the second ignores its input argument because
// the TIFF handle already reads that stream. source outlives the call, so its handle may close
// after the stream does, which works because closeProc leaves the stream alone.
ConversionResult convertTiffFileToZvq(const std::string& input, const ZvqTarget& output) {
    TiffSource source;
    return convertFileToZvq(
        input, output, {zvq::kTiffOpenInput, zvq::kTiffCloseInput},
        [&](std::FILE* in) { return readTiffSource(in, source); },
        [&](std::FILE*, std::FILE* out) { return writeZvqFromTiff(source, out); });
}

// The lambda picks the stream overload of writeZvqFromTiff, which runs both steps in one call.
int convertTiffBytesToZvq(std::span<const std::uint8_t> tiff, std::vector<std::uint8_t>& zvq) {
    return convertInMemory(tiff, zvq, zvq::kTiffOpenInput, zvq::kZvqOpenOutput,
                           [](std::FILE* in, std::FILE* out) { return writeZvqFromTiff(in, out); });
}

}  // namespace conv
