// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ZvqRowWriter.h"

#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ErrorMessageTable.h"
#include "ZvqHeader.h"

namespace conv {
namespace {

// Writes int32 or float32 rows into the pixel area of a ZVQ file, chunk by chunk, and its header
// last. Each writeRows call widens the value range kept in the members, then writeChunk puts the
// rows at the offset their row number gives. finish has to follow the last chunk, because only
// then is the range complete: it overwrites blank floats (NaN and infinities) with the smallest
// finite value and then writes the header. Methods that return int give 0 or an error row, and a
// failure ends the step at once.
bool isBlankFloat(float v) { return !std::isfinite(v); }

}  // namespace

// Needs a positive width, which is a divisor here. The result is at least 1 and, for a positive
// height, no more than the height: an image of 3 rows never gets a chunk of more than 3.
std::int32_t chunkRowsFor(std::int64_t width, std::int64_t height) {
    const std::int64_t byRows = static_cast<std::int64_t>(kMaxChunkBytes / (4 * static_cast<std::uint64_t>(width)));
    return static_cast<std::int32_t>(std::max<std::int64_t>(1, std::min<std::int64_t>({kChunkRows, byRows, height})));
}

bool acceptableSize(std::int64_t width, std::int64_t height) {
    // The height must fit the int32 row numbers used throughout; the width is limited by the bytes
    // of one row, so 1000 pixels count as 4000 against kMaxChunkBytes.
    return width > 0 && height > 0 && height <= std::numeric_limits<std::int32_t>::max() &&
           4 * static_cast<std::uint64_t>(width) <= kMaxChunkBytes;
}

// Writes nothing yet. The stream must be seekable, and also readable if float data may hold
// blanks, since replaceBlanks reads the pixels back.
ZvqRowWriter::ZvqRowWriter(std::FILE* out, std::int32_t dataType, std::int32_t width, std::int32_t height,
                           RowOrder order)
    : out_(out), dataType_(dataType), width_(width), height_(height), order_(order) {}

// Integers have no blank value here, so every one counts towards the range; a caller has to
// replace its blanks beforehand. The buffer may be changed by the byte swap in writeChunk.
int ZvqRowWriter::writeRows(std::int32_t firstRow, std::int32_t rows, std::int32_t* values) {
    const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(width_);
    // An empty chunk has no v[0] to start the range from.
    if (count > 0) {
        // Plain loops over a local pointer, so that the compiler turns them into vector code.
        const std::int32_t* v = values;
        std::int32_t lo = v[0], hi = v[0];
        for (std::size_t i = 0; i < count; ++i) {
            lo = v[i] < lo ? v[i] : lo;
            hi = v[i] > hi ? v[i] : hi;
        }
        // The first chunk sets the range outright, so the members' starting values never enter it.
        // Chunks spanning 5 to 25 and 105 to 125 end as 5 to 125.
        intMin_ = anyValue_ ? std::min(intMin_, lo) : lo;
        intMax_ = anyValue_ ? std::max(intMax_, hi) : hi;
        anyValue_ = true;
    }
    return writeChunk(firstRow, rows, values);
}

// Blanks are left out of the range but written as they are, since their replacement is not known
// until all rows have been seen.
int ZvqRowWriter::writeRows(std::int32_t firstRow, std::int32_t rows, float* values) {
    const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(width_);
    // The running extremes in locals: the members could alias the values, which would
    // keep the compiler loading and storing them at every pixel.
    float lo = floatMin_, hi = floatMax_;
    bool any = anyValue_, blank = false;
    for (std::size_t i = 0; i < count; ++i) {
        const float v = values[i];
        if (isBlankFloat(v)) {
            blank = true;
            continue;
        }
        // The first finite value starts both extremes: NaN, 3, -1 gives 3 and 3, then -1 and 3.
        if (!any) {
            lo = hi = v;
            any = true;
        }
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    floatMin_ = lo;
    floatMax_ = hi;
    anyValue_ = any;
    // Stays set once any chunk had a blank, so finish knows that a second pass is needed.
    anyBlank_ = anyBlank_ || blank;
    return writeChunk(firstRow, rows, values);
}

template <typename T>
int ZvqRowWriter::writeChunk(std::int32_t firstRow, std::int32_t rows, T* values) {
    const std::size_t rowValues = static_cast<std::size_t>(width_);
    const std::size_t count = rowValues * static_cast<std::size_t>(rows);
    // Done in place before any write, so values no longer holds usable numbers on a big-endian
    // machine.
    zvq::swapLittleEndianWords(values, count);
    // A top-down source's chunk lands upside down: its last row is the lowest in the file.
    // Its rows are handed to one gathering write in that order, without moving them.
    const std::int64_t zvqFirstRow =
        order_ == RowOrder::TopDown ? static_cast<std::int64_t>(height_) - firstRow - rows : firstRow;
    // With height 10 and width 3, a top-down chunk of rows 0 to 3 starts at ZVQ row 10 - 0 - 4 =
    // 6, which is 4 * 3 * 6 = 72 bytes past the header.
    const std::uint64_t offset = zvq::kHeaderBytes + 4 * rowValues * static_cast<std::uint64_t>(zvqFirstRow);
    if (order_ == RowOrder::BottomUp) {
        if (::fseeko(out_, static_cast<off_t>(offset), SEEK_SET) != 0) return zvq::kZvqPositionOutput;
        if (std::fwrite(values, sizeof(T), count, out_) != count) return zvq::kZvqWriteImage;
        return zvq::kNoError;
    }
    // Written at its offset past the stream (which is flushed first and keeps its position).
    if (std::fflush(out_) != 0) return zvq::kZvqWriteImage;
    const int fd = ::fileno(out_);
    const std::size_t rowBytes = rowValues * sizeof(T);
    if (fd < 0) {
        // A stream without a descriptor (an in-memory file of the caller): row by row.
        for (std::int32_t r = 0; r < rows; ++r) {
            if (::fseeko(out_, static_cast<off_t>(offset + rowBytes * static_cast<std::uint64_t>(r)), SEEK_SET) != 0)
                return zvq::kZvqPositionOutput;
            // Of 4 rows, r = 0 takes source row 3 and r = 3 takes source row 0.
            if (std::fwrite(values + static_cast<std::size_t>(rows - 1 - r) * rowValues, sizeof(T), rowValues, out_) !=
                rowValues)
                return zvq::kZvqWriteImage;
        }
        return zvq::kNoError;
    }
    std::vector<iovec> pieces(static_cast<std::size_t>(rows));
    for (std::int32_t r = 0; r < rows; ++r)
        pieces[static_cast<std::size_t>(r)] = {values + static_cast<std::size_t>(rows - 1 - r) * rowValues, rowBytes};
    // A short write goes on from where it stopped.
    std::size_t next = 0;
    auto at = static_cast<off_t>(offset);
    while (next < pieces.size()) {
        // One pwritev call accepts at most IOV_MAX pieces; the outer loop takes the remainder.
        const int batch = static_cast<int>(std::min<std::size_t>(pieces.size() - next, IOV_MAX));
        ssize_t written = ::pwritev(fd, &pieces[next], batch, at);
        if (written < 0 && errno == EINTR) continue;
        // Zero counts as failure too, as retrying without progress could loop forever.
        if (written <= 0) return zvq::kZvqWriteImage;
        at += written;
        // With 12-byte rows and 30 bytes written, two pieces are finished and the third moves on
        // by 6, leaving 6 for the next call at the advanced offset.
        while (written > 0) {
            iovec& piece = pieces[next];
            const std::size_t used = std::min<std::size_t>(piece.iov_len, static_cast<std::size_t>(written));
            piece.iov_base = static_cast<unsigned char*>(piece.iov_base) + used;
            piece.iov_len -= used;
            written -= static_cast<ssize_t>(used);
            if (piece.iov_len == 0) ++next;
        }
    }
    return zvq::kNoError;
}

// Second pass over the finished pixel area, in file order whatever the source's row order was.
int ZvqRowWriter::replaceBlanks(float fill) {
    const std::int32_t chunkRows = chunkRowsFor(width_, height_);
    const std::size_t rowValues = static_cast<std::size_t>(width_);
    std::unique_ptr<float[]> buffer(new (std::nothrow) float[rowValues * static_cast<std::size_t>(chunkRows)]);
    if (!buffer) return zvq::kZvqWriteImage;
    for (std::int32_t first = 0; first < height_; first += chunkRows) {
        const std::int32_t rows = std::min(chunkRows, height_ - first);
        const std::size_t count = rowValues * static_cast<std::size_t>(rows);
        const auto offset = static_cast<off_t>(zvq::kHeaderBytes + 4 * rowValues * static_cast<std::uint64_t>(first));
        // Reading after writing on the same stream requires a reposition in between, as does the
        // write-back below.
        if (::fseeko(out_, offset, SEEK_SET) != 0) return zvq::kZvqPositionOutput;
        if (std::fread(buffer.get(), sizeof(float), count, out_) != count) return zvq::kZvqReadImage;
        // Back to host order first, because the blank test and fill work on real float values.
        zvq::swapLittleEndianWords(buffer.get(), count);
        bool changed = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (isBlankFloat(buffer[i])) {
                buffer[i] = fill;
                changed = true;
            }
        }
        // A chunk without blanks is already right in the file and is not rewritten.
        if (!changed) continue;
        zvq::swapLittleEndianWords(buffer.get(), count);
        if (::fseeko(out_, offset, SEEK_SET) != 0) return zvq::kZvqPositionOutput;
        if (std::fwrite(buffer.get(), sizeof(float), count, out_) != count) return zvq::kZvqWriteImage;
    }
    return zvq::kNoError;
}

int ZvqRowWriter::finish() {
    zvq::ZvqHeader header;
    header.dataType = dataType_;
    header.width = width_;
    header.height = height_;
    if (anyBlank_) {
        // If no value was finite, floatMin_ still has its starting value, and the blanks take
        // that.
        if (int row = replaceBlanks(floatMin_)) return row;
    }
    header.intMin = intMin_;
    header.intMax = intMax_;
    header.floatMin = floatMin_;
    header.floatMax = floatMax_;
    const std::string text = zvq::formatHeader(zvq::HeaderSpelling::ConverterCR, header);
    // The text goes in front of the pixels, which began at kHeaderBytes; bytes between the two are
    // not written here.
    if (::fseeko(out_, 0, SEEK_SET) != 0) return zvq::kZvqPositionOutput;
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) return zvq::kZvqWriteParameters;
    return zvq::kNoError;
}

}  // namespace conv
