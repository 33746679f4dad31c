// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "FitsToZvq.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "AtomicFile.h"
#include "ConverterFiles.h"
#include "ErrorMessageTable.h"
#include "ImageLimits.h"
#include "InputConversion.h"
#include "ZvqRowWriter.h"

namespace conv {
namespace {

static_assert(sizeof(int) == 4 && sizeof(float) == 4, "CFITSIO's TINT and TFLOAT must be 32 bits");

// The row of a failed CFITSIO step: running out of memory and a value that does not
// fit the type read have rows of their own.
int fitsFailureRow(int status, int stepRow) {
    if (status == MEMORY_ALLOCATION) return zvq::kFitsNoMemoryInput;
    if (status == NUM_OVERFLOW) return zvq::kFitsValuesBeyond32Bits;
    return stepRow;
}

// Makes the primary HDU current when it holds an image, else the first image
// extension that does.
int moveToImage(fitsfile* file) {
    int status = 0, type = 0, axes = 0;
    if (fits_get_hdu_type(file, &type, &status) != 0) return fitsFailureRow(status, zvq::kFitsReadHduType);
    while (true) {
        if (type == IMAGE_HDU) {
            if (fits_get_img_dim(file, &axes, &status) != 0) return fitsFailureRow(status, zvq::kFitsReadParameters);
            if (axes != 0) return zvq::kNoError;
        }
        if (fits_movrel_hdu(file, 1, &type, &status) != 0)
            return status == END_OF_FILE ? zvq::kFitsNoImage : fitsFailureRow(status, zvq::kFitsReadHduType);
    }
}

struct FitsImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int dataType = 0;
    bool hasBlank = false;  // integer data with a BLANK keyword
};

int readImageParameters(fitsfile* file, FitsImage& image) {
    int status = 0, bitpix = 0, axes = 0, equivalent = 0;
    LONGLONG size[3] = {0, 0, 0};
    if (fits_get_img_paramll(file, 3, &bitpix, &axes, size, &status) != 0)
        return fitsFailureRow(status, zvq::kFitsReadParameters);
    if (axes != 2 && !(axes == 3 && size[2] == 1)) return zvq::kFitsWrongDimensions;
    if (!acceptableSize(size[0], size[1])) return zvq::kFitsReadParameters;
    if (!zvq::withinImageLimits(size[0], size[1])) return zvq::kImageTooLarge;
    if (fits_get_img_equivtype(file, &equivalent, &status) != 0)
        return fitsFailureRow(status, zvq::kFitsReadParameters);
    image.width = static_cast<std::int32_t>(size[0]);
    image.height = static_cast<std::int32_t>(size[1]);
    image.dataType = zvqDataTypeOf(equivalent);
    if (image.dataType == 0) return zvq::kFitsReadParameters;
    if (image.dataType > 0) {
        LONGLONG blank = 0;
        image.hasBlank = fits_read_key(file, TLONGLONG, "BLANK", &blank, nullptr, &status) == 0;
    }
    return zvq::kNoError;
}

LONGLONG firstElement(const FitsImage& image, std::int32_t row) {
    return static_cast<LONGLONG>(row) * image.width + 1;
}

// Float data, read as double and narrowed here: CFITSIO's own narrowing does not report
// a finite value beyond the range of float32, which is refused. Blank pixels are read as
// NaN (the row writer's blank rule applies to them, as to infinities).
int convertFloatRows(fitsfile* file, const FitsImage& image, std::int32_t chunkRows, ZvqRowWriter& writer) {
    const std::size_t words = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(chunkRows);
    std::unique_ptr<double[]> read(new (std::nothrow) double[words]);
    std::unique_ptr<float[]> values(new (std::nothrow) float[words]);
    if (!read || !values) return zvq::kFitsNoMemoryInput;
    double blank = std::numeric_limits<double>::quiet_NaN();
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    for (std::int32_t first = 0; first < image.height; first += chunkRows) {
        const std::int32_t rows = std::min(chunkRows, image.height - first);
        const auto count = static_cast<LONGLONG>(rows) * image.width;
        int status = 0, anyBlank = 0;
        if (fits_read_img(file, TDOUBLE, firstElement(image, first), count, &blank, read.get(), &anyBlank, &status))
            return fitsFailureRow(status, zvq::kFitsReadImage);
        for (LONGLONG i = 0; i < count; ++i) {
            const double v = read[static_cast<std::size_t>(i)];
            if (std::isfinite(v) && std::fabs(v) > kFloatMax) return zvq::kFitsValuesBeyond32Bits;
            values[static_cast<std::size_t>(i)] = static_cast<float>(v);
        }
        if (int row = writer.writeRows(first, rows, values.get())) return row;
    }
    return zvq::kNoError;
}

// 8- and 16-bit data read as what they are (CFITSIO's quickest path, BZERO 32768
// included) into a buffer of 16-bit words, then widened.
template <typename Narrow>
void readWidened(fitsfile* file, int type, LONGLONG first, LONGLONG count, unsigned short* buffer, int* values,
                 int* status) {
    // unsigned char may view any storage, short the unsigned short words.
    auto* narrow = reinterpret_cast<Narrow*>(buffer);
    int anyBlank = 0;
    if (fits_read_img(file, type, first, count, nullptr, narrow, &anyBlank, status) != 0) return;
    for (LONGLONG i = 0; i < count; ++i) values[i] = narrow[i];
}

// Integer data. With a BLANK keyword a first pass finds the smallest value that is not
// blank, and the second gives it to the blank pixels.
int convertIntRows(fitsfile* file, const FitsImage& image, std::int32_t chunkRows, ZvqRowWriter& writer) {
    const std::size_t words = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(chunkRows);
    std::unique_ptr<int[]> values(new (std::nothrow) int[words]);
    std::unique_ptr<char[]> blanks(image.hasBlank ? new (std::nothrow) char[words] : nullptr);
    const bool narrow = !image.hasBlank && (image.dataType == 8 || image.dataType == 16 || image.dataType == 20);
    std::unique_ptr<unsigned short[]> narrowBuffer(narrow ? new (std::nothrow) unsigned short[words] : nullptr);
    if (!values || (image.hasBlank && !blanks) || (narrow && !narrowBuffer)) return zvq::kFitsNoMemoryInput;

    const auto readChunk = [&](std::int32_t first, std::int32_t rows) -> int {
        const auto count = static_cast<LONGLONG>(rows) * image.width;
        int status = 0, anyBlank = 0;
        if (image.hasBlank)
            fits_read_imgnull(file, TINT, firstElement(image, first), count, values.get(), blanks.get(), &anyBlank,
                              &status);
        else if (image.dataType == 8)
            readWidened<unsigned char>(file, TBYTE, firstElement(image, first), count, narrowBuffer.get(), values.get(),
                                        &status);
        else if (image.dataType == 16)
            readWidened<short>(file, TSHORT, firstElement(image, first), count, narrowBuffer.get(), values.get(),
                                        &status);
        else if (image.dataType == 20)
            readWidened<unsigned short>(file, TUSHORT, firstElement(image, first), count, narrowBuffer.get(), values.get(),
                                        &status);
        else
            fits_read_img(file, TINT, firstElement(image, first), count, nullptr, values.get(), &anyBlank, &status);
        return status == 0 ? zvq::kNoError : fitsFailureRow(status, zvq::kFitsReadImage);
    };

    std::optional<int> smallest;
    if (image.hasBlank) {
        for (std::int32_t first = 0; first < image.height; first += chunkRows) {
            const std::int32_t rows = std::min(chunkRows, image.height - first);
            if (int row = readChunk(first, rows)) return row;
            const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(image.width);
            for (std::size_t i = 0; i < count; ++i)
                if (!blanks[i]) smallest = smallest ? std::min(*smallest, values[i]) : values[i];
        }
    }
    for (std::int32_t first = 0; first < image.height; first += chunkRows) {
        const std::int32_t rows = std::min(chunkRows, image.height - first);
        if (int row = readChunk(first, rows)) return row;
        const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(image.width);
        if (image.hasBlank)
            for (std::size_t i = 0; i < count; ++i)
                if (blanks[i]) values[i] = smallest.value_or(0);
        if (int row = writer.writeRows(first, rows, values.get())) return row;
    }
    return zvq::kNoError;
}

}  // namespace

int zvqDataTypeOf(int equivalentImageType) {
    switch (equivalentImageType) {
        case BYTE_IMG: return 8;
        case SBYTE_IMG: return 10;
        case SHORT_IMG: return 16;
        case USHORT_IMG: return 20;
        case LONG_IMG: return 32;
        case ULONG_IMG: return 40;
        case LONGLONG_IMG:
        case ULONGLONG_IMG: return 64;
        case FLOAT_IMG: return -32;
        case DOUBLE_IMG: return -64;
        default: return 0;
    }
}

namespace {

// The first step: the image HDU and its parameters, before any output exists.
int readFitsImage(fitsfile* file, FitsImage& image) {
    if (int row = moveToImage(file)) return row;
    return readImageParameters(file, image);
}

int writeZvqFromFitsImage(fitsfile* file, const FitsImage& image, std::FILE* out) {
    const std::int32_t chunkRows = chunkRowsFor(image.width, image.height);
    ZvqRowWriter writer(out, image.dataType, image.width, image.height, RowOrder::BottomUp);
    const int row = image.dataType > 0 ? convertIntRows(file, image, chunkRows, writer)
                                       : convertFloatRows(file, image, chunkRows, writer);
    return row != 0 ? row : writer.finish();
}

}  // namespace

int writeZvqFromFits(fitsfile* file, std::FILE* out) {
    FitsImage image;
    if (int row = readFitsImage(file, image)) return row;
    return writeZvqFromFitsImage(file, image, out);
}

ConversionResult convertFitsFileToZvq(const std::string& input, const std::string& output) {
    return convertFitsFileToZvq(input, ZvqTarget(output));
}

ConversionResult convertFitsFileToZvqStream(const std::string& input, std::FILE* out) {
    return convertFitsFileToZvq(input, ZvqTarget(out));
}

ConversionResult convertFitsFileToZvq(const std::string& input, const ZvqTarget& output) {
    ConversionResult result;
    // Only a regular file: a FIFO or device would block the run or never end. The file is
    // opened and checked once; CFITSIO then opens that same file through its descriptor,
    // so nothing swapped in under the name meanwhile is read (the name itself only where
    // /proc is missing).
    FileHandle checked(quorvix::openRegularFileForReading(input));
    std::string opened = "/proc/self/fd/" + std::to_string(checked ? ::fileno(checked.get()) : -1);
    if (checked && !quorvix::isRegularFile(opened)) opened = diskFileName(input);
    fitsfile* file = nullptr;
    int status = 0;
    if (!checked || fits_open_diskfile(&file, opened.c_str(), READONLY, &status) != 0) {
        result.fail(status == MEMORY_ALLOCATION ? zvq::kFitsNoMemoryInput : zvq::kFitsOpenInput);
        return result;
    }
    FitsImage image;
    result.fail(readFitsImage(file, image));
    if (result.code == 0)
        result = writeZvqFile(input, output, [&](std::FILE* out) { return writeZvqFromFitsImage(file, image, out); });
    status = 0;
    result.failOnClose(fits_close_file(file, &status) != 0 ? zvq::kFitsCloseInput : 0);
    return result;
}

int convertFitsBytesToZvq(std::span<const std::uint8_t> fits, std::vector<std::uint8_t>& zvq) {
    return convertInMemory(fits, zvq, zvq::kFitsOpenInput, zvq::kZvqOpenOutput, [&](std::FILE*, std::FILE* out) -> int {
        // CFITSIO reads the bytes where they are; a read-only memory file is never resized.
        void* memory = const_cast<std::uint8_t*>(fits.data());
        std::size_t size = fits.size();
        fitsfile* file = nullptr;
        int status = 0;
        if (fits_open_memfile(&file, "input.fits", READONLY, &memory, &size, 0, nullptr, &status) != 0)
            return zvq::kFitsOpenInput;
        int row = writeZvqFromFits(file, out);
        status = 0;
        if (fits_close_file(file, &status) != 0 && row == 0) row = zvq::kFitsCloseInput;
        return row;
    });
}

}  // namespace conv
