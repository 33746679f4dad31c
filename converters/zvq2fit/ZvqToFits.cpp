#include "ZvqToFits.h"

#include <sys/stat.h>

#include <unistd.h>

#include "AtomicFile.h"
#include "ErrorMessageTable.h"
#include "FitsLayout.h"

namespace conv {
namespace {

static_assert(sizeof(int) == 4 && sizeof(float) == 4, "CFITSIO's TINT and TFLOAT must be 32 bits");

// The row of a failed CFITSIO step; running out of memory has a row of its own.
int fitsFailureRow(int status, int stepRow) {
    return status == MEMORY_ALLOCATION ? zvq::kFitsNoMemoryOutput : stepRow;
}

// The name handed to CFITSIO's disk-file call. That call already skips the extended
// file-name syntax, but it still drops leading spaces; a relative name is therefore
// prefixed with "./", which names the same file and starts with no character CFITSIO
// could treat specially.
std::string diskFileName(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    return "./" + path;
}

}  // namespace

int writeFitsImage(fitsfile* file, ZvqImage& image, long long& fileBytes) {
    int status = 0;
    long axes[2] = {image.header.width, image.header.height};
    if (fits_create_img(file, chooseFitsImageType(image), 2, axes, &status) != 0)
        return fitsFailureRow(status, zvq::kFitsCreateImage);
    // Both formats store the bottom row first, so the pixel block is written as it is.
    const auto count = static_cast<LONGLONG>(image.pixelCount());
    if (image.header.isFloat())
        fits_write_img(file, TFLOAT, 1, count, image.floats.data(), &status);
    else
        fits_write_img(file, TINT, 1, count, image.ints.data(), &status);
    if (status != 0) return fitsFailureRow(status, zvq::kFitsWriteImage);
    // The HDU ends where its data end, padded to whole 2880-byte records.
    LONGLONG headStart = 0, dataStart = 0, dataEnd = 0;
    if (fits_get_hduaddrll(file, &headStart, &dataStart, &dataEnd, &status) != 0)
        return fitsFailureRow(status, zvq::kFitsWriteImage);
    fileBytes = (dataEnd + 2879) / 2880 * 2880;
    return 0;
}

ConversionResult convertZvqToFits(const std::string& input, const std::string& output) {
    ZvqImage image;
    ConversionResult result = readZvqFile(input, zvq::kFitsNoMemoryOutput, image);
    if (result.code != 0) return result;

    // Writing over the input would destroy the image being converted.
    if (sameFile(input, output)) {
        result.fail(zvq::kFitsCreateFile);
        return result;
    }
    // CFITSIO writes a file it creates by name: it gets a unique temporary name beside
    // the output, reserved exclusively and then handed over (CFITSIO refuses to create
    // a file that exists), and is renamed over the output only when complete.
    quorvix::AtomicFile out;
    if (output.empty() || !out.open(output) || !out.releaseForWriter()) {
        result.fail(zvq::kFitsCreateFile);
        return result;
    }
    const std::string& written = out.temporaryPath();
    ::unlink(written.c_str());
    fitsfile* file = nullptr;
    int status = 0;
    if (fits_create_diskfile(&file, diskFileName(written).c_str(), &status) != 0) {
        result.fail(fitsFailureRow(status, zvq::kFitsCreateFile));
        return result;
    }

    long long expectedBytes = 0;
    if (int row = writeFitsImage(file, image, expectedBytes)) {
        int deleteStatus = 0;
        fits_close_file(file, &deleteStatus);
        result.fail(row);
        return result;
    }
    status = 0;
    if (fits_close_file(file, &status) != 0) {
        result.fail(zvq::kFitsCloseOutput);
        return result;
    }
    // CFITSIO does not report a failure of its final flush (a full disk, a size
    // limit): the file is then shorter than the image written into it.
    struct stat st {};
    if (::stat(written.c_str(), &st) != 0 || st.st_size != expectedBytes) {
        result.fail(zvq::kFitsWriteImage);
        return result;
    }
    if (!out.commitWritten()) result.fail(zvq::kFitsCloseOutput);
    return result;
}

}  // namespace conv
