#include "ZvqSource.h"

#include <algorithm>

namespace quorvix::reduction {

namespace {
// The failure row FileRows gives when its band buffer cannot be had.
constexpr int kNoMemory = 3;
}  // namespace

ZvqSource::ZvqSource(const std::string& zvqPath, std::string name, std::optional<double> exposure)
    : name_(std::move(name)), exposure_(exposure) {
    if (rows_.open(zvqPath, kNoMemory) != 0) throw ReductionError("cannot read " + name_);
}

void ZvqSource::readRows(int first, int count, float* out) {
    const auto w = static_cast<std::size_t>(width());
    while (count > 0) {
        const int n = std::min(count, rows_.bandRows());
        conv::RowBand band;
        if (rows_.readBand(first, n, band) != 0) throw ReductionError("cannot read " + name_);
        const std::size_t values = static_cast<std::size_t>(n) * w;
        if (band.floats)
            std::copy_n(band.floats, values, out);
        else
            for (std::size_t i = 0; i < values; ++i) out[i] = static_cast<float>(band.ints[i]);
        out += values;
        first += n;
        count -= n;
    }
}

}  // namespace quorvix::reduction
