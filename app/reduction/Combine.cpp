#include "Combine.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>

namespace quorvix::reduction {

std::optional<CombineMethod> combineMethodNamed(std::string_view name) {
    if (name == "mean") return CombineMethod::Mean;
    if (name == "median") return CombineMethod::Median;
    if (name == "sigma-clip") return CombineMethod::SigmaClip;
    return std::nullopt;
}

const char* combineMethodName(CombineMethod method) {
    switch (method) {
        case CombineMethod::Mean: return "mean";
        case CombineMethod::Median: return "median";
        case CombineMethod::SigmaClip: return "sigma-clip";
    }
    return "";
}

namespace {

// Up to this many values a median is found by counting ranks, not by partitioning.
constexpr std::size_t kRankCountLimit = 48;

// The value of rank k (0 the smallest) among a few values: the first whose count of
// smaller values is at most k and whose count of values not larger exceeds k. The
// counting loops have no branches, which partitioning noisy values cannot avoid.
// Nothing when no value qualifies (a NaN among them).
std::optional<float> valueOfRank(std::span<const float> values, std::size_t k) {
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n; ++i) {
        const float x = values[i];
        unsigned below = 0, notAbove = 0;
        for (std::size_t j = 0; j < n; ++j) {
            below += values[j] < x ? 1u : 0u;
            notAbove += values[j] <= x ? 1u : 0u;
        }
        if (below <= k && k < notAbove) return x;
    }
    return std::nullopt;
}

}  // namespace

float medianInPlace(std::span<float> values) {
    const std::size_t n = values.size();
    if (n == 0) return 0.0f;
    if (n <= kRankCountLimit) {
        const auto upper = valueOfRank(values, n / 2);
        const auto lower = n % 2 == 1 ? upper : valueOfRank(values, n / 2 - 1);
        if (upper && lower)
            return n % 2 == 1 ? *upper : static_cast<float>((static_cast<double>(*lower) + *upper) / 2.0);
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (n % 2 == 1) return *middle;
    // The lower middle value is the largest of the lower half.
    const float lower = *std::max_element(values.begin(), middle);
    return static_cast<float>((static_cast<double>(lower) + *middle) / 2.0);
}

namespace {

double meanOf(std::span<const float> values) {
    double sum = 0.0;
    for (float v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

// Rounds of: the median and the scaled median absolute deviation of the kept values,
// then every value further than kappa scales from the median dropped; until a round
// drops nothing or the rounds run out. The mean of what is kept, or the median of all
// when nothing is.
float sigmaClippedMean(std::span<float> values, const CombineSettings& s, CombineScratch& scratch,
                       PixelOutcome& outcome) {
    std::vector<float>& kept = scratch.kept;
    std::vector<float>& work = scratch.work;
    kept.assign(values.begin(), values.end());
    for (int round = 0; round < s.maxIterations && !kept.empty(); ++round) {
        work.assign(kept.begin(), kept.end());
        const float centre = medianInPlace(work);
        for (std::size_t i = 0; i < kept.size(); ++i) work[i] = std::abs(kept[i] - centre);
        const double scale = kMadToSigma * medianInPlace(work);
        const double limit = s.kappa * scale;
        const std::size_t before = kept.size();
        std::erase_if(kept, [&](float v) { return std::abs(static_cast<double>(v) - centre) > limit; });
        outcome.iterations = round + 1;
        if (kept.size() == before) break;
    }
    outcome.rejected = static_cast<int>(values.size() - kept.size());
    if (kept.empty()) {
        outcome.allRejected = true;
        return medianInPlace(values);
    }
    return static_cast<float>(meanOf(kept));
}

}  // namespace

float combineValues(std::span<float> values, const CombineSettings& settings, CombineScratch& scratch,
                    PixelOutcome& outcome) {
    outcome = PixelOutcome{};
    switch (settings.method) {
        case CombineMethod::Mean: return static_cast<float>(meanOf(values));
        case CombineMethod::Median: return medianInPlace(values);
        case CombineMethod::SigmaClip: return sigmaClippedMean(values, settings, scratch, outcome);
    }
    return 0.0f;
}

namespace {

// The pixels [begin, end) of a band: band[k] holds frame k's values.
void combineRange(const std::vector<std::vector<float>>& band, std::size_t begin, std::size_t end, float* out,
                  const CombineSettings& settings, CombineReport& report, std::mutex& reportMutex) {
    CombineScratch scratch;
    std::vector<float> values(band.size());
    CombineReport local;
    for (std::size_t p = begin; p < end; ++p) {
        for (std::size_t k = 0; k < band.size(); ++k) values[k] = band[k][p];
        PixelOutcome outcome;
        out[p] = combineValues(values, settings, scratch, outcome);
        local.iterationsUsed = std::max(local.iterationsUsed, outcome.iterations);
        local.rejectedValues += static_cast<std::uint64_t>(outcome.rejected);
        local.allRejectedPixels += outcome.allRejected ? 1 : 0;
    }
    std::lock_guard lock(reportMutex);
    report.iterationsUsed = std::max(report.iterationsUsed, local.iterationsUsed);
    report.rejectedValues += local.rejectedValues;
    report.allRejectedPixels += local.allRejectedPixels;
}

}  // namespace

Frame combineFrames(std::span<FrameSource* const> frames, const CombineSettings& settings, CombineReport* report) {
    if (frames.empty()) throw ReductionError("no frames to combine");
    const int width = frames.front()->width();
    const int height = frames.front()->height();
    for (FrameSource* frame : frames) requireSize(*frame, width, height, "frame");

    Frame result(width, height);
    const std::size_t n = frames.size();
    const auto w = static_cast<std::size_t>(width);
    const std::size_t budget = settings.bandValues != 0 ? settings.bandValues : result.pixelCount();
    const int bandRows = static_cast<int>(std::clamp<std::size_t>(budget / (n * w), 1, static_cast<std::size_t>(height)));

    bool exposuresKnown = true;
    double exposureSum = 0.0;
    for (FrameSource* frame : frames) {
        exposuresKnown = exposuresKnown && frame->exposure().has_value();
        if (frame->exposure()) exposureSum += *frame->exposure();
    }
    if (exposuresKnown) result.exposure = exposureSum / static_cast<double>(n);

    CombineReport totals;
    totals.bandRows = bandRows;
    std::mutex reportMutex;
    std::vector<std::vector<float>> band(n);
    for (auto& values : band) values.resize(static_cast<std::size_t>(bandRows) * w);
    const unsigned jobs = std::max(1u, settings.jobs);
    for (int first = 0; first < height; first += bandRows) {
        const int count = std::min(bandRows, height - first);
        for (std::size_t k = 0; k < n; ++k) frames[k]->readRows(first, count, band[k].data());
        float* out = result.pixels.data() + static_cast<std::size_t>(first) * w;
        const std::size_t pixels = static_cast<std::size_t>(count) * w;
        if (jobs == 1 || pixels < 4096) {
            combineRange(band, 0, pixels, out, settings, totals, reportMutex);
            continue;
        }
        std::vector<std::thread> threads;
        const std::size_t share = (pixels + jobs - 1) / jobs;
        for (unsigned j = 0; j < jobs; ++j) {
            const std::size_t begin = std::min(pixels, j * share), end = std::min(pixels, begin + share);
            if (begin < end)
                threads.emplace_back([&, begin, end] { combineRange(band, begin, end, out, settings, totals, reportMutex); });
        }
        for (std::thread& t : threads) t.join();
    }
    if (report) *report = totals;
    return result;
}

}  // namespace quorvix::reduction
