// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Reading the first page of a greyscale TIFF file through libtiff, from any stdio
// stream (a file on disk or one in memory): its layout, then its rows in chunks from
// strips or tiles, whatever compression libtiff decodes. libtiff's own messages are
// kept out of the converter's output; the converter reports its rows instead.
#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace conv {

struct TiffCloser {
    void operator()(TIFF* tif) const;
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Opens a TIFF read-only over an open stream, which stays open (and is closed by its
// owner) after the handle is closed. Empty when the stream holds no TIFF header and
// first directory.
TiffHandle openTiff(std::FILE* in, const char* name);

// The ZVQ data types of the sample formats accepted: 8-bit unsigned -> 8, 16-bit
// unsigned -> 20, 32-bit float -> -32.
struct TiffLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    bool tiled = false;
    std::uint32_t tileWidth = 0;
    std::uint32_t tileLength = 0;

    std::int32_t zvqDataType() const { return isFloat ? -32 : (bitsPerSample == 8 ? 8 : 20); }
};

// Reads the tags of the first page. Returns 0; 53 when a tag cannot be read, the size
// is not positive or too wide for a chunk buffer, or a tile is larger than one; 56 for
// anything but one sample per pixel (no RGB, no palette, no extra alpha), black as
// the smallest value, and one of the three sample formats above; 58 for an image
// larger than the system's image limit.
int readTiffLayout(TIFF* tif, TiffLayout& layout);

// Rows per chunk: the tile length for tiled files, else up to 32.
std::int32_t tiffChunkRows(const TiffLayout& layout);

// Reads the `rows` rows from firstRow (a multiple of tiffChunkRows) into values, as
// int32 (integer samples) or float (float samples) words, rows x width. Returns 0,
// 54 when libtiff cannot read or decode them, 55 when a buffer cannot be allocated.
class TiffRowReader {
public:
    TiffRowReader(TIFF* tif, const TiffLayout& layout) : tif_(tif), layout_(layout) {}
    int read(std::int32_t firstRow, std::int32_t rows, void* values);

private:
    int readStripRows(std::int32_t firstRow, std::int32_t rows, void* values);
    int readTileRows(std::int32_t firstRow, std::int32_t rows, void* values);

    TIFF* tif_;
    TiffLayout layout_;
    std::unique_ptr<unsigned char[]> buffer_;  // one scanline or one tile
};

}  // namespace conv
