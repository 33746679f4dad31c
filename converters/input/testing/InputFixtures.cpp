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

bool fitsFailed(const char* step, int status) {
    char text[FLEN_STATUS] = {};
    fits_get_errstatus(status, text);
    std::fprintf(stderr, "writing the FITS fixture: %s: %s\n", step, text);
    return false;
}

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

bool writeFits(const std::string& path, const FitsSpec& spec) {
    fitsfile* file = nullptr;
    int status = 0;
    ::unlink(path.c_str());
    if (fits_create_diskfile(&file, path.c_str(), &status) != 0) return fitsFailed("create", status);
    std::vector<long> axes{spec.width, spec.height};
    axes.insert(axes.end(), spec.extraAxes.begin(), spec.extraAxes.end());
    if (spec.axes) axes = *spec.axes;
    if (spec.inExtension) fits_create_img(file, 8, 0, nullptr, &status);
    fits_create_img(file, spec.bitpix, static_cast<int>(axes.size()), axes.data(), &status);
    if (spec.bzero) fits_write_key(file, TDOUBLE, "BZERO", const_cast<double*>(&*spec.bzero), nullptr, &status);
    if (spec.bscale) fits_write_key(file, TDOUBLE, "BSCALE", const_cast<double*>(&*spec.bscale), nullptr, &status);
    if (spec.blank) fits_write_key(file, TLONGLONG, "BLANK", const_cast<long long*>(&*spec.blank), nullptr, &status);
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
        const bool plain = !spec.axes && spec.width > 0;
        values[i] = plain ? spec.stored(static_cast<int>(i % static_cast<std::size_t>(spec.width)),
                                        static_cast<int>(i / static_cast<std::size_t>(spec.width)))
                          : spec.stored(static_cast<int>(i), 0);
    }
    if (count > 0 && spec.bitpix > 0) {
        std::vector<LONGLONG> ints(values.begin(), values.end());
        fits_write_img(file, TLONGLONG, 1, static_cast<LONGLONG>(count), ints.data(), &status);
    } else if (count > 0) {
        fits_write_img(file, TDOUBLE, 1, static_cast<LONGLONG>(count), values.data(), &status);
    }
    const int writeStatus = status;
    fits_close_file(file, &status);
    return status == 0 ? true : fitsFailed("pixels", writeStatus != 0 ? writeStatus : status);
}

bool writeTiff(const std::string& path, const TiffSpec& spec) {
    TIFF* tif = TIFFOpen(path.c_str(), spec.bigEndian ? "wb" : "wl");
    if (!tif) return false;
    const int bytes = spec.bitsPerSample / 8;
    const std::size_t pixelBytes = static_cast<std::size_t>(bytes) * spec.samplesPerPixel;
    bool ok = true;
    for (int page = 0; page < spec.pages && ok; ++page) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(spec.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(spec.height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(spec.bitsPerSample));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(spec.samplesPerPixel));
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, static_cast<std::uint16_t>(spec.sampleFormat));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, static_cast<std::uint16_t>(spec.photometric));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, static_cast<std::uint16_t>(PLANARCONFIG_CONTIG));
        TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(spec.compression));
        if (spec.pages > 1) TIFFSetField(tif, TIFFTAG_SUBFILETYPE, static_cast<std::uint32_t>(FILETYPE_PAGE));
        // One sample of the image into its place in a buffer, in the host's byte order.
        const auto store = [&](unsigned char* at, double v) {
            if (spec.sampleFormat == SAMPLEFORMAT_IEEEFP) {
                const float f = static_cast<float>(v);
                std::memcpy(at, &f, 4);
            } else if (bytes == 1) {
                *at = static_cast<unsigned char>(static_cast<long long>(v));
            } else if (bytes == 2) {
                const auto s = static_cast<std::uint16_t>(static_cast<long long>(v));
                std::memcpy(at, &s, 2);
            } else {
                const auto s = static_cast<std::uint32_t>(static_cast<long long>(v));
                std::memcpy(at, &s, 4);
            }
        };
        const auto valueAt = [&](int x, int y) { return spec.value(x, y) + 1000.0 * page; };
        if (spec.tileWidth > 0) {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(spec.tileWidth));
            TIFFSetField(tif, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(spec.tileLength));
            std::vector<unsigned char> tile(static_cast<std::size_t>(spec.tileWidth) * spec.tileLength * pixelBytes);
            for (int ty = 0; ty < spec.height && ok; ty += spec.tileLength)
                for (int tx = 0; tx < spec.width && ok; tx += spec.tileWidth) {
                    std::fill(tile.begin(), tile.end(), 0);
                    for (int y = 0; y < spec.tileLength && ty + y < spec.height; ++y)
                        for (int x = 0; x < spec.tileWidth && tx + x < spec.width; ++x)
                            for (int s = 0; s < spec.samplesPerPixel; ++s)
                                store(&tile[(static_cast<std::size_t>(y) * spec.tileWidth + x) * pixelBytes + s * bytes],
                                      valueAt(tx + x, ty + y));
                    ok = TIFFWriteTile(tif, tile.data(), static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty),
                                       0, 0) >= 0;
                }
        } else {
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                         spec.rowsPerStrip > 0 ? static_cast<std::uint32_t>(spec.rowsPerStrip)
                                               : TIFFDefaultStripSize(tif, 0));
            // Samples below 8 bits are written as zeros.
            std::vector<unsigned char> row(
                bytes > 0 ? static_cast<std::size_t>(spec.width) * pixelBytes
                          : (static_cast<std::size_t>(spec.width) * spec.bitsPerSample * spec.samplesPerPixel + 7) / 8);
            for (int y = 0; y < spec.height && ok; ++y) {
                for (int x = 0; x < spec.width && bytes > 0; ++x)
                    for (int s = 0; s < spec.samplesPerPixel; ++s)
                        store(&row[static_cast<std::size_t>(x) * pixelBytes + s * bytes], valueAt(x, y));
                ok = TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
            }
        }
        ok = ok && TIFFWriteDirectory(tif) == 1;
    }
    TIFFClose(tif);
    return ok;
}

Bytes makePgm(const PgmSpec& spec) {
    const std::string& sep = spec.headerSeparator;
    std::string text = std::string(spec.plain ? "P2" : "P5") + sep + std::to_string(spec.width) + sep +
                       std::to_string(spec.height) + sep + std::to_string(spec.maxval) + "\n";
    Bytes bytes(text.begin(), text.end());
    for (int y = 0; y < spec.height; ++y) {
        for (int x = 0; x < spec.width; ++x) {
            const auto v = static_cast<unsigned>(spec.value(x, y));
            if (spec.plain) {
                const std::string sample = std::to_string(v) + (x + 1 == spec.width ? "\n" : " ");
                bytes.insert(bytes.end(), sample.begin(), sample.end());
            } else if (spec.maxval > 255) {
                bytes.push_back(static_cast<std::uint8_t>(v >> 8));
                bytes.push_back(static_cast<std::uint8_t>(v));
            } else {
                bytes.push_back(static_cast<std::uint8_t>(v));
            }
        }
    }
    return bytes;
}

Bytes fitsBytes(const FitsSpec& spec) {
    return bytesVia(".fits", [&](const std::string& path) { return writeFits(path, spec); });
}

Bytes tiffBytes(const TiffSpec& spec) {
    return bytesVia(".tif", [&](const std::string& path) { return writeTiff(path, spec); });
}

}  // namespace inputfixtures
