// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "InputFixtures.h"

#include <fitsio.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <iterator>

namespace inputfixtures {
namespace {

// Builds FITS, TIFF and PGM images from a fixture's value function, at a given path or as bytes in
// memory. CFITSIO and libtiff write to named files, so fitsBytes and tiffBytes go through
// bytesVia, which gives the writer a temporary path, reads the finished file back and removes it;
// makePgm appends its bytes directly. A writer reports failure as false, which bytesVia turns into
// an empty vector. fitsFailed itself returns false, so an error is printed and returned in one
// statement.
bool fitsFailed(const char* step, int status) {
    char text[FLEN_STATUS] = {};
    fits_get_errstatus(status, text);
    std::fprintf(stderr, "writing the FITS fixture: %s: %s\n", step, text);
    return false;
}

// Returns what write put at a fresh path, or nothing when no name could be made or write reported
// failure. The file mkstemps creates only finds an unused name; it is removed so that write
// creates its own.
template <typename Write>
Bytes bytesVia(const char* suffix, Write write) {
    std::string path = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/fixtureXXXXXX") + suffix;
    const int fd = ::mkstemps(path.data(), static_cast<int>(std::string(suffix).size()));
    if (fd < 0) return {};
    ::close(fd);
    ::unlink(path.c_str());
    Bytes bytes;
    if (write(path)) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ::unlink(path.c_str());
    return bytes;
}

}  // namespace

// Writes the keywords first and the pixels after them. The CFITSIO calls share one status, and
// once it is set the later writing calls do nothing, so a single check covers the header.
bool writeFits(const std::string& path, const FitsFixture& fixture) {
    fitsfile* file = nullptr;
    int status = 0;
    ::unlink(path.c_str());
    if (fits_create_diskfile(&file, path.c_str(), &status) != 0) return fitsFailed("create", status);
    std::vector<long> axes{fixture.width, fixture.height};
    axes.insert(axes.end(), fixture.extraAxes.begin(), fixture.extraAxes.end());
    if (fixture.axes) axes = *fixture.axes;
    if (fixture.inExtension) fits_create_img(file, 8, 0, nullptr, &status);
    fits_create_img(file, fixture.bitpix, static_cast<int>(axes.size()), axes.data(), &status);
    if (fixture.bzero) fits_write_key(file, TDOUBLE, "BZERO", const_cast<double*>(&*fixture.bzero), nullptr, &status);
    if (fixture.bscale) fits_write_key(file, TDOUBLE, "BSCALE", const_cast<double*>(&*fixture.bscale), nullptr, &status);
    if (fixture.blank) fits_write_key(file, TLONGLONG, "BLANK", const_cast<long long*>(&*fixture.blank), nullptr, &status);
    // The product of the axes: 4 x 3 x 2 gives 24 values. No axes at all, or one of length 0,
    // gives 0, and then no pixels are written.
    std::size_t count = axes.empty() ? 0 : 1;
    for (long axis : axes) count *= static_cast<std::size_t>(axis);
    // The values given are the stored ones: no scaling on the way in (an HDU without
    // data has nothing to scale).
    if (count > 0) fits_set_bscale(file, 1.0, 0.0, &status);
    if (status != 0) {
        fits_close_file(file, &status);
        return fitsFailed("header", status);
    }
    // Values in file order; stored(x, y) of a two-axis image, or stored(i, 0).
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        // With width 4, value 6 is stored(2, 1). Further axes simply continue y: with height 3,
        // the second plane starts at value 12, which is stored(0, 3).
        const bool plain = !fixture.axes && fixture.width > 0;
        values[i] = plain ? fixture.stored(static_cast<int>(i % static_cast<std::size_t>(fixture.width)),
                                        static_cast<int>(i / static_cast<std::size_t>(fixture.width)))
                          : fixture.stored(static_cast<int>(i), 0);
    }
    // Integer images pass through 64-bit integers, which drops a fraction: 7.9 is stored as 7.
    if (count > 0 && fixture.bitpix > 0) {
        std::vector<LONGLONG> ints(values.begin(), values.end());
        fits_write_img(file, TLONGLONG, 1, static_cast<LONGLONG>(count), ints.data(), &status);
    } else if (count > 0) {
        fits_write_img(file, TDOUBLE, 1, static_cast<LONGLONG>(count), values.data(), &status);
    }
    const int writeStatus = status;
    fits_close_file(file, &status);
    return status == 0 ? true : fitsFailed("pixels", writeStatus != 0 ? writeStatus : status);
}

bool writeTiff(const std::string& path, const TiffFixture& fixture) {
    // In libtiff's mode string, b and l choose a big-endian or little-endian file; b does not mean
    // binary. libtiff swaps the samples where the host's order differs, so store can work in host
    // order.
    TIFF* tif = TIFFOpen(path.c_str(), fixture.bigEndian ? "wb" : "wl");
    if (!tif) return false;
    const int bytes = fixture.bitsPerSample / 8;
    const std::size_t pixelBytes = static_cast<std::size_t>(bytes) * fixture.samplesPerPixel;
    bool ok = true;
    // The tags are set again for each page because TIFFWriteDirectory ends one directory and
    // starts a new one.
    for (int page = 0; page < fixture.pages && ok; ++page) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(fixture.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(fixture.height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(fixture.bitsPerSample));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(fixture.samplesPerPixel));
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, static_cast<std::uint16_t>(fixture.sampleFormat));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, static_cast<std::uint16_t>(fixture.photometric));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, static_cast<std::uint16_t>(PLANARCONFIG_CONTIG));
        TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(fixture.compression));
        if (fixture.pages > 1) TIFFSetField(tif, TIFFTAG_SUBFILETYPE, static_cast<std::uint32_t>(FILETYPE_PAGE));
        // One sample of the image into its place in a buffer, in the host's byte order.
        const auto store = [&](unsigned char* at, double v) {
            if (fixture.sampleFormat == SAMPLEFORMAT_IEEEFP) {
                const float f = static_cast<float>(v);
                std::memcpy(at, &f, 4);
            } else if (bytes == 1) {
                *at = static_cast<unsigned char>(static_cast<long long>(v));
            } else if (bytes == 2) {
                // Going through long long keeps a negative value's bit pattern: -2 becomes 65534,
                // which a signed 16-bit reader sees as -2. Casting a negative double straight to
                // unsigned is undefined.
                const auto s = static_cast<std::uint16_t>(static_cast<long long>(v));
                std::memcpy(at, &s, 2);
            } else {
                const auto s = static_cast<std::uint32_t>(static_cast<long long>(v));
                std::memcpy(at, &s, 4);
            }
        };
        // store then cuts the sum to the sample size: 12 on page 1 becomes 1012, which an 8-bit
        // sample holds as 244.
        const auto valueAt = [&](int x, int y) { return fixture.value(x, y) + 1000.0 * page; };
        if (fixture.tileWidth > 0) {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(fixture.tileWidth));
            TIFFSetField(tif, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(fixture.tileLength));
            std::vector<unsigned char> tile(static_cast<std::size_t>(fixture.tileWidth) * fixture.tileLength * pixelBytes);
            for (int ty = 0; ty < fixture.height && ok; ty += fixture.tileLength)
                for (int tx = 0; tx < fixture.width && ok; tx += fixture.tileWidth) {
                    // Edge tiles are written whole, so the buffer is cleared to keep the previous
                    // tile's samples out of the part beyond the image. An image 20 wide with tiles
                    // of 16 has 4 image columns and 12 zero columns in its second tile.
                    std::fill(tile.begin(), tile.end(), 0);
                    // The samples of a pixel lie side by side and hold the same value. For 16-bit
                    // RGB in tiles 16 wide, sample 2 at x = 3, y = 1 starts at byte (16 + 3) * 6 +
                    // 4 = 118.
                    for (int y = 0; y < fixture.tileLength && ty + y < fixture.height; ++y)
                        for (int x = 0; x < fixture.tileWidth && tx + x < fixture.width; ++x)
                            for (int s = 0; s < fixture.samplesPerPixel; ++s)
                                store(&tile[(static_cast<std::size_t>(y) * fixture.tileWidth + x) * pixelBytes + s * bytes],
                                      valueAt(tx + x, ty + y));
                    ok = TIFFWriteTile(tif, tile.data(), static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty),
                                       0, 0) >= 0;
                }
        } else {
            // TIFFDefaultStripSize works from the size of a row, so the width, bits and samples
            // per pixel must be set before it is called.
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                         fixture.rowsPerStrip > 0 ? static_cast<std::uint32_t>(fixture.rowsPerStrip)
                                               : TIFFDefaultStripSize(tif, 0));
            // Samples below 8 bits are written as zeros.
            std::vector<unsigned char> row(
                bytes > 0 ? static_cast<std::size_t>(fixture.width) * pixelBytes
                          : (static_cast<std::size_t>(fixture.width) * fixture.bitsPerSample * fixture.samplesPerPixel + 7) / 8);
            for (int y = 0; y < fixture.height && ok; ++y) {
                for (int x = 0; x < fixture.width && bytes > 0; ++x)
                    for (int s = 0; s < fixture.samplesPerPixel; ++s)
                        store(&row[static_cast<std::size_t>(x) * pixelBytes + s * bytes], valueAt(x, y));
                ok = TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
            }
        }
        ok = ok && TIFFWriteDirectory(tif) == 1;
    }
    TIFFClose(tif);
    return ok;
}

Bytes makePgm(const PgmFixture& fixture) {
    const std::string& sep = fixture.headerSeparator;
    // One newline follows maxval whatever the separator is, because a binary raster starts right
    // after a single whitespace character.
    std::string text = std::string(fixture.plain ? "P2" : "P5") + sep + std::to_string(fixture.width) + sep +
                       std::to_string(fixture.height) + sep + std::to_string(fixture.maxval) + "\n";
    Bytes bytes(text.begin(), text.end());
    for (int y = 0; y < fixture.height; ++y) {
        for (int x = 0; x < fixture.width; ++x) {
            // Values must not be negative. They are not compared with maxval, so a fixture can
            // hold samples above it.
            const auto v = static_cast<unsigned>(fixture.value(x, y));
            if (fixture.plain) {
                const std::string sample = std::to_string(v) + (x + 1 == fixture.width ? "\n" : " ");
                bytes.insert(bytes.end(), sample.begin(), sample.end());
            } else if (fixture.maxval > 255) {
                // Most significant byte first, as PGM requires: 300 becomes 1, 44.
                bytes.push_back(static_cast<std::uint8_t>(v >> 8));
                bytes.push_back(static_cast<std::uint8_t>(v));
            } else {
                bytes.push_back(static_cast<std::uint8_t>(v));
            }
        }
    }
    return bytes;
}

Bytes fitsBytes(const FitsFixture& fixture) {
    return bytesVia(".fits", [&](const std::string& path) { return writeFits(path, fixture); });
}

Bytes tiffBytes(const TiffFixture& fixture) {
    return bytesVia(".tif", [&](const std::string& path) { return writeTiff(path, fixture); });
}

}  // namespace inputfixtures
