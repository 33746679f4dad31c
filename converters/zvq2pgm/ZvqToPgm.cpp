#include "ZvqToPgm.h"

#include <cstdio>
#include <new>
#include <vector>

#include "AtomicFile.h"
#include "ErrorMessageTable.h"
#include "PgmEncoding.h"
#include "ZvqImageReader.h"

namespace conv {
namespace {

// Header and rows into an open output; returns the row of the first failure.
int writePgm(std::FILE* out, const ZvqImage& image, const PgmLayout& layout) {
    const std::string header = pgmHeader(image, layout);
    // Flushed at once so that a failure is reported as the header's.
    if (std::fwrite(header.data(), 1, header.size(), out) != header.size() || std::fflush(out) != 0)
        return zvq::kPgmWriteParameters;

    std::vector<unsigned char> row;
    try {
        row.resize(pgmRowBytes(image, layout));
    } catch (const std::bad_alloc&) {
        return zvq::kPgmNoMemoryOutput;
    }
    // PGM stores the top row first; the ZVQ block stores it last.
    for (std::int32_t y = image.header.height - 1; y >= 0; --y) {
        encodePgmRow(image, layout, y, row.data());
        if (std::fwrite(row.data(), 1, row.size(), out) != row.size()) return zvq::kPgmWriteImage;
    }
    if (std::fflush(out) != 0) return zvq::kPgmWriteImage;
    return 0;
}

}  // namespace

ConversionResult convertZvqToPgm(const std::string& input, const std::string& output) {
    ZvqImage image;
    ConversionResult result = readZvqFile(input, zvq::kPgmNoMemoryOutput, image);
    if (result.code != 0) return result;

    // Writing over the input would destroy the image being converted.
    if (sameFile(input, output)) {
        result.fail(zvq::kPgmOpenOutput);
        return result;
    }
    const PgmLayout layout = choosePgmLayout(image);

    // An incomplete PGM never appears under the user's name: it is written under a
    // temporary name and renamed over the output only when complete.
    quorvix::AtomicFile out;
    if (!out.open(output)) {
        result.fail(zvq::kPgmOpenOutput);
        return result;
    }
    if (const int row = writePgm(out.get(), image, layout)) {
        result.fail(row);
        return result;
    }
    if (!out.commit()) result.fail(zvq::kPgmCloseOutput);
    return result;
}

}  // namespace conv
