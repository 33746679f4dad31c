// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "TiffInput.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "ErrorMessageTable.h"
#include "ImageLimits.h"
#include "ZvqRowWriter.h"

namespace conv {
namespace {

// libtiff's largest single allocation (a compressed strip, a decoded tile): enough for
// an image of the program's largest size stored as one strip.
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t{256} << 20;

std::FILE* streamOf(thandle_t handle) { return static_cast<std::FILE*>(handle); }

// Returns the bytes actually read, so a short count at the end of the stream or after a read error
// is how libtiff learns that data is missing. The size is signed, and the early return keeps a
// negative one from turning into a huge size_t.
tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size) {
    if (size <= 0) return 0;
    return static_cast<tmsize_t>(std::fread(buffer, 1, static_cast<std::size_t>(size), streamOf(handle)));
}
tmsize_t writeProc(thandle_t, void*, tmsize_t) { return 0; }  // opened read-only
// fseeko reports only success or failure, while libtiff expects the new position, so ftello
// supplies it. A failed seek gives toff_t's all-ones value.
toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    if (::fseeko(streamOf(handle), static_cast<off_t>(offset), whence) != 0) return static_cast<toff_t>(-1);
    return static_cast<toff_t>(::ftello(streamOf(handle)));
}
int closeProc(thandle_t) { return 0; }  // the stream's owner closes it
// Finds the length by seeking to the end, then puts the position back so that the query does not
// disturb a read in progress. A failure counts as length 0.
toff_t sizeProc(thandle_t handle) {
    std::FILE* f = streamOf(handle);
    const off_t here = ::ftello(f);
    if (here < 0 || ::fseeko(f, 0, SEEK_END) != 0) return 0;
    const off_t end = ::ftello(f);
    ::fseeko(f, here, SEEK_SET);
    return end < 0 ? 0 : static_cast<toff_t>(end);
}
int mapProc(thandle_t, void**, toff_t*) { return 0; }  // no memory mapping
void unmapProc(thandle_t, void*, toff_t) {}
// Returning 1 keeps the message from libtiff's global handler (standard error).
int quietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Samples of one row segment, as libtiff delivers them (host byte order), into words.
void widenSamples(const unsigned char* in, const TiffLayout& layout, std::size_t count, void* out) {
    // Float samples are already 4-byte words in host order, so they are copied bit for bit, NaN
    // included.
    if (layout.isFloat) {
        std::memcpy(out, in, count * sizeof(float));
    } else if (layout.bitsPerSample == 8) {
        auto* words = static_cast<std::int32_t*>(out);
        for (std::size_t i = 0; i < count; ++i) words[i] = in[i];
    } else {
        auto* words = static_cast<std::int32_t*>(out);
        for (std::size_t i = 0; i < count; ++i) {
            std::uint16_t sample;
            // Copying by memcpy makes no demand on the alignment of the byte buffer. The unsigned
            // 16-bit type then widens without a sign: 0xFFFF becomes 65535, not -1.
            std::memcpy(&sample, in + 2 * i, sizeof sample);
            words[i] = sample;
        }
    }
}

// The word at index i of a row-chunk buffer (int32 and float words are both 4 bytes).
void* wordAt(void* values, std::size_t i) { return static_cast<unsigned char*>(values) + 4 * i; }

}  // namespace

// TIFFClose ends in closeProc, which does nothing, so the FILE remains open for its owner.
void TiffCloser::operator()(TIFF* tif) const {
    if (tif) TIFFClose(tif);
}

// The handlers and the allocation limit belong to this one handle and leave libtiff's global
// settings alone. The options are needed only during the open call, so they are freed whether or
// not it succeeds; a null TIFF becomes an empty handle.
TiffHandle openTiff(std::FILE* in, const char* name) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, &quietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &quietHandler, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibraryAllocation);
    // "m": read through the procedures, never by mapping the file.
    TIFF* tif = TIFFClientOpenExt(name, "rm", static_cast<thandle_t>(in), &readProc, &writeProc, &seekProc,
                                  &closeProc, &sizeProc, &mapProc, &unmapProc, options);
    TIFFOpenOptionsFree(options);
    return TiffHandle(tif);
}

// The layout may be used only after kNoError: a refusal over the tiles comes when the size and
// sample fields are already filled in.
int readTiffLayout(TIFF* tif, TiffLayout& layout) {
    std::uint32_t width = 0, height = 0;
    if (TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) != 1)
        return zvq::kTiffReadParameters;
    std::uint16_t bits = 0, samples = 0, format = 0, photometric = PHOTOMETRIC_MINISBLACK;
    // The Defaulted calls supply TIFF's own defaults for absent tags: 1 bit, 1 sample, unsigned
    // integer. A file without SampleFormat can thus pass, while one without BitsPerSample counts
    // as 1-bit and is refused below.
    if (TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits) != 1 ||
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples) != 1 ||
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format) != 1)
        return zvq::kTiffReadParameters;
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);  // a file without it is taken as greyscale
    const bool unsignedInt = format == SAMPLEFORMAT_UINT && (bits == 8 || bits == 16);
    const bool float32 = format == SAMPLEFORMAT_IEEEFP && bits == 32;
    if (samples != 1 || photometric != PHOTOMETRIC_MINISBLACK || !(unsignedInt || float32))
        return zvq::kTiffNotGreyscale;
    if (!acceptableSize(width, height)) return zvq::kTiffReadParameters;
    if (!zvq::withinImageLimits(width, height)) return zvq::kImageTooLarge;
    layout.width = static_cast<std::int32_t>(width);
    layout.height = static_cast<std::int32_t>(height);
    layout.bitsPerSample = bits;
    layout.isFloat = float32;
    layout.tiled = TIFFIsTiled(tif) != 0;
    if (layout.tiled) {
        if (TIFFGetField(tif, TIFFTAG_TILEWIDTH, &layout.tileWidth) != 1 ||
            TIFFGetField(tif, TIFFTAG_TILELENGTH, &layout.tileLength) != 1 || layout.tileWidth == 0 ||
            layout.tileLength == 0)
            return zvq::kTiffReadParameters;
        // One tile, and one row of tiles as words, each within a chunk buffer.
        const std::uint64_t tileBytes = std::uint64_t{layout.tileWidth} * layout.tileLength * (bits / 8);
        // Four bytes a sample whatever the file's depth, because widenSamples makes words of them:
        // tiles 256 rows long across 10000 columns need 10,240,000 bytes.
        const std::uint64_t chunkBytes = std::uint64_t{layout.tileLength} * width * 4;
        if (tileBytes > kMaxChunkBytes || chunkBytes > kMaxChunkBytes) return zvq::kTiffReadParameters;
    }
    return zvq::kNoError;
}

std::int32_t tiffChunkRows(const TiffLayout& layout) {
    // The minimum is taken unsigned, before the cast, so a huge tile length cannot turn negative.
    // Tiles of 256 rows on a 100-row image give one chunk of 100.
    if (layout.tiled) return static_cast<std::int32_t>(std::min<std::uint32_t>(layout.tileLength, layout.height));
    return chunkRowsFor(layout.width, layout.height);
}

int TiffRowReader::read(std::int32_t firstRow, std::int32_t rows, void* values) {
    return layout_.tiled ? readTileRows(firstRow, rows, values) : readStripRows(firstRow, rows, values);
}

int TiffRowReader::readStripRows(std::int32_t firstRow, std::int32_t rows, void* values) {
    if (!buffer_) {
        // libtiff writes a whole scanline of its own computed size, so that size is what gets
        // allocated. The comparison makes sure widenSamples finds width samples in it: 1000
        // columns of 16 bits need at least 2000 bytes.
        const std::uint64_t bytes = TIFFScanlineSize64(tif_);
        if (bytes < static_cast<std::uint64_t>(layout_.width) * (layout_.bitsPerSample / 8))
            return zvq::kTiffReadParameters;
        buffer_.reset(new (std::nothrow) unsigned char[bytes]);
        if (!buffer_) return zvq::kTiffNoMemoryInput;
    }
    const std::size_t width = static_cast<std::size_t>(layout_.width);
    for (std::int32_t r = 0; r < rows; ++r) {
        // Rows are requested in rising order, which suits compressed strips, as these are decoded
        // from their start.
        if (TIFFReadScanline(tif_, buffer_.get(), static_cast<std::uint32_t>(firstRow + r), 0) != 1)
            return zvq::kTiffReadImage;
        widenSamples(buffer_.get(), layout_, width, wordAt(values, width * static_cast<std::size_t>(r)));
    }
    return zvq::kNoError;
}

// Decodes each tile across the image once and spreads its rows over the chunk. firstRow must be
// the top row of a tile: TIFFReadTile returns the whole tile containing the given position, and
// copying starts at that tile's first row.
int TiffRowReader::readTileRows(std::int32_t firstRow, std::int32_t rows, void* values) {
    const std::size_t sampleBytes = static_cast<std::size_t>(layout_.bitsPerSample / 8);
    const std::size_t tileWidth = layout_.tileWidth;
    if (!buffer_) {
        const std::uint64_t bytes = TIFFTileSize64(tif_);
        if (bytes < tileWidth * layout_.tileLength * sampleBytes) return zvq::kTiffReadParameters;
        buffer_.reset(new (std::nothrow) unsigned char[bytes]);
        if (!buffer_) return zvq::kTiffNoMemoryInput;
    }
    const std::size_t width = static_cast<std::size_t>(layout_.width);
    // With a width of 600 and tiles of 256, x takes 0, 256 and 512, and the last tile keeps 88
    // columns.
    for (std::size_t x = 0; x < width; x += tileWidth) {
        // Success is a byte count here, not 1 as for TIFFReadScanline, so only a negative result
        // is an error.
        if (TIFFReadTile(tif_, buffer_.get(), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(firstRow), 0,
                         0) < 0)
            return zvq::kTiffReadImage;
        // Tiles at the right edge reach past the image: only their part inside is kept.
        const std::size_t inside = std::min(tileWidth, width - x);
        // The source advances by tileWidth and the destination by the image width. For 16-bit
        // tiles of 256 in a 600-column image, row 2 of the tile at x = 512 is read from byte 1024
        // and stored from word 1712. In a shorter last chunk, the tile's rows beyond the image are
        // left out.
        for (std::int32_t r = 0; r < rows; ++r)
            widenSamples(buffer_.get() + static_cast<std::size_t>(r) * tileWidth * sampleBytes, layout_, inside,
                         wordAt(values, static_cast<std::size_t>(r) * width + x));
    }
    return zvq::kNoError;
}

}  // namespace conv
