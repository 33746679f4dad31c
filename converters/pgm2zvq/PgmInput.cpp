// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "PgmInput.h"

#include <sys/types.h>

#include "ErrorMessageTable.h"
#include "ImageLimits.h"
#include "ZvqRowWriter.h"

namespace conv {
namespace {

bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A "#" starts a comment that runs to the end of the line; the line end then counts as
// the whitespace in its place (so a comment may even follow a number directly).
int nextChar(std::FILE* in) {
    int c = std::getc(in);
    if (c == '#') {
        do c = std::getc(in);
        while (c != '\n' && c != '\r' && c != EOF);
    }
    return c;
}

// A decimal number without sign after any whitespace; `after` receives the character
// that ended it (whitespace or EOF). False for anything else, or a value above limit.
bool readNumber(std::FILE* in, std::int64_t limit, std::int64_t& value, int& after) {
    int c = nextChar(in);
    while (isSpace(c)) c = nextChar(in);
    if (c < '0' || c > '9') return false;
    value = 0;
    while (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        if (value > limit) return false;
        c = nextChar(in);
    }
    after = c;
    return c == EOF || isSpace(c);
}

// Bytes from the current position to the end of the file, or -1.
std::int64_t bytesLeft(std::FILE* in) {
    const off_t here = ::ftello(in);
    if (here < 0 || ::fseeko(in, 0, SEEK_END) != 0) return -1;
    const off_t end = ::ftello(in);
    if (end < 0 || ::fseeko(in, here, SEEK_SET) != 0) return -1;
    return end - here;
}

}  // namespace

int readPgmLayout(std::FILE* in, PgmLayout& layout) {
    const int p = std::getc(in);
    const int kind = std::getc(in);
    if (p != 'P' || (kind != '5' && kind != '2')) return zvq::kPgmReadParameters;
    layout.plain = kind == '2';
    // The magic number must be followed by whitespace (a comment ends in some).
    const int c = std::getc(in);
    if (c == '#') {
        std::ungetc(c, in);
    } else if (!isSpace(c)) {
        return zvq::kPgmReadParameters;
    }
    std::int64_t width = 0, height = 0, maxval = 0;
    int after = 0;
    if (!readNumber(in, INT32_MAX, width, after) || !readNumber(in, INT32_MAX, height, after) ||
        !readNumber(in, 65535, maxval, after) || after == EOF)
        return zvq::kPgmReadParameters;
    if (maxval == 0 || !acceptableSize(width, height)) return zvq::kPgmReadParameters;
    layout.width = static_cast<std::int32_t>(width);
    layout.height = static_cast<std::int32_t>(height);
    layout.maxval = static_cast<std::int32_t>(maxval);
    if (!layout.plain) {
        // The single whitespace character after maxval has been read: the raster follows.
        const std::uint64_t need = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) *
                                   static_cast<std::uint64_t>(layout.bytesPerSample());
        const std::int64_t left = bytesLeft(in);
        if (left < 0 || static_cast<std::uint64_t>(left) < need) return zvq::kPgmReadImage;
    }
    if (!zvq::withinImageLimits(width, height)) return zvq::kImageTooLarge;
    return zvq::kNoError;
}

int readPgmRows(std::FILE* in, const PgmLayout& layout, std::int32_t rows, unsigned char* scratch,
                std::int32_t* values) {
    const std::size_t count = static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(rows);
    const std::int32_t maxval = layout.maxval;
    if (layout.plain) {
        for (std::size_t i = 0; i < count; ++i) {
            std::int64_t v = 0;
            int after = 0;
            if (!readNumber(in, maxval, v, after)) return zvq::kPgmReadImage;
            values[i] = static_cast<std::int32_t>(v);
        }
        return zvq::kNoError;
    }
    const std::size_t bytes = count * static_cast<std::size_t>(layout.bytesPerSample());
    if (std::fread(scratch, 1, bytes, in) != bytes) return zvq::kPgmReadImage;
    // The largest sample decides whether all are within maxval; plain loops, so that the
    // compiler turns them into vector code.
    std::int32_t largest = 0;
    if (layout.bytesPerSample() == 1) {
        for (std::size_t i = 0; i < count; ++i) values[i] = scratch[i];
    } else {
        for (std::size_t i = 0; i < count; ++i) values[i] = (scratch[2 * i] << 8) | scratch[2 * i + 1];
    }
    for (std::size_t i = 0; i < count; ++i) largest = values[i] > largest ? values[i] : largest;
    const bool inRange = largest <= maxval;
    return inRange ? zvq::kNoError : zvq::kPgmReadImage;
}

}  // namespace conv
