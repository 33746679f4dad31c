// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ZvqSource.h"

#include <cstdint>
#include <cstring>

#include "AtomicFile.h"
#include "ZvqImageReader.h"

namespace quorvix::reduction {

ZvqSource::ZvqSource(const std::string& zvqPath, std::string name, std::optional<double> exposure)
    : name_(std::move(name)), exposure_(exposure) {
    file_ = openRegularFileForReading(zvqPath);
    if (file_ == nullptr || conv::checkOpenFile(file_, header_) != 0) {
        if (file_) std::fclose(file_);
        throw ReductionError("cannot read " + name_);
    }
}

ZvqSource::~ZvqSource() { std::fclose(file_); }

void ZvqSource::readRows(int first, int count, float* out) {
    static_assert(sizeof(float) == sizeof(std::int32_t));
    const std::size_t values = static_cast<std::size_t>(count) * static_cast<std::size_t>(width());
    const auto offset = static_cast<long long>(zvq::kHeaderBytes + 4u * static_cast<std::uint64_t>(first) *
                                                                      static_cast<std::uint64_t>(width()));
    if (!readExactlyAt(::fileno(file_), out, values * 4, offset)) throw ReductionError("cannot read " + name_);
    if (header_.isFloat()) {
        zvq::swapLittleEndianWords(out, values);
        return;
    }
    // Integers widened in place, word by word.
    for (std::size_t i = 0; i < values; ++i) {
        std::int32_t word;
        std::memcpy(&word, out + i, 4);
        zvq::swapLittleEndianWords(&word, 1);
        out[i] = static_cast<float>(word);
    }
}

}  // namespace quorvix::reduction
