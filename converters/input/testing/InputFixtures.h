// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Test images in the formats the input converters read, written with CFITSIO and
// libtiff themselves (PGM byte by byte), from a value function of (x, y) with y = 0 the
// file's first stored row. Shared by the converter, engine, batch and bad-input tests,
// the fuzz seeds and the benchmark.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace inputfixtures {

using Bytes = std::vector<std::uint8_t>;
using ValueAt = std::function<double(int x, int y)>;

struct FitsFixture {
    int bitpix = 16;
    int width = 1;
    int height = 1;
    std::vector<long> extraAxes{};  // NAXIS3... lengths, after width and height
    std::optional<std::vector<long>> axes{};  // all axes instead (values stored(i, 0), i = 0, 1, ...)
    std::optional<double> bzero{};  // written as keywords; the values below are the stored ones
    std::optional<double> bscale{};
    std::optional<long long> blank{};
    bool inExtension = false;       // an empty primary HDU, the image in the first extension
    ValueAt stored = [](int x, int y) { return x + 10 * y; };
};
// False (and a message on standard error) when CFITSIO fails.
bool writeFits(const std::string& path, const FitsFixture& fixture);

struct TiffFixture {
    int width = 1;
    int height = 1;
    int bitsPerSample = 16;
    int sampleFormat = 1;  // 1 unsigned, 2 signed, 3 float
    int samplesPerPixel = 1;
    int photometric = 1;   // 1 black is zero, 0 white is zero, 2 RGB
    int compression = 1;   // 1 none, 5 LZW, 8 deflate, 32773 PackBits
    int tileWidth = 0;     // 0: strips
    int tileLength = 0;
    int rowsPerStrip = 0;  // 0: libtiff's choice
    bool bigEndian = false;
    int pages = 1;         // later pages hold the values plus 1000 x page
    ValueAt value = [](int x, int y) { return x + 10 * y; };  // y = 0 the top row
};
bool writeTiff(const std::string& path, const TiffFixture& fixture);

struct PgmFixture {
    bool plain = false;    // P2 instead of P5
    int width = 1;
    int height = 1;
    int maxval = 255;
    std::string headerSeparator = "\n";  // between the header's fields
    ValueAt value = [](int x, int y) { return x + 10 * y; };  // y = 0 the top row
};
Bytes makePgm(const PgmFixture& fixture);

// The bytes of a file written by one of the writers above (through a temporary file).
Bytes fitsBytes(const FitsFixture& fixture);
Bytes tiffBytes(const TiffFixture& fixture);

}  // namespace inputfixtures
