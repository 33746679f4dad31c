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

int writeFitsImage(fitsfile* file, ZvqRowSource& rows, long long& fileBytes) {
    const zvq::ZvqHeader& h = rows.header();
    DataRange range;
    if (int row = widenedDataRange(rows, range)) return row;
    int status = 0;
    long axes[2] = {h.width, h.height};
    if (fits_create_img(file, chooseFitsImageType(h.isFloat(), range), 2, axes, &status) != 0) return fitsFailureRow(status, zvq::kFitsCreateImage);
    // Both formats store the bottom row first, so the bands are written in file order.
    const auto width = static_cast<LONGLONG>(h.width);
    if (int row = forEachBand(rows, false, [&](const RowBand& band, std::int32_t first, std::int32_t count) {
            const LONGLONG firstElement = 1 + width * first;
            const LONGLONG elements = width * count;
            if (h.isFloat())
                fits_write_img(file, TFLOAT, firstElement, elements, band.floats, &status);
            else
                fits_write_img(file, TINT, firstElement, elements, band.ints, &status);
            return status == 0 ? 0 : fitsFailureRow(status, zvq::kFitsWriteImage);
        })) return row;
    // The HDU ends where its data end, padded to whole 2880-byte records.
    LONGLONG headStart = 0, dataStart = 0, dataEnd = 0;
    if (fits_get_hduaddrll(file, &headStart, &dataStart, &dataEnd, &status) != 0) return fitsFailureRow(status, zvq::kFitsWriteImage);
    fileBytes = (dataEnd + 2879) / 2880 * 2880;
    return 0;
}

int writeFitsImage(fitsfile* file, ZvqImage& image, long long& fileBytes) {
    ImageRows rows(image);
    return writeFitsImage(file, rows, fileBytes);
}

namespace {

// The output side of a conversion whose input is open and checked; the failure row or 0.
int writeFitsFile(const std::string& input, const std::string& output, ZvqRowSource& rows) {
    // Writing over the input would destroy the image being converted.
    if (sameFile(input, output)) return zvq::kFitsCreateFile;
    // CFITSIO writes a file it creates by name: it gets a unique temporary name beside
    // the output, reserved exclusively and then handed over (CFITSIO refuses to create
    // a file that exists), and is renamed over the output only when complete.
    quorvix::AtomicFile out;
    if (output.empty() || !out.open(output) || !out.releaseForWriter()) return zvq::kFitsCreateFile;
    const std::string& written = out.temporaryPath();
    ::unlink(written.c_str());
    fitsfile* file = nullptr;
    int status = 0;
    if (fits_create_diskfile(&file, diskFileName(written).c_str(), &status) != 0) return fitsFailureRow(status, zvq::kFitsCreateFile);

    long long expectedBytes = 0;
    if (int row = writeFitsImage(file, rows, expectedBytes)) {
        int deleteStatus = 0;
        fits_close_file(file, &deleteStatus);
        return row;
    }
    status = 0;
    if (fits_close_file(file, &status) != 0) return zvq::kFitsCloseOutput;
    // CFITSIO does not report a failure of its final flush (a full disk, a size
    // limit): the file is then shorter than the image written into it.
    struct stat st {};
    if (::stat(written.c_str(), &st) != 0 || st.st_size != expectedBytes) return zvq::kFitsWriteImage;
    return out.commitWritten() ? 0 : zvq::kFitsCloseOutput;
}

}  // namespace

ConversionResult convertZvqToFits(const std::string& input, const std::string& output) {
    ConversionResult result;
    FileRows rows;
    result.fail(rows.open(input, zvq::kFitsNoMemoryOutput));
    if (result.code == 0) result.fail(writeFitsFile(input, output, rows));
    result.failOnClose(rows.close());
    return result;
}

}  // namespace conv
