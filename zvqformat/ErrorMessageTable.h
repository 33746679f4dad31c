// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The converter messages; a converter's exit code is the row of its failure. Rows 0-50
// are the table every converter has always shared; the rows after them belong to the
// input converters of later formats (TIFF, and FITS values outside 32 bits) and to
// the size limit every input converter checks.
#include <string>
#include <string_view>

namespace zvq {

inline constexpr int kErrorRowCount = 59;

// Error codes used by name in the converters and the main program.
enum ErrorCode : int {
    kNoError = 0,
    kWrongArgumentCount = 1,
    kFitsNoMemoryInput = 2,
    kFitsNoMemoryOutput = 3,
    kFitsCloseInput = 4,
    kFitsOpenInput = 5,
    kFitsCloseOutput = 6,
    kFitsOpenOutput = 7,
    kFitsReadImage = 8,
    kFitsWriteImage = 9,
    kFitsCreateFile = 10,
    kFitsCreateImage = 11,
    kFitsReadHduType = 12,
    kFitsNoImage = 13,
    kFitsReadParameters = 14,
    kFitsWrongDimensions = 15,
    kBmpNoMemoryFileHeader = 16,
    kBmpNoMemoryOutput = 17,
    kBmpNoMemoryInfoHeader = 18,
    kBmpNoMemoryOutput2 = 19,
    kBmpOpenInput = 20,
    kBmpCloseInput = 21,
    kBmpOpenOutput = 22,
    kBmpCloseOutput = 23,
    kBmpReadFileHeader = 24,
    kBmpWriteFileHeader = 25,
    kBmpReadInfoHeader = 26,
    kBmpWriteInfoHeader = 27,
    kBmpReadImage = 28,
    kBmpWriteImage = 29,
    kBmpPositionInput = 30,
    kPgmNoMemoryInput = 31,
    kPgmNoMemoryOutput = 32,
    kPgmOpenInput = 33,
    kPgmCloseInput = 34,
    kPgmOpenOutput = 35,
    kPgmCloseOutput = 36,
    kPgmReadImage = 37,
    kPgmWriteImage = 38,
    kPgmReadParameters = 39,
    kPgmWriteParameters = 40,
    kZvqOpenInput = 41,
    kZvqCloseInput = 42,
    kZvqOpenOutput = 43,
    kZvqCloseOutput = 44,
    kZvqReadImage = 45,
    kZvqWriteImage = 46,
    kZvqReadParameters = 47,
    kZvqWriteParameters = 48,
    kZvqPositionInput = 49,
    kZvqPositionOutput = 50,
    kTiffOpenInput = 51,
    kTiffCloseInput = 52,
    kTiffReadParameters = 53,
    kTiffReadImage = 54,
    kTiffNoMemoryInput = 55,
    kTiffNotGreyscale = 56,
    kFitsValuesBeyond32Bits = 57,
    kImageTooLarge = 58,
};

// The message of a row, without trailing newline (the main program's form).
// Rows outside the table give an empty view.
std::string_view errorMessage(int row);

// The converters' form: the message with its own trailing newline.
std::string errorMessageLine(int row);

}  // namespace zvq
