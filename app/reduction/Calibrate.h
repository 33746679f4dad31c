// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Master frames and the calibration of a frame by them:
//   calibrated = (raw - bias - scale x dark) / flat, each master optional.
// The master dark keeps its exposure so that it can be scaled to a frame's; the master
// flat is normalised so that only the pixel response stays in it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Combine.h"
#include "Frame.h"

namespace quorvix::reduction {

// How the dark is scaled to a frame: by the ratio of their exposures when both are
// known (else 1, with a note), not at all, or by a given factor.
struct DarkScaleChoice {
    enum class Kind { Automatic, None, Factor } kind = Kind::Automatic;
    double factor = 1.0;
};

struct DarkScale {
    double factor = 1.0;
    std::string note;  // how the factor was found, for the report and HISTORY
};

// The value of --dark-scale: "auto", "none" or a factor of 0 or more.
std::optional<DarkScaleChoice> parseDarkScale(std::string_view text);
inline constexpr std::string_view kBadDarkScale = "--dark-scale takes auto, none or a factor of 0 or more";

DarkScale chooseDarkScale(const DarkScaleChoice& choice, std::optional<double> frameExposure,
                          std::optional<double> darkExposure);

struct Masters {
    const Frame* bias = nullptr;
    const Frame* dark = nullptr;
    const Frame* flat = nullptr;
    std::string biasName, darkName, flatName;
};

// Refuses masters whose size differs from the frames'.
void requireMasterSizes(const Masters& masters, int width, int height);

// (raw - bias - darkScale x dark) / flat on rows first ... first + count - 1, in place.
void calibrateRows(float* rows, int first, int count, int width, const Masters& masters, double darkScale);

// A whole frame calibrated in place, its dark scaled to it by the choice; refuses
// masters of another size. Returns the note on the dark's scale (empty without a dark).
std::string calibrateFrame(Frame& frame, const Masters& masters, const DarkScaleChoice& choice);

// A source calibrated on the way by the masters (which must have its size).
class CalibratedSource final : public FrameSource {
public:
    CalibratedSource(FrameSource& raw, const Masters& masters, double darkScale)
        : raw_(raw), masters_(masters), darkScale_(darkScale) {}
    int width() const override { return raw_.width(); }
    int height() const override { return raw_.height(); }
    std::optional<double> exposure() const override { return raw_.exposure(); }
    const std::string& name() const override { return raw_.name(); }
    void readRows(int first, int count, float* out) override {
        raw_.readRows(first, count, out);
        calibrateRows(out, first, count, width(), masters_, darkScale_);
    }

private:
    FrameSource& raw_;
    const Masters& masters_;
    double darkScale_;
};

inline constexpr int kDefaultFlatSmoothing = 31;
// A flat pixel below this fraction of the smoothed lamp spectrum is not illuminated.
inline constexpr double kUnilluminatedFraction = 0.1;
// Rows whose mean reaches this fraction of the brightest row's are the illuminated
// rows whose column means make the lamp spectrum.
inline constexpr double kIlluminatedRowFraction = 0.5;

struct FlatNormalisation {
    std::uint64_t unilluminatedPixels = 0;  // set to 1
    int illuminatedRows = 0;
};

// Divides each pixel by the flat's own lamp spectrum along X (the running median over
// `smoothing` columns, odd, of the column means over the illuminated rows), sets the
// pixels below kUnilluminatedFraction of it to 1, and scales the rest to a mean of 1
// over the illuminated rows.
FlatNormalisation normaliseFlat(Frame& flat, int smoothing);

// The running median of odd width over values; near the ends the window narrows to
// stay centred.
std::vector<double> runningMedian(std::span<const double> values, int width);

}  // namespace quorvix::reduction
