// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Combine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <limits>
#include <mutex>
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

// Pixels are combined kLanes at a time: a block holds each frame's values of those
// pixels side by side (block[k * kLanes + lane]), so that one comparison of two frames'
// values is done for all the lanes at once and the compiler can keep it in vector
// registers.
constexpr std::size_t kLanes = 32;
// Up to this many frames the block's columns are ordered by a comparator network;
// beyond, each pixel is sorted or partitioned on its own.
constexpr std::size_t kNetworkLimit = 256;
// Values of one thread's band (all frames): 1 MB, so that a band read and widened is
// still in the cache when it is combined.
constexpr std::size_t kDefaultBandValues = std::size_t{1} << 18;

struct Comparator {
    std::uint16_t low, high;  // after it, the smaller value is at low, the larger at high
};

// Batcher's odd-even merge sort of the next power of two, less the comparators that
// reach beyond n: those positions would only ever hold +infinity, which no comparator
// moves down.
std::vector<Comparator> sortingNetwork(std::size_t n) {
    std::size_t size = 1;
    while (size < n) size <<= 1;
    std::vector<Comparator> network;
    for (std::size_t p = 1; p < size; p <<= 1)
        for (std::size_t k = p; k >= 1; k >>= 1)
            for (std::size_t j = k % p; j + k < size; j += 2 * k)
                for (std::size_t i = 0; i < k && i + j + k < size; ++i)
                    if ((i + j) / (2 * p) == (i + j + k) / (2 * p) && i + j + k < n)
                        network.push_back({static_cast<std::uint16_t>(i + j), static_cast<std::uint16_t>(i + j + k)});
    return network;
}

// The comparators of a sorting network that the values at the given positions depend
// on; the others are left out.
std::vector<Comparator> selectionNetwork(std::size_t n, std::initializer_list<std::size_t> positions) {
    const std::vector<Comparator> full = sortingNetwork(n);
    std::vector<char> needed(n, 0);
    for (std::size_t p : positions) needed[p] = 1;
    std::vector<Comparator> kept;
    for (auto c = full.rbegin(); c != full.rend(); ++c) {
        if (!needed[c->low] && !needed[c->high]) continue;
        needed[c->low] = needed[c->high] = 1;
        kept.push_back(*c);
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

void applyNetwork(std::span<const Comparator> network, float* block) {
    for (const Comparator& c : network) {
        float* a = block + std::size_t{c.low} * kLanes;
        float* b = block + std::size_t{c.high} * kLanes;
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            const float x = a[lane], y = b[lane];
            a[lane] = std::min(x, y);
            b[lane] = std::max(x, y);
        }
    }
}

// The median of values sorted ascending (sorted(i), i < count from first), as
// medianInPlace gives it.
template <typename Sorted>
float middleOfSorted(const Sorted& sorted, std::size_t first, std::size_t count) {
    const std::size_t m = first + count / 2;
    if (count % 2 == 1) return sorted(m);
    return static_cast<float>((static_cast<double>(sorted(m - 1)) + sorted(m)) / 2.0);
}

struct KeptRun {
    std::size_t lo, hi;  // sorted(lo) ... sorted(hi - 1)
};

// The kappa-sigma clipping of a pixel's finite values sorted ascending (sorted(i)): the
// run of them that sigmaClippedMean keeps, found with the same rounding. What is kept is
// always a run of the sorted values and a round drops values from its ends only. The
// deviations from the run's middle fall and then rise along it, so the k + 1 smallest of
// them are those of a window of k + 1 neighbours, found by a binary search: the window
// moves right while the value it would take in is nearer than the one it would give up.
template <typename Sorted>
KeptRun clipSorted(std::size_t n, const Sorted& sorted, const CombineSettings& s, PixelOutcome& outcome) {
    std::size_t lo = 0, hi = n;
    for (int round = 0; round < s.maxIterations && lo < hi; ++round) {
        const std::size_t count = hi - lo, k = count / 2;
        const float centre = middleOfSorted(sorted, lo, count);
        const auto deviation = [&](std::size_t i) { return std::abs(sorted(i) - centre); };
        std::size_t start = lo;
        for (std::size_t candidates = count - k; candidates > 1;) {
            const std::size_t half = candidates / 2;
            start = deviation(start + half - 1) > deviation(start + half + k) ? start + half : start;
            candidates -= half;
        }
        // The window's largest deviation is at one of its ends: the k-th smallest; the
        // next largest is the other end or the largest end's inner neighbour.
        const float first = deviation(start), last = deviation(start + k);
        float middle = std::max(first, last);
        if (count % 2 == 0) {
            const float next = first >= last ? std::max(last, deviation(start + 1)) : std::max(first, deviation(start + k - 1));
            middle = static_cast<float>((static_cast<double>(next) + middle) / 2.0);
        }
        const double scale = kMadToSigma * middle;
        const double limit = s.kappa * scale;
        const auto far = [&](std::size_t i) { return std::abs(static_cast<double>(sorted(i)) - centre) > limit; };
        while (lo < hi && far(lo)) ++lo;
        while (hi > lo && far(hi - 1)) --hi;
        outcome.iterations = round + 1;
        if (hi - lo == count) break;
    }
    outcome.rejected = static_cast<int>(n - (hi - lo));
    outcome.allRejected = lo == hi;
    return {lo, hi};
}

// The mean of the kept values: those between the ends of the run, summed in the frames'
// order (adding 0 leaves a sum that starts at +0 as it is).
template <typename Original>
float meanBetween(std::size_t n, const Original& original, float low, float high, std::size_t kept) {
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const float v = original(k);
        sum += v >= low && v <= high ? static_cast<double>(v) : 0.0;
    }
    return static_cast<float>(sum / static_cast<double>(kept));
}

// The networks a combine of n frames needs.
struct Networks {
    std::vector<Comparator> middle;  // the median's position(s); for the clipping, of the deviations
    std::vector<Comparator> sort;    // every position, for the clipping
};

Networks networksFor(CombineMethod method, std::size_t n) {
    Networks networks;
    if (n > kNetworkLimit || n < 2) return networks;
    if (method == CombineMethod::Mean) return networks;
    networks.middle = n % 2 == 1 ? selectionNetwork(n, {n / 2}) : selectionNetwork(n, {n / 2 - 1, n / 2});
    if (method == CombineMethod::SigmaClip) networks.sort = sortingNetwork(n);
    return networks;
}

void addOutcome(CombineReport& report, const PixelOutcome& outcome) {
    report.iterationsUsed = std::max(report.iterationsUsed, outcome.iterations);
    report.rejectedValues += static_cast<std::uint64_t>(outcome.rejected);
    report.allRejectedPixels += outcome.allRejected ? 1 : 0;
}

// One thread's combining of bands: rows[k] points at frame k's values of the band,
// which may be read up to kLanes values beyond its last pixel (the lanes read there are
// thrown away).
class BandCombiner {
public:
    BandCombiner(const CombineSettings& settings, std::size_t frames, const Networks& networks)
        : settings_(settings),
          n_(frames),
          networks_(networks),
          block_(frames * kLanes),
          deviations_(frames * kLanes),
          values_(frames) {}

    void combine(std::span<const float* const> rows, std::size_t pixels, float* out) {
        for (std::size_t first = 0; first < pixels; first += kLanes) {
            const std::size_t lanes = std::min(kLanes, pixels - first);
            switch (settings_.method) {
                case CombineMethod::Mean: mean(rows, first, lanes, out); break;
                case CombineMethod::Median: median(rows, first, lanes, out); break;
                case CombineMethod::SigmaClip: clipped(rows, first, lanes, out); break;
            }
        }
    }

    CombineReport report;

private:
    using Lanes = float[kLanes];

    // The lanes' sums in each frame's order, as meanOf adds them, of the values within
    // low ... high (all of them with infinite bounds; none when low > high). A value
    // outside adds 0, which leaves a sum that starts at +0 as it is. Inside is told by
    // clamping, which the compiler turns into vector instructions (a comparison pair
    // would be branches); the lanes holding a value that is not finite are thrown away.
    void sumBetween(std::span<const float* const> rows, std::size_t first, const Lanes& low, const Lanes& high,
                    double (&sums)[kLanes]) const {
        std::fill(std::begin(sums), std::end(sums), 0.0);
        Lanes part;
        for (std::size_t k = 0; k < n_; ++k) {
            const float* values = rows[k] + first;
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                const float v = values[lane];
                part[lane] = std::min(std::max(v, low[lane]), high[lane]) == v ? v : 0.0f;
            }
            for (std::size_t lane = 0; lane < kLanes; ++lane) sums[lane] += part[lane];
        }
    }

    void mean(std::span<const float* const> rows, std::size_t first, std::size_t lanes, float* out) {
        double sums[kLanes] = {};
        for (std::size_t k = 0; k < n_; ++k)
            for (std::size_t lane = 0; lane < kLanes; ++lane) sums[lane] += rows[k][first + lane];
        for (std::size_t lane = 0; lane < lanes; ++lane)
            out[first + lane] = static_cast<float>(sums[lane] / static_cast<double>(n_));
    }

    // The block filled with the lanes' values; a lane is marked when one of its values is
    // not finite: the network cannot order NaN, and the clipping's shortcuts assume
    // finite values. Those lanes take the per-pixel path.
    void fillBlock(std::span<const float* const> rows, std::size_t first, bool (&marked)[kLanes]) {
        Lanes probe = {};  // NaN once a value is NaN or infinite
        for (std::size_t k = 0; k < n_; ++k) {
            float* column = block_.data() + k * kLanes;
            const float* values = rows[k] + first;
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                column[lane] = values[lane];
                probe[lane] += values[lane] * 0.0f;
            }
        }
        for (std::size_t lane = 0; lane < kLanes; ++lane) marked[lane] = probe[lane] != 0.0f;
    }

    // The median of each lane of a block ordered by the middle network, as middleOfSorted
    // gives it.
    void middles(const float* block, Lanes& middle) const {
        const float* upper = block + n_ / 2 * kLanes;
        if (n_ % 2 == 1) {
            std::copy_n(upper, kLanes, middle);
            return;
        }
        const float* lower = upper - kLanes;
        for (std::size_t lane = 0; lane < kLanes; ++lane)
            middle[lane] = static_cast<float>((static_cast<double>(lower[lane]) + upper[lane]) / 2.0);
    }

    // One pixel's values, in the frames' order, for the per-pixel paths.
    std::span<float> gather(std::span<const float* const> rows, std::size_t pixel) {
        for (std::size_t k = 0; k < n_; ++k) values_[k] = rows[k][pixel];
        return values_;
    }

    void median(std::span<const float* const> rows, std::size_t first, std::size_t lanes, float* out) {
        if (networks_.middle.empty()) {
            for (std::size_t lane = 0; lane < lanes; ++lane) out[first + lane] = medianInPlace(gather(rows, first + lane));
            return;
        }
        bool marked[kLanes];
        fillBlock(rows, first, marked);
        applyNetwork(networks_.middle, block_.data());
        Lanes middle;
        middles(block_.data(), middle);
        for (std::size_t lane = 0; lane < lanes; ++lane)
            out[first + lane] = marked[lane] ? medianInPlace(gather(rows, first + lane)) : middle[lane];
    }

    // Per pixel beyond the networks' reach: sorted on its own, then clipped.
    void clippedEach(std::span<const float* const> rows, std::size_t first, std::size_t lanes, float* out) {
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            const std::size_t pixel = first + lane;
            std::span<float> values = gather(rows, pixel);
            PixelOutcome outcome;
            if (std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); })) {
                sorted_.assign(values.begin(), values.end());
                std::sort(sorted_.begin(), sorted_.end());
                const auto sorted = [&](std::size_t i) { return sorted_[i]; };
                const KeptRun run = clipSorted(n_, sorted, settings_, outcome);
                out[pixel] = run.lo == run.hi ? middleOfSorted(sorted, 0, n_)
                                              : meanBetween(
                                                    n_, [&](std::size_t k) { return values[k]; }, sorted_[run.lo],
                                                    sorted_[run.hi - 1], run.hi - run.lo);
            } else {
                out[pixel] = combineValues(values, settings_, scratch_, outcome);
            }
            addOutcome(report, outcome);
        }
    }

    // The block sorted; the first round, which starts from every value of every lane
    // alike, done for all lanes together (the median of the deviations by the middle
    // network, which does not need them in order); only the lanes that drop a value in
    // it are clipped one by one, from their sorted values.
    void clipped(std::span<const float* const> rows, std::size_t first, std::size_t lanes, float* out) {
        if (networks_.sort.empty() || settings_.maxIterations < 1) return clippedEach(rows, first, lanes, out);
        bool marked[kLanes];
        fillBlock(rows, first, marked);
        applyNetwork(networks_.sort, block_.data());
        Lanes centre, deviation;
        middles(block_.data(), centre);
        for (std::size_t i = 0; i < n_; ++i) {
            const float* sorted = block_.data() + i * kLanes;
            float* d = deviations_.data() + i * kLanes;
            for (std::size_t lane = 0; lane < kLanes; ++lane) d[lane] = std::abs(sorted[lane] - centre[lane]);
        }
        applyNetwork(networks_.middle, deviations_.data());
        middles(deviations_.data(), deviation);
        const float* lowest = block_.data();
        const float* highest = block_.data() + (n_ - 1) * kLanes;
        bool dropped[kLanes];
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            const double limit = settings_.kappa * (kMadToSigma * deviation[lane]);
            dropped[lane] = (std::abs(static_cast<double>(lowest[lane]) - centre[lane]) > limit) |
                            (std::abs(static_cast<double>(highest[lane]) - centre[lane]) > limit);
        }
        // Each lane's kept run, then the means of all lanes together: lanes without one
        // sum nothing and are set apart.
        Lanes low, high;
        std::size_t kept[kLanes];
        PixelOutcome outcome;
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            low[lane] = lowest[lane];
            high[lane] = highest[lane];
            kept[lane] = n_;
            if (lane >= lanes || marked[lane]) continue;
            if (!dropped[lane]) {
                report.iterationsUsed = std::max(report.iterationsUsed, 1);
                continue;
            }
            const auto sorted = [&](std::size_t i) { return block_[i * kLanes + lane]; };
            outcome = PixelOutcome{};
            const KeptRun run = clipSorted(n_, sorted, settings_, outcome);
            addOutcome(report, outcome);
            if (run.lo == run.hi) {
                out[first + lane] = middleOfSorted(sorted, 0, n_);
                low[lane] = std::numeric_limits<float>::infinity();
                high[lane] = -std::numeric_limits<float>::infinity();
                continue;
            }
            low[lane] = sorted(run.lo);
            high[lane] = sorted(run.hi - 1);
            kept[lane] = run.hi - run.lo;
        }
        double sums[kLanes];
        sumBetween(rows, first, low, high, sums);
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            const std::size_t pixel = first + lane;
            if (marked[lane]) {
                out[pixel] = combineValues(gather(rows, pixel), settings_, scratch_, outcome);
                addOutcome(report, outcome);
            } else if (low[lane] <= high[lane]) {
                out[pixel] = static_cast<float>(sums[lane] / static_cast<double>(kept[lane]));
            }
        }
    }

    const CombineSettings& settings_;
    std::size_t n_;
    const Networks& networks_;
    std::vector<float> block_, deviations_, values_, sorted_;
    CombineScratch scratch_;
};

}  // namespace

Frame combineFrames(std::span<FrameSource* const> frames, const CombineSettings& settings, CombineReport* report) {
    if (frames.empty()) throw ReductionError("no frames to combine");
    const int width = frames.front()->width();
    const int height = frames.front()->height();
    for (FrameSource* frame : frames) requireSize(*frame, width, height, "frame");

    Frame result(width, height);
    const std::size_t n = frames.size();
    const auto w = static_cast<std::size_t>(width);
    const std::size_t budget = settings.bandValues != 0 ? settings.bandValues : kDefaultBandValues;
    const int bandRows = static_cast<int>(std::clamp<std::size_t>(budget / (n * w), 1, static_cast<std::size_t>(height)));
    const int bands = (height + bandRows - 1) / bandRows;

    bool exposuresKnown = true;
    double exposureSum = 0.0;
    for (FrameSource* frame : frames) {
        exposuresKnown = exposuresKnown && frame->exposure().has_value();
        if (frame->exposure()) exposureSum += *frame->exposure();
    }
    if (exposuresKnown) result.exposure = exposureSum / static_cast<double>(n);

    // Each thread takes the next band, reads every frame's rows of it into its own
    // buffer and combines them: the reading is shared out as the combining is.
    const Networks networks = networksFor(settings.method, n);
    CombineReport totals;
    totals.bandRows = bandRows;
    std::mutex mutex;  // guards totals and error
    std::exception_ptr error;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        try {
            const std::size_t stride = static_cast<std::size_t>(bandRows) * w;
            std::vector<float> band(n * stride + kLanes);  // the last frame's lanes may run over
            std::vector<const float*> rows(n);
            for (std::size_t k = 0; k < n; ++k) rows[k] = band.data() + k * stride;
            BandCombiner combiner(settings, n, networks);
            for (int b; !failed && (b = next++) < bands;) {
                const int first = b * bandRows, count = std::min(bandRows, height - first);
                for (std::size_t k = 0; k < n; ++k) frames[k]->readRows(first, count, band.data() + k * stride);
                combiner.combine(rows, static_cast<std::size_t>(count) * w, result.pixels.data() + static_cast<std::size_t>(first) * w);
            }
            std::lock_guard lock(mutex);
            totals.iterationsUsed = std::max(totals.iterationsUsed, combiner.report.iterationsUsed);
            totals.rejectedValues += combiner.report.rejectedValues;
            totals.allRejectedPixels += combiner.report.allRejectedPixels;
        } catch (...) {
            std::lock_guard lock(mutex);
            if (!error) error = std::current_exception();
            failed = true;
        }
    };
    const unsigned threads = std::min(std::max(1u, settings.jobs), static_cast<unsigned>(bands));
    if (threads == 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
        for (std::thread& t : pool) t.join();
    }
    if (error) std::rethrow_exception(error);
    if (report) *report = totals;
    return result;
}

}  // namespace quorvix::reduction
