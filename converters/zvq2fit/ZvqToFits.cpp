// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ZvqToFits.h"

#include <sys/stat.h>

#include <unistd.h>

#include <cstdint>
#include <new>
#include <vector>

#include "AtomicFile.h"
#include "ConversionFlow.h"
#include "ConverterFiles.h"
#include "ErrorMessageTable.h"
#include "FitsLayout.h"

namespace conv {
namespace {

static_assert(sizeof(int) == 4 && sizeof(float) == 4, "CFITSIO's TINT and TFLOAT must be 32 bits");

// The row of a failed CFITSIO step; running out of memory has a row of its own.
int fitsFailureRow(int status, int stepRow) {
    return status == MEMORY_ALLOCATION ? zvq::kFitsNoMemoryOutput : stepRow;
}

// Writes bands of pixels. Integer values go to CFITSIO already narrowed to the image's
// type (the data range has settled that they fit): its own conversion from int would
// check every value against the type's range, which costs more than the rest of the
// conversion together. The file's bytes are the same either way.
struct BandWriter {
    BandWriter(fitsfile* f, int type, int& s) : file(f), imageType(type), status(s) {}

    fitsfile* file;
    int imageType;
    int& status;
    std::vector<unsigned char> bytes;
    std::vector<short> shorts;
    std::vector<unsigned short> ushorts;

    template <typename T>
    int writeNarrowed(int dataType, std::vector<T>& buffer, const std::int32_t* values, LONGLONG first,
                      LONGLONG count) {
        buffer.resize(static_cast<std::size_t>(count));
        // Restrict: a byte buffer could otherwise alias the values, and the loop would
        // not be vectorised.
        T* __restrict out = buffer.data();
        const std::int32_t* __restrict in = values;
        for (std::size_t i = 0; i < buffer.size(); ++i) out[i] = static_cast<T>(in[i]);
        fits_write_img(file, dataType, first, count, buffer.data(), &status);
        return status == 0 ? 0 : fitsFailureRow(status, zvq::kFitsWriteImage);
    }

    int write(const RowBand& band, LONGLONG first, LONGLONG count) {
        try {
            switch (band.floats != nullptr ? FLOAT_IMG : imageType) {
                case BYTE_IMG: return writeNarrowed(TBYTE, bytes, band.ints, first, count);
                case SHORT_IMG: return writeNarrowed(TSHORT, shorts, band.ints, first, count);
                case USHORT_IMG: return writeNarrowed(TUSHORT, ushorts, band.ints, first, count);
                case FLOAT_IMG: fits_write_img(file, TFLOAT, first, count, band.floats, &status); break;
                default: fits_write_img(file, TINT, first, count, band.ints, &status); break;
            }
        } catch (const std::bad_alloc&) {
            return zvq::kFitsNoMemoryOutput;
        }
        return status == 0 ? 0 : fitsFailureRow(status, zvq::kFitsWriteImage);
    }
};

}  // namespace

int writeFitsImage(fitsfile* file, ZvqRowSource& rows, long long& fileBytes) {
    const zvq::ZvqHeader& h = rows.header();
    DataRange range;
    if (int row = widenedDataRange(rows, range)) return row;
    const int imageType = chooseFitsImageType(h.isFloat(), range);
    int status = 0;
    long axes[2] = {h.width, h.height};
    if (fits_create_img(file, imageType, 2, axes, &status) != 0)
        return fitsFailureRow(status, zvq::kFitsCreateImage);
    // Both formats store the bottom row first, so the bands are written in file order.
    const auto width = static_cast<LONGLONG>(h.width);
    BandWriter writer(file, imageType, status);
    if (int row = forEachBand(rows, false, [&](const RowBand& band, std::int32_t first, std::int32_t count) {
            return writer.write(band, 1 + width * first, width * count);
        }))
        return row;
    // The HDU ends where its data end, padded to whole 2880-byte records.
    LONGLONG headStart = 0, dataStart = 0, dataEnd = 0;
    if (fits_get_hduaddrll(file, &headStart, &dataStart, &dataEnd, &status) != 0)
        return fitsFailureRow(status, zvq::kFitsWriteImage);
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
    if (fits_create_diskfile(&file, diskFileName(written).c_str(), &status) != 0)
        return fitsFailureRow(status, zvq::kFitsCreateFile);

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
    FileRows rows;
    // CFITSIO creates the output by name, so the output step makes it itself rather than
    // writing a stream the flow opens. A failed close of the input fails the run.
    const FlowRows flow{zvq::kZvqOpenInput, zvq::kZvqCloseInput, zvq::kFitsCreateFile, zvq::kFitsCloseOutput, true};
    return convertInputThrough(
        input, flow, [&](std::FILE* in) { return rows.attach(in, zvq::kFitsNoMemoryOutput); },
        [&](std::FILE*) {
            ConversionResult result;
            result.fail(writeFitsFile(input, output, rows));
            return result;
        });
}

}  // namespace conv
