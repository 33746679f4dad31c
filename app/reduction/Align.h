// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Aligning frames to the first: the shift between two profiles (a frame's mean over
// its columns at each row, the Y profile, and over its rows at each column, the
// spectrum along X) from the peak of their cross-correlation, refined by the parabola
// through the three highest points; frames moved by linear interpolation.
#include <span>
#include <vector>

#include "Frame.h"

namespace quorvix::reduction {

enum class AlignAxes { None, Y, XY };

struct Profiles {
    std::vector<double> rows;     // mean of each row (Y profile)
    std::vector<double> columns;  // mean of each column (X spectrum)
};

// One pass over the source, bandRows rows at a time.
Profiles measureProfiles(FrameSource& source, int bandRows);

// How far the content of profile lies from that of reference: profile(i) is about
// reference(i - shift). Lags up to a third of the length are searched.
double profileShift(std::span<const double> reference, std::span<const double> profile);

struct Shift {
    double dx = 0.0, dy = 0.0;
};

// A source moved back by its shift: output pixel (x, y) is the source at (x + dx, y + dy),
// linearly interpolated; positions beyond an edge take the edge's value.
class ShiftedSource final : public FrameSource {
public:
    ShiftedSource(FrameSource& source, Shift shift) : source_(source), shift_(shift) {}
    int width() const override { return source_.width(); }
    int height() const override { return source_.height(); }
    std::optional<double> exposure() const override { return source_.exposure(); }
    const std::string& name() const override { return source_.name(); }
    void readRows(int first, int count, float* out) override;

private:
    FrameSource& source_;
    Shift shift_;
};

// Shifts one row (or any line of values) by `shift` samples in place of out:
// out[i] = in(i + shift), linearly interpolated, clamped at the ends.
void shiftLine(std::span<const float> in, double shift, std::span<float> out);

}  // namespace quorvix::reduction
