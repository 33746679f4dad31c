// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ZvqImageReader.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "AtomicFile.h"
#include "ErrorMessageTable.h"

namespace conv {
namespace {

// Pixels per band of a file read: 256 KiB, which stays in the processor's cache.
constexpr std::size_t kBandPixels = 64 * 1024;

// Sizes the array that matches the data type; false when memory runs out.
bool allocatePixels(ZvqImage& image) {
    try {
        // Both arrays are emptied first, so an image that is decoded into again does not keep
        // pixels of the other kind.
        image.ints.clear();
        image.floats.clear();
        if (image.header.isFloat())
            image.floats.resize(image.pixelCount());
        else
            image.ints.resize(image.pixelCount());
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

// Decodes whole little-endian words into the pixel array, starting at element first.
void decodeWords(const unsigned char* bytes, std::size_t count, std::size_t first, ZvqImage& image) {
    // The caller must have sized the array for first + count elements; nothing is checked here.
    // Floats are taken over bit for bit, not converted from an integer value.
    if (image.header.isFloat()) {
        for (std::size_t i = 0; i < count; ++i)
            image.floats[first + i] = std::bit_cast<float>(zvq::loadLE32(bytes + 4 * i));
    } else {
        for (std::size_t i = 0; i < count; ++i)
            image.ints[first + i] = static_cast<std::int32_t>(zvq::loadLE32(bytes + 4 * i));
    }
}

}  // namespace

// Leaves the position unspecified.
int checkOpenFile(std::FILE* file, zvq::ZvqHeader& header) {
    zvq::HeaderParse parse = zvq::readHeader(file);
    // The header has to pass before the block size is computed: the result of pixelBlockBytes is
    // dereferenced below without a test.
    if (int row = checkZvqHeader(parse)) return row;
    header = parse.header;
    const std::uint64_t blockBytes = *zvq::pixelBlockBytes(header.width, header.height);
    // The file must hold the whole pixel block before any of it is used.
    if (::fseeko(file, 0, SEEK_END) != 0) return zvq::kZvqPositionInput;
    const off_t fileSize = ::ftello(file);
    if (fileSize < 0) return zvq::kZvqPositionInput;
    // The first comparison guards the second, whose unsigned subtraction would wrap for a file
    // shorter than the header. A 2 x 3 image needs 4 * 6 = 24 bytes after the header: 23 fail,
    // while 25 pass, as extra bytes at the end are accepted.
    if (static_cast<std::uint64_t>(fileSize) < zvq::kHeaderBytes ||
        static_cast<std::uint64_t>(fileSize) - zvq::kHeaderBytes < blockBytes)
        return zvq::kZvqReadImage;
    return 0;
}

int checkZvqHeader(const zvq::HeaderParse& parse) {
    if (!parse.ok() || !zvq::hasZvqMagic(parse.header)) return zvq::kZvqReadParameters;
    return 0;
}

int decodeZvq(std::string_view bytes, int noMemoryRow, ZvqImage& image) {
    zvq::HeaderParse parse = zvq::parseHeader(bytes);
    if (int row = checkZvqHeader(parse)) return row;
    // Set before allocatePixels, which reads the kind and the pixel count from this header. A
    // failure further down therefore leaves the new header in image without its pixels.
    image.header = parse.header;
    const std::uint64_t blockBytes = *zvq::pixelBlockBytes(image.header.width, image.header.height);
    // The length is proved before memory is requested, so a short input that claims huge
    // dimensions is turned away without a large allocation.
    if (bytes.size() < zvq::kHeaderBytes || bytes.size() - zvq::kHeaderBytes < blockBytes)
        return zvq::kZvqReadImage;
    if (!allocatePixels(image)) return noMemoryRow;
    decodeWords(reinterpret_cast<const unsigned char*>(bytes.data()) + zvq::kHeaderBytes, image.pixelCount(), 0,
                image);
    return 0;
}

}  // namespace conv

namespace conv {

// Hands out a pointer into the image's own array without copying, so a writer that uses the band
// as scratch space changes the image itself. With a width of 5, first = 2 starts at element 10.
// The range is not checked; forEachBand keeps it within the height.
int ImageRows::readBand(std::int32_t first, std::int32_t count, RowBand& band) {
    (void)count;
    const std::size_t offset = static_cast<std::size_t>(first) * static_cast<std::size_t>(image_.header.width);
    band = RowBand{};
    if (image_.header.isFloat())
        band.floats = image_.floats.data() + offset;
    else
        band.ints = image_.ints.data() + offset;
    return 0;
}

FileRows::~FileRows() {
    // The result of fclose is lost here; a caller that must report a close failure calls close()
    // before destruction.
    if (ownsFile_) std::fclose(file_);
}

int FileRows::open(const std::string& path, int noMemoryRow) {
    // Only a regular file: a FIFO or device would block the run or never end.
    std::FILE* file = path.empty() ? nullptr : quorvix::openRegularFileForReading(path);
    if (file == nullptr) return zvq::kZvqOpenInput;
    // Ownership is recorded before the checks run, so a file that attach rejects is still closed
    // by close() or the destructor.
    ownsFile_ = true;
    return attach(file, noMemoryRow);
}

int FileRows::attach(std::FILE* file, int noMemoryRow) {
    file_ = file;
    // Must come before the band size: the division by width and the clamp's upper bound rely on
    // both dimensions being positive.
    if (int row = checkOpenFile(file_, header_)) return row;
    const std::size_t width = static_cast<std::size_t>(header_.width);
    // As many whole rows as fit in kBandPixels, but at least one and no more than the image has. A
    // width of 1000 gives 65536 / 1000 = 65 rows; a width of 100000 gives 0, raised to 1, so the
    // buffer then grows to one full row; an image 10 rows high stops at 10.
    bandRows_ = static_cast<std::int32_t>(
        std::clamp<std::size_t>(kBandPixels / width, 1, static_cast<std::size_t>(header_.height)));
    try {
        if (header_.isFloat())
            floats_.resize(width * static_cast<std::size_t>(bandRows_));
        else
            ints_.resize(width * static_cast<std::size_t>(bandRows_));
    } catch (const std::bad_alloc&) {
        return noMemoryRow;
    } catch (const std::length_error&) {
        return noMemoryRow;
    }
    return 0;
}

int FileRows::close() {
    if (!ownsFile_) return 0;
    // Cleared before fclose because the stream is gone even when fclose reports an error; the
    // destructor must not close it a second time.
    ownsFile_ = false;
    return std::fclose(file_) == 0 ? 0 : zvq::kZvqCloseInput;
}

// Reads at an explicit offset through the descriptor, so it does not matter where checkOpenFile
// left the stream. The buffer is reused from call to call, which is why a band is valid only until
// the next one, and count must not exceed bandRows(), the size attach gave the buffer.
int FileRows::readBand(std::int32_t first, std::int32_t count, RowBand& band) {
    const std::size_t width = static_cast<std::size_t>(header_.width);
    const std::size_t values = width * static_cast<std::size_t>(count);
    // Four bytes per pixel: with a width of 100, row 20 starts 4 * 100 * 20 = 8000 bytes after the
    // header.
    const std::size_t offset = zvq::kHeaderBytes + 4 * width * static_cast<std::size_t>(first);
    band = RowBand{};
    if (header_.isFloat()) {
        if (!quorvix::readExactlyAt(::fileno(file_), floats_.data(), 4 * values, static_cast<long long>(offset)))
            return zvq::kZvqReadImage;
        zvq::swapLittleEndianWords(floats_.data(), values);
        band.floats = floats_.data();
    } else {
        if (!quorvix::readExactlyAt(::fileno(file_), ints_.data(), 4 * values, static_cast<long long>(offset)))
            return zvq::kZvqReadImage;
        zvq::swapLittleEndianWords(ints_.data(), values);
        band.ints = ints_.data();
    }
    return 0;
}

// Starts from the header's range and makes one pass over the pixels, so the result can be wider
// than the header says but not narrower. When a read fails, the row is returned and range covers
// just the bands seen until then.
int widenedDataRange(ZvqRowSource& rows, DataRange& range) {
    const zvq::ZvqHeader& h = rows.header();
    const std::size_t width = static_cast<std::size_t>(h.width);
    if (h.isFloat()) {
        // The header's two values may come in either order: a minimum of 5 with a maximum of 2
        // starts the range at 2..5.
        double lo = std::min(h.floatMin, h.floatMax);
        double hi = std::max(h.floatMin, h.floatMax);
        const int row = forEachBand(rows, false, [&](const RowBand& band, std::int32_t, std::int32_t count) {
            const std::size_t n = width * static_cast<std::size_t>(count);
            for (std::size_t i = 0; i < n; ++i) {
                const float v = band.floats[i];
                // A single infinite pixel would otherwise make the range infinite.
                if (!std::isfinite(v)) continue;
                lo = std::min(lo, static_cast<double>(v));
                hi = std::max(hi, static_cast<double>(v));
            }
            return 0;
        });
        range = DataRange{lo, hi};
        return row;
    }
    // Eight independent lanes, so that the loop runs in vector registers.
    constexpr std::size_t kLanes = 8;
    std::int32_t lo[kLanes], hi[kLanes];
    // Each lane starts with the header's full range, so lanes that receive no pixel, as in an
    // image of fewer than 8, do not disturb the final merge.
    std::fill_n(lo, kLanes, std::min(h.intMin, h.intMax));
    std::fill_n(hi, kLanes, std::max(h.intMin, h.intMax));
    const int row = forEachBand(rows, false, [&](const RowBand& band, std::int32_t, std::int32_t count) {
        const std::size_t n = width * static_cast<std::size_t>(count);
        const std::int32_t* v = band.ints;
        std::size_t i = 0;
        // With n = 19, two rounds take 16 values and the loop below puts the remaining 3 into lane
        // 0. The lanes carry over from band to band.
        for (; i + kLanes <= n; i += kLanes)
            for (std::size_t j = 0; j < kLanes; ++j) {
                lo[j] = v[i + j] < lo[j] ? v[i + j] : lo[j];
                hi[j] = v[i + j] > hi[j] ? v[i + j] : hi[j];
            }
        for (; i < n; ++i) {
            lo[0] = std::min(lo[0], v[i]);
            hi[0] = std::max(hi[0], v[i]);
        }
        return 0;
    });
    // Merges the lanes into one range; it is set on a failed read too, as in the float branch.
    range = DataRange{static_cast<double>(*std::min_element(lo, lo + kLanes)),
                      static_cast<double>(*std::max_element(hi, hi + kLanes))};
    return row;
}

}  // namespace conv
