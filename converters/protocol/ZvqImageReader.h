// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Reading ZVQ images for the converters that start from one: the header is checked
// before anything else happens, and the file must really hold the pixel block before
// any of it is used. Files are read a band of rows at a time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ZvqHeader.h"

namespace conv {

// A ZVQ image in memory: the header and the pixels, bottom row first. Only the
// array that matches header.isFloat() is filled.
struct ZvqImage {
    zvq::ZvqHeader header;
    std::vector<std::int32_t> ints;
    std::vector<float> floats;

    std::size_t pixelCount() const {
        return static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height);
    }
};

// 0 when the header is complete, its fields are numbers of their kind, width and
// height are positive and the magic starts "ZVQ V"; otherwise the parameters row (47).
int checkZvqHeader(const zvq::HeaderParse& parse);

// The header of an open ZVQ file checked (47) and the file long enough to hold the
// whole pixel block (45, 49); 0 when it is.
int checkOpenFile(std::FILE* file, zvq::ZvqHeader& header);

// The same checks and decoding for a whole file held in memory; returns the row (0 on success).
int decodeZvq(std::string_view bytes, int noMemoryRow, ZvqImage& image);

// A band of consecutive rows of a ZVQ image, bottom row first; only the pointer of the
// image's kind is set. A writer may use the values as scratch space.
struct RowBand {
    std::int32_t* ints = nullptr;
    float* floats = nullptr;
};

// A ZVQ image's pixels handed out a band of rows at a time (row 0 is the bottom row), so
// that a converter's memory does not grow with the image.
class ZvqRowSource {
public:
    virtual ~ZvqRowSource() = default;
    virtual const zvq::ZvqHeader& header() const = 0;
    // The most rows one band holds (at least 1).
    virtual std::int32_t bandRows() const = 0;
    // Rows first ... first + count - 1, count <= bandRows(). Returns 0 or the failure row;
    // the band stays valid until the next call.
    virtual int readBand(std::int32_t first, std::int32_t count, RowBand& band) = 0;
};

// The rows of an image held in memory: bands point into its arrays.
class ImageRows final : public ZvqRowSource {
public:
    explicit ImageRows(ZvqImage& image) : image_(image) {}
    const zvq::ZvqHeader& header() const override { return image_.header; }
    std::int32_t bandRows() const override { return image_.header.height; }
    int readBand(std::int32_t first, std::int32_t count, RowBand& band) override;

private:
    ZvqImage& image_;
};

// The rows of a ZVQ file, read band by band from any position into a buffer of a few
// hundred kilobytes. (Reading copies, but costs less than the page faults of mapping
// the file: a 100 MB block would take 25,000 of them.)
class FileRows final : public ZvqRowSource {
public:
    FileRows() = default;
    ~FileRows() override;
    FileRows(const FileRows&) = delete;
    FileRows& operator=(const FileRows&) = delete;

    // Opens the file and checks it as readZvqFile does (41, 47, 49, 45; noMemoryRow when
    // the band buffer cannot be had) before any output is made. Returns 0 or the row.
    int open(const std::string& path, int noMemoryRow);
    // The same checks on a file the caller has opened and keeps (the conversion flow's
    // input): it is read from but not closed here. Returns 0 or the row.
    int attach(std::FILE* file, int noMemoryRow);
    // Closes a file open() opened; 0 or 42.
    int close();

    const zvq::ZvqHeader& header() const override { return header_; }
    std::int32_t bandRows() const override { return bandRows_; }
    int readBand(std::int32_t first, std::int32_t count, RowBand& band) override;

private:
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;  // opened by open(), so closed here
    zvq::ZvqHeader header_;
    std::int32_t bandRows_ = 1;
    std::vector<std::int32_t> ints_;
    std::vector<float> floats_;
};

// The header's minimum..maximum widened by every pixel value; non-finite float values
// are left out. Integers are exact in a double.
struct DataRange {
    double lo = 0.0;
    double hi = 0.0;
};
int widenedDataRange(ZvqRowSource& rows, DataRange& range);

// Every band of the image in turn, bottom band first (topFirst: top band first), each
// with its first row and row count; stops at the first nonzero return of visit or of
// the read.
template <typename Visit>
int forEachBand(ZvqRowSource& rows, bool topFirst, Visit visit) {
    const std::int32_t height = rows.header().height;
    const std::int32_t step = rows.bandRows();
    for (std::int32_t done = 0; done < height;) {
        const std::int32_t count = std::min(step, height - done);
        const std::int32_t first = topFirst ? height - done - count : done;
        RowBand band;
        if (int row = rows.readBand(first, count, band)) return row;
        if (int row = visit(band, first, count)) return row;
        done += count;
    }
    return 0;
}

}  // namespace conv
