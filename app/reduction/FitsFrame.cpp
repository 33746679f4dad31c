// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "FitsFrame.h"

#include <fitsio.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ByteOrder.h"
#include "ConverterFiles.h"

namespace quorvix::reduction {
namespace {

static_assert(sizeof(float) == 4, "CFITSIO's TFLOAT must be 32 bits");

// Values written at a time: 256 kB.
constexpr std::size_t kWriteBandValues = std::size_t{1} << 16;

std::string fitsProblem(const std::string& path, int status) {
    char text[FLEN_STATUS] = {};
    fits_get_errstatus(status, text);
    return "cannot write " + path + " (" + text + ")";
}

struct FitsCloser {
    fitsfile* file = nullptr;
    ~FitsCloser() {
        if (file) {
            int status = 0;
            fits_close_file(file, &status);
        }
    }
};

// FITS files are made of records of 2880 bytes.
constexpr std::size_t kFitsRecord = 2880;

// The primary header of a 32-bit float image, as CFITSIO writes it: its cards (80
// characters each, END last), blanks to a whole record. CFITSIO makes the cards in a
// file in memory, which never receives the data unit.
std::string fitsHeader(const std::string& path, int width, int height, std::optional<double> exposure,
                       const std::vector<std::string>& history, const std::vector<FitsCard>& cards) {
    struct MemoryBlock {
        void* data = std::malloc(kFitsRecord);
        std::size_t size = kFitsRecord;
        ~MemoryBlock() { std::free(data); }
    } block;
    if (block.data == nullptr) throw ReductionError("cannot write " + path + " (no memory)");
    int status = 0;
    FitsCloser fits;
    // CFITSIO grows the block with realloc (a function of ours: the library's own may
    // not have its address taken).
    void* (*grow)(void*, std::size_t) = [](void* data, std::size_t size) { return std::realloc(data, size); };
    if (fits_create_memfile(&fits.file, &block.data, &block.size, kFitsRecord, grow, &status) != 0) {
        fits.file = nullptr;
        throw ReductionError(fitsProblem(path, status));
    }
    long axes[2] = {width, height};
    fits_create_img(fits.file, FLOAT_IMG, 2, axes, &status);
    if (exposure) {
        double value = *exposure;
        fits_write_key(fits.file, TDOUBLE, "EXPTIME", &value, "exposure time in seconds", &status);
    }
    for (const FitsCard& card : cards) {
        double value = card.value;
        fits_write_key(fits.file, TDOUBLE, card.key.c_str(), &value, card.comment.c_str(), &status);
    }
    for (const std::string& line : history) fits_write_history(fits.file, line.c_str(), &status);
    char* text = nullptr;
    int keys = 0;
    fits_hdr2str(fits.file, 0, nullptr, 0, &text, &keys, &status);
    std::string header = status == 0 && text != nullptr ? std::string(text) : std::string();
    if (text != nullptr) {
        int freed = 0;
        fits_free_memory(text, &freed);
    }
    // No data unit: closing the file in memory then writes none.
    fits_update_key_lng(fits.file, "NAXIS", 0, nullptr, &status);
    if (status != 0) throw ReductionError(fitsProblem(path, status));
    if (header.size() % 80 != 0 || header.compare(header.size() - 80, 3, "END") != 0)
        throw ReductionError("cannot write " + path + " (the header is incomplete)");
    header.resize((header.size() + kFitsRecord - 1) / kFitsRecord * kFitsRecord, ' ');
    return header;
}


}  // namespace

bool isFitsExtension(const std::string& extension) {
    return extension == ".fit" || extension == ".fits" || extension == ".fts";
}

AtomicFile writeFitsFrame(const std::string& path, const Frame& frame, const std::vector<std::string>& history,
                          const std::vector<FitsCard>& cards) {
    MemorySource source(frame, path);
    return writeFitsFrame(path, source, history, cards);
}

AtomicFile writeFitsFrame(const std::string& path, FrameSource& source, const std::vector<std::string>& history,
                          const std::vector<FitsCard>& cards) {
    const int width = source.width(), height = source.height();
    const std::string header = fitsHeader(path, width, height, source.exposure(), history, cards);
    AtomicFile out;
    if (path.empty() || !out.open(path)) throw ReductionError("cannot write " + path + " (" + std::strerror(errno) + ")");
    // The file is renamed into place by the caller: a device or FIFO cannot be.
    if (out.writesDirectly()) throw ReductionError("cannot write " + path + " (not a regular file)");
    const auto fail = [&path] { return ReductionError("cannot write " + path + " (" + std::strerror(errno) + ")"); };
    if (!out.write(header.data(), header.size())) throw fail();
    // The data unit: the values as big-endian IEEE floats, the bottom row first as in a
    // frame, written band by band in large writes (a band read, byte-swapped and written
    // while it is in the cache, and no frame held), then zeros to a whole record.
    const auto w = static_cast<std::size_t>(width);
    const int bandRows = static_cast<int>(std::clamp<std::size_t>(kWriteBandValues / std::max<std::size_t>(w, 1), 1,
                                                                  static_cast<std::size_t>(std::max(height, 1))));
    std::vector<float> band(static_cast<std::size_t>(bandRows) * w);
    for (int first = 0; first < height; first += bandRows) {
        const int count = std::min(bandRows, height - first);
        const std::size_t values = static_cast<std::size_t>(count) * w;
        source.readRows(first, count, band.data());
        byteorder::swapBigEndianWords(band.data(), values);
        if (!out.write(band.data(), values * sizeof(float))) throw fail();
    }
    const std::size_t dataBytes = w * static_cast<std::size_t>(height) * sizeof(float);
    const std::vector<char> fill((kFitsRecord - dataBytes % kFitsRecord) % kFitsRecord, '\0');
    if (!out.write(fill.data(), fill.size()) || !out.releaseForWriter()) throw fail();
    return out;
}

std::optional<FitsNumber> readFitsNumber(const std::string& path, std::span<const char* const> keys) {
    FitsCloser fits;
    int status = 0;
    if (fits_open_diskfile(&fits.file, conv::diskFileName(path).c_str(), READONLY, &status) != 0) {
        fits.file = nullptr;
        return std::nullopt;
    }
    const auto fromCurrent = [&]() -> std::optional<FitsNumber> {
        for (const char* key : keys) {
            double value = 0.0;
            int keyStatus = 0;
            if (fits_read_key(fits.file, TDOUBLE, key, &value, nullptr, &keyStatus) == 0 && std::isfinite(value))
                return FitsNumber{value, key};
        }
        return std::nullopt;
    };
    // The HDU that holds the image, as the FITS reader takes it.
    int axes = 0;
    if (fits_get_img_dim(fits.file, &axes, &status) == 0 && axes == 0) {
        int hdus = 0, type = 0;
        fits_get_num_hdus(fits.file, &hdus, &status);
        for (int hdu = 2; status == 0 && hdu <= hdus; ++hdu) {
            if (fits_movabs_hdu(fits.file, hdu, &type, &status) != 0) break;
            if (type == IMAGE_HDU) {
                if (auto value = fromCurrent()) return value;
                break;
            }
        }
        status = 0;
        fits_movabs_hdu(fits.file, 1, &type, &status);
    }
    return fromCurrent();
}

std::optional<double> readFitsExposure(const std::string& path) {
    static constexpr const char* kKeys[] = {"EXPTIME", "EXPOSURE"};
    const auto number = readFitsNumber(path, kKeys);
    if (!number) return std::nullopt;
    return number->value;
}

std::optional<FitsNumber> readFitsSaturation(const std::string& path) {
    static constexpr const char* kKeys[] = {"SATURATE", "DATAMAX"};
    return readFitsNumber(path, kKeys);
}

}  // namespace quorvix::reduction
