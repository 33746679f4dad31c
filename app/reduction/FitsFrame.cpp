// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "FitsFrame.h"

#include <fitsio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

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
    AtomicFile out;
    // CFITSIO creates the file by name and refuses one that exists: the reserved
    // temporary name is handed over empty.
    if (path.empty() || !out.open(path) || !out.releaseForWriter())
        throw ReductionError("cannot write " + path + " (" + std::strerror(errno) + ")");
    const std::string written = out.temporaryPath();
    ::unlink(written.c_str());
    int status = 0;
    FitsCloser fits;
    if (fits_create_diskfile(&fits.file, conv::diskFileName(written).c_str(), &status) != 0) {
        fits.file = nullptr;
        throw ReductionError(fitsProblem(path, status));
    }
    const int width = source.width(), height = source.height();
    long axes[2] = {width, height};
    fits_create_img(fits.file, FLOAT_IMG, 2, axes, &status);
    if (const std::optional<double> known = source.exposure()) {
        double exposure = *known;
        fits_write_key(fits.file, TDOUBLE, "EXPTIME", &exposure, "exposure time in seconds", &status);
    }
    for (const FitsCard& card : cards) {
        double value = card.value;
        fits_write_key(fits.file, TDOUBLE, card.key.c_str(), &value, card.comment.c_str(), &status);
    }
    for (const std::string& line : history) fits_write_history(fits.file, line.c_str(), &status);
    // Both store the bottom row first. Band by band: a band read, byte-swapped and
    // written while it is in the cache, and no frame held.
    const auto w = static_cast<std::size_t>(width);
    const int bandRows = static_cast<int>(std::clamp<std::size_t>(kWriteBandValues / std::max<std::size_t>(w, 1), 1,
                                                                  static_cast<std::size_t>(std::max(height, 1))));
    std::vector<float> band(static_cast<std::size_t>(bandRows) * w);
    for (int first = 0; first < height && status == 0; first += bandRows) {
        const int count = std::min(bandRows, height - first);
        source.readRows(first, count, band.data());
        fits_write_img(fits.file, TFLOAT, static_cast<LONGLONG>(first) * width + 1, static_cast<LONGLONG>(count) * width,
                       band.data(), &status);
    }
    LONGLONG headStart = 0, dataStart = 0, dataEnd = 0;
    fits_get_hduaddrll(fits.file, &headStart, &dataStart, &dataEnd, &status);
    if (status != 0) throw ReductionError(fitsProblem(path, status));
    fitsfile* file = fits.file;
    fits.file = nullptr;
    if (fits_close_file(file, &status) != 0) throw ReductionError(fitsProblem(path, status));
    // CFITSIO does not report a failed final flush (a full disk): the file is then short.
    struct stat st {};
    if (::stat(written.c_str(), &st) != 0 || st.st_size != (dataEnd + 2879) / 2880 * 2880)
        throw ReductionError("cannot write " + path + " (the file is incomplete)");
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
