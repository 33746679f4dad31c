#pragma once
// A lookup table for a non-decreasing step function f of an integer offset
// d = 0 ... range (the bin of a value, the grey level of a value), built from f
// itself so that lookups give exactly f(d).
//
// Offsets are grouped into at most kCells cells of 2^shift consecutive offsets. For
// each cell the table keeps f at the cell's first offset and the first offset in the
// cell where f has risen by one step. This is exact as long as f rises by at most one
// step within any cell, which build() checks; when the steps of f are too close
// together for the cells, build() reports failure and the caller computes f per pixel
// instead. Levels are unsigned and a step may wrap around (a step of -k is 2^n - k).
#include <array>
#include <cstdint>
#include <limits>

namespace quorvix {

template <typename Level, std::size_t kCells = 16384>
class StepTable {
public:
    // range below 2^32 - 1; f(d) for 0 <= d <= range, of type Level; step the rise
    // of one step of f.
    template <typename F>
    bool build(std::uint32_t range, Level step, F f) {
        if (range == kNever) return false;
        step_ = step;
        shift_ = 0;
        while ((range >> shift_) >= kCells) ++shift_;
        const std::uint32_t cells = (range >> shift_) + 1;
        for (std::uint32_t c = 0; c < cells; ++c) {
            const std::uint32_t first = c << shift_;
            const std::uint32_t last = c + 1 == cells ? range : first + ((std::uint32_t{1} << shift_) - 1);
            const Level atFirst = f(first);
            const Level atLast = f(last);
            level_[c] = atFirst;
            if (atLast == atFirst) {
                rise_[c] = kNever;
                continue;
            }
            if (atLast != static_cast<Level>(atFirst + step)) return false;
            // First offset in (first, last] where f has risen.
            std::uint32_t below = first, above = last;
            while (above - below > 1) {
                const std::uint32_t middle = below + (above - below) / 2;
                (f(middle) == atFirst ? below : above) = middle;
            }
            rise_[c] = above;
        }
        return true;
    }

    // f(d) for 0 <= d <= range.
    Level operator()(std::uint32_t d) const {
        const std::uint32_t c = d >> shift_;
        const Level risen = d >= rise_[c] ? step_ : Level{0};
        return static_cast<Level>(level_[c] + risen);
    }

private:
    static constexpr std::uint32_t kNever = std::numeric_limits<std::uint32_t>::max();
    int shift_ = 0;
    Level step_ = 1;
    std::array<Level, kCells> level_;
    std::array<std::uint32_t, kCells> rise_;
};

}  // namespace quorvix
