// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "PgmToZvq.h"

#include <algorithm>
#include <memory>
#include <new>

#include "ConverterFiles.h"
#include "ErrorMessageTable.h"
#include "InputConversion.h"
#include "PgmInput.h"
#include "ZvqRowWriter.h"

namespace conv {

// Converts a PGM to ZVQ a chunk of rows at a time, so that memory holds one chunk and not the
// image. readPgmLayout leaves the stream at the first sample, and the chunk loop reads on from
// there, so nothing may move the stream in between. The named-file functions run these two steps
// separately and carry the layout across; the in-memory one uses this overload, which does both.
int writeZvqFromPgm(std::FILE* in, std::FILE* out) {
    PgmLayout layout;
    if (int row = readPgmLayout(in, layout)) return row;
    return writeZvqFromPgm(in, out, layout);
}

int writeZvqFromPgm(std::FILE* in, std::FILE* out, const PgmLayout& layout) {
    const std::int32_t chunkRows = chunkRowsFor(layout.width, layout.height);
    const std::size_t chunkValues = static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(chunkRows);
    auto scratch = allocateBytes(chunkValues * static_cast<std::size_t>(layout.bytesPerSample()));
    std::unique_ptr<std::int32_t[]> values(new (std::nothrow) std::int32_t[chunkValues]);
    if (!scratch || !values) return zvq::kPgmNoMemoryInput;

    ZvqRowWriter writer(out, layout.maxval > 255 ? 20 : 8, layout.width, layout.height, RowOrder::TopDown);
    // The last chunk may be shorter: with height 70 and chunks of 32 rows, first is 0, 32 and 64,
    // and rows is 32, 32 and 6.
    for (std::int32_t first = 0; first < layout.height; first += chunkRows) {
        const std::int32_t rows = std::min(chunkRows, layout.height - first);
        if (int row = readPgmRows(in, layout, rows, scratch.get(), values.get())) return row;
        if (int row = writer.writeRows(first, rows, values.get())) return row;
    }
    // The header is written only here, so an early return above leaves the output without one.
    return writer.finish();
}

ConversionResult convertPgmFileToZvq(const std::string& input, const std::string& output) {
    return convertPgmFileToZvq(input, ZvqTarget(output));
}

ConversionResult convertPgmFileToZvqStream(const std::string& input, std::FILE* out) {
    return convertPgmFileToZvq(input, ZvqTarget(out));
}

// Both lambdas share layout by reference: the first fills it from the header, and the second
// relies on it being filled.
ConversionResult convertPgmFileToZvq(const std::string& input, const ZvqTarget& output) {
    PgmLayout layout;
    return convertFileToZvq(
        input, output, {zvq::kPgmOpenInput, zvq::kPgmCloseInput},
        [&](std::FILE* in) { return readPgmLayout(in, layout); },
        [&](std::FILE* in, std::FILE* out) { return writeZvqFromPgm(in, out, layout); });
}

int convertPgmBytesToZvq(std::span<const std::uint8_t> pgm, std::vector<std::uint8_t>& zvq) {
    return convertInMemory(pgm, zvq, zvq::kPgmOpenInput, zvq::kZvqOpenOutput,
                           [](std::FILE* in, std::FILE* out) { return writeZvqFromPgm(in, out); });
}

}  // namespace conv
