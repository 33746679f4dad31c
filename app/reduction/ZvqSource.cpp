// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ZvqSource.h"

#include <cstdint>
#include <cstring>

#include "AtomicFile.h"
#include "ZvqImageReader.h"

namespace quorvix::reduction {
namespace {

// ZVQ pixel words, copied as they are into out, to floats in host order: a float
// image's swapped, integers widened in place, word by word.
void widenZvqWords(const zvq::ZvqHeader& header, float* out, std::size_t values) {
    // Each slot of out holds a raw 4-byte word until it is overwritten by its float, which only
    // works while the two types have the same size.
    static_assert(sizeof(float) == sizeof(std::int32_t));
    if (header.isFloat()) {
        zvq::swapLittleEndianWords(out, values);
        return;
    }
    // Every word is copied out before its own slot is written, so no second buffer is needed. A
    // float has 24 significant bits, so integers beyond 16777216 in magnitude may be rounded.
    for (std::size_t i = 0; i < values; ++i) {
        std::int32_t word;
        std::memcpy(&word, out + i, 4);
        zvq::swapLittleEndianWords(&word, 1);
        out[i] = static_cast<float>(word);
    }
}

}  // namespace

ZvqSource::ZvqSource(const std::string& zvqPath, std::string name, std::optional<double> exposure)
    : ZvqFrameSource(std::move(name), exposure) {
    file_ = openRegularFileForReading(zvqPath);
    if (file_ == nullptr || conv::checkOpenFile(file_, header_) != 0) {
        // A constructor that throws never reaches its destructor, so the file has to be closed
        // here.
        if (file_) std::fclose(file_);
        throw ReductionError("cannot read " + this->name());
    }
}

ZvqSource::~ZvqSource() { std::fclose(file_); }

void ZvqSource::readRows(int first, int count, float* out) {
    const std::size_t values = static_cast<std::size_t>(count) * static_cast<std::size_t>(width());
    // The product is formed in 64 bits so large frames do not overflow an int: row 10 of a
    // 300-wide frame starts 12000 bytes after the header.
    const auto offset = static_cast<long long>(zvq::kHeaderBytes + 4u * static_cast<std::uint64_t>(first) *
                                                                      static_cast<std::uint64_t>(width()));
    if (!readExactlyAt(::fileno(file_), out, values * 4, offset)) throw ReductionError("cannot read " + name());
    widenZvqWords(header_, out, values);
}

ZvqMemorySource::ZvqMemorySource(const zvq::ZvqHeader& header, std::span<const std::int32_t> words, std::string name,
                                 std::optional<double> exposure)
    : ZvqFrameSource(std::move(name), exposure), words_(words) {
    header_ = header;
    const std::size_t count = static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height);
    // A negative size would turn into a huge count above, so the signs are tested before the count
    // is relied on.
    if (header.width <= 0 || header.height <= 0 || words.size() < count) throw ReductionError("cannot read " + this->name());
}

void ZvqMemorySource::readRows(int first, int count, float* out) {
    const std::size_t values = static_cast<std::size_t>(count) * static_cast<std::size_t>(width());
    const std::size_t start = static_cast<std::size_t>(first) * static_cast<std::size_t>(width());
    // Widening works on the caller's copy, which leaves words_ little-endian and lets the same
    // rows be read again.
    std::memcpy(out, words_.data() + start, values * 4);
    widenZvqWords(header_, out, values);
}

}  // namespace quorvix::reduction
