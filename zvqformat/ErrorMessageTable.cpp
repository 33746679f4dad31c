// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ErrorMessageTable.h"

#include <array>

namespace zvq {
namespace {

// Turns a converter's exit code into its message text. The code is used directly as the index into
// this table, so the order of the strings has to match the enumerator values in the header: moving
// or inserting a string in the middle changes the message of the rows after it. The array has a
// fixed size, so one string too many does not compile, while one too few leaves an empty view at
// the end. Rows 17 and 19 hold the same text, so a message cannot always be traced back to one
// code.
constexpr std::array<std::string_view, kErrorRowCount> kRows = {
    "Error - no error",
    "Error - incorrect number of arguments for command",
    "Error - insufficient memory for FITS input file buffer",
    "Error - insufficient memory for FITS output file buffer",
    "Error - when closing FITS input file",
    "Error - when opening FITS input file",
    "Error - when closing FITS output file",
    "Error - when opening FITS output file",
    "Error - when reading image from FITS input file",
    "Error - when writing image to FITS output file",
    "Error - when creating FITS output file",
    "Error - when creating image in FITS output file",
    "Error - when reading hdu type from FITS input file",
    "Error - no image in FITS input file",
    "Error - when reading image parameters from FITS input file",
    "Error - image in FITS input file has wrong number of dimensions",
    "Error - insufficient memory for BMP file header buffer",
    "Error - insufficient memory for BMP output file buffer",
    "Error - insufficient memory for BMP info header buffer",
    "Error - insufficient memory for BMP output file buffer",
    "Error - when opening BMP input file",
    "Error - when closing BMP input file",
    "Error - when opening BMP output file",
    "Error - when closing BMP output file",
    "Error - when reading File Header from BMP input file",
    "Error - when writing File Header to BMP output file",
    "Error - when reading Info Header from BMP input file",
    "Error - when writing Info Header to BMP output file",
    "Error - when reading image from BMP input file",
    "Error - when writing image to BMP output file",
    "Error - when positioning file pointer in BMP input file",
    "Error - insufficient memory for PGM input file buffer",
    "Error - insufficient memory for PGM output file buffer",
    "Error - when opening PGM input file",
    "Error - when closing PGM input file",
    "Error - when opening PGM output file",
    "Error - when closing PGM output file",
    "Error - when reading image from PGM input file",
    "Error - when writing image to PGM output file",
    "Error - when reading image parameters from PGM input file",
    "Error - when writing image parameters to PGM output file",
    "Error - when opening ZVQ input file",
    "Error - when closing ZVQ input file",
    "Error - when opening ZVQ output file",
    "Error - when closing ZVQ output file",
    "Error - when reading image from ZVQ input file",
    "Error - when writing image to ZVQ output file",
    "Error - when reading image parameters from ZVQ input file",
    "Error - when writing image parameters to ZVQ output file",
    "Error - when setting file position in ZVQ inpput file",
    "Error - when setting file position in ZVQ output file",
    "Error - when opening TIFF input file",
    "Error - when closing TIFF input file",
    "Error - when reading image parameters from TIFF input file",
    "Error - when reading image from TIFF input file",
    "Error - insufficient memory for TIFF input file buffer",
    "Error - TIFF input file is not a greyscale image of 8 or 16 bit unsigned integers or 32 bit floats",
    "Error - FITS input file holds values beyond the range of 32 bit integers or floats",
    "Error - image in input file is larger than 6144 x 4096 pixels",
};

}  // namespace

// The returned view points into a string literal, so it stays valid for the whole run and the
// caller has nothing to free.
std::string_view errorMessage(int row) {
    // The range check has to come before the cast: -1 converted to size_t would become a huge
    // index. With 59 rows, 58 is the last valid row, and 59 already gives an empty view.
    if (row < 0 || row >= kErrorRowCount) return {};
    return kRows[static_cast<std::size_t>(row)];
}

// Builds on errorMessage, so a row outside the table does not fail here but gives a line holding
// just the newline. The text is copied into a new string because a view into the table cannot be
// extended.
std::string errorMessageLine(int row) {
    std::string line(errorMessage(row));
    line += '\n';
    return line;
}

}  // namespace zvq
