// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ZvqToPgm.h"

#include <cstdio>

#include "ConversionFlow.h"
#include "ErrorMessageTable.h"
#include "PgmEncoding.h"
#include "ZvqImageReader.h"

namespace conv {
namespace {

// Header and samples into the output the flow has opened (unbuffered, so that a failed
// write is seen where it happens); returns the row of the first failure. The layout
// needs the data range, read before anything is written.
int writePgm(std::FILE* out, ZvqRowSource& rows) {
    DataRange range;
    if (int row = widenedDataRange(rows, range)) return row;
    const PgmLayout layout = choosePgmLayout(rows.header().isFloat(), range);
    const std::string header = pgmHeader(rows.header(), layout);
    if (std::fwrite(header.data(), 1, header.size(), out) != header.size() || std::fflush(out) != 0)
        return zvq::kPgmWriteParameters;
    const int row = encodePgmSamples(rows, layout, zvq::kPgmNoMemoryOutput,
                                     [out](const unsigned char* bytes, std::size_t size) {
                                         return std::fwrite(bytes, 1, size, out) == size ? 0 : zvq::kPgmWriteImage;
                                     });
    if (row != 0) return row;
    if (std::fflush(out) != 0) return zvq::kPgmWriteImage;
    return 0;
}

}  // namespace

ConversionResult convertZvqToPgm(const std::string& input, const std::string& output) {
    FileRows rows;
    // The input is read band by band while the output is written: a failed close of it
    // fails the run. An incomplete PGM never appears under the user's name.
    const FlowRows flow{zvq::kZvqOpenInput, zvq::kZvqCloseInput, zvq::kPgmOpenOutput, zvq::kPgmCloseOutput, true};
    return convertFile(
        input, output, flow, [&](std::FILE* in) { return rows.attach(in, zvq::kPgmNoMemoryOutput); },
        [&](std::FILE*, std::FILE* out) { return writePgm(out, rows); });
}

}  // namespace conv
