// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ZvqToPgm.h"

#include <cstdio>

#include "AtomicFile.h"
#include "ErrorMessageTable.h"
#include "PgmEncoding.h"
#include "ZvqImageReader.h"

namespace conv {
namespace {

// Header and samples into an open output; returns the row of the first failure.
int writePgm(std::FILE* out, ZvqRowSource& rows, const PgmLayout& layout) {
    const std::string header = pgmHeader(rows.header(), layout);
    // Flushed at once so that a failure is reported as the header's.
    if (std::fwrite(header.data(), 1, header.size(), out) != header.size() || std::fflush(out) != 0)
        return zvq::kPgmWriteParameters;
    // Unbuffered from here: the bands are large, and a failed write is seen where it happens.
    std::setvbuf(out, nullptr, _IONBF, 0);
    const int row = encodePgmSamples(rows, layout, zvq::kPgmNoMemoryOutput,
                                     [out](const unsigned char* bytes, std::size_t size) {
                                         return std::fwrite(bytes, 1, size, out) == size ? 0 : zvq::kPgmWriteImage;
                                     });
    if (row != 0) return row;
    if (std::fflush(out) != 0) return zvq::kPgmWriteImage;
    return 0;
}

// The output side of a conversion whose input is open and checked; the failure row or 0.
int writePgmFile(const std::string& input, const std::string& output, ZvqRowSource& rows) {
    // Writing over the input would destroy the image being converted.
    if (sameFile(input, output)) return zvq::kPgmOpenOutput;
    DataRange range;
    if (int row = widenedDataRange(rows, range)) return row;
    const PgmLayout layout = choosePgmLayout(rows.header().isFloat(), range);

    // An incomplete PGM never appears under the user's name: it is written under a
    // temporary name and renamed over the output only when complete.
    quorvix::AtomicFile out;
    if (!out.open(output)) return zvq::kPgmOpenOutput;
    if (const int row = writePgm(out.get(), rows, layout)) return row;
    return out.commit() ? 0 : zvq::kPgmCloseOutput;
}

}  // namespace

ConversionResult convertZvqToPgm(const std::string& input, const std::string& output) {
    return convertZvqRows(input, zvq::kPgmNoMemoryOutput, [&](ZvqRowSource& rows) { return writePgmFile(input, output, rows); });
}

}  // namespace conv
