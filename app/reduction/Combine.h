// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Combining frames of one size pixel by pixel: the mean, the median or the kappa-sigma
// clipped mean. The frames are read in bands of rows, each thread's band of all frames
// about a megabyte, so the memory stays near the result whatever their number.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "Frame.h"

namespace quorvix::reduction {

enum class CombineMethod { Mean, Median, SigmaClip };

std::optional<CombineMethod> combineMethodNamed(std::string_view name);  // "mean", "median", "sigma-clip"
const char* combineMethodName(CombineMethod method);

inline constexpr double kDefaultKappa = 3.0;
inline constexpr int kMaxClipIterations = 5;
// The median absolute deviation times this estimates the standard deviation of
// normally distributed values.
inline constexpr double kMadToSigma = 1.4826;

struct CombineSettings {
    CombineMethod method = CombineMethod::Median;
    double kappa = kDefaultKappa;
    int maxIterations = kMaxClipIterations;
    unsigned jobs = 1;  // threads, each reading and combining its own bands
    // Values of one thread's band of all frames (0: about a megabyte's worth).
    std::size_t bandValues = 0;
};

struct CombineReport {
    int iterationsUsed = 0;          // the most clipping rounds any pixel needed
    std::uint64_t rejectedValues = 0;
    std::uint64_t allRejectedPixels = 0;  // pixels that fell back to the median
    int bandRows = 0;
};

// Scratch space of one thread, reused from pixel to pixel.
struct CombineScratch {
    std::vector<float> kept, work;
};

struct PixelOutcome {
    int iterations = 0;
    int rejected = 0;
    bool allRejected = false;
};

// One pixel's values (reordered in place) combined.
float combineValues(std::span<float> values, const CombineSettings& settings, CombineScratch& scratch,
                    PixelOutcome& outcome);

// The median of the values (reordered in place); the mean of the two middle ones for
// an even count.
float medianInPlace(std::span<float> values);

// Combines the frames; they must all have the size of the first (the first that does
// not is named in the refusal). The result's exposure is the mean of the frames' when
// every one is known.
Frame combineFrames(std::span<FrameSource* const> frames, const CombineSettings& settings,
                    CombineReport* report = nullptr);

}  // namespace quorvix::reduction
