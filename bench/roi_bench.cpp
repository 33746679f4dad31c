// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The ROI image and its histogram over a full 6144 x 4096 image, rebuilt on every
// iteration.
#include <benchmark/benchmark.h>

#include "BenchImages.h"
#include "RoiChange.h"
#include "RoiImageBuild.h"

namespace quorvix::bench {
namespace {

void setPixelBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPixelBytes));
}

// Regions: 0: RoI 1 alone over the whole image; 1: RoI 1 (bottom half) minus RoI 2
// (top half), so every image pixel is read once either way. Restores the whole-image
// RoI 1 that the other benchmarks expect when done.
class RegionsUnderTest {
public:
    RegionsUnderTest(Session& session, bool subtractHalves) : session_(session) {
        if (subtractHalves) {
            constexpr auto half = static_cast<std::int16_t>(kHeight / 2);
            session.roi.roi1 = RoiRect{true, 1, 1, kWidth, half};
            session.roi.roi2 = RoiRect{true, 1, static_cast<std::int16_t>(half + 1), kWidth, kHeight};
            session.roi.subtract = true;
        } else {
            wholeImage();
        }
        applyRoiChange(session);
    }
    ~RegionsUnderTest() {
        wholeImage();
        applyRoiChange(session_);
    }

private:
    void wholeImage() {
        session_.roi.roi1 = RoiRect{false, 1, 1, kWidth, kHeight};
        session_.roi.roi2 = RoiRect{false, 1, 1, kWidth, kHeight};
    }
    Session& session_;
};

// Arguments: float (0 integer image, 1 float image), regions (as above).
void BuildRoiImage(benchmark::State& state) {
    Session& session = sessionFor(state.range(0) != 0);
    RegionsUnderTest regions(session, state.range(1) != 0);
    for (auto _ : state) {
        session.roiImage.upToDate = false;
        buildRoiImage(session);
        benchmark::DoNotOptimize(session.roiImage.intMin);
        benchmark::DoNotOptimize(session.roiImage.floatMin);
    }
    setPixelBytes(state);
}
BENCHMARK(BuildRoiImage)
    ->ArgNames({"float", "regions"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The histogram of a whole-image ROI image (built before timing).
void BuildRoiHistogram(benchmark::State& state) {
    Session& session = sessionFor(state.range(0) != 0);
    RegionsUnderTest regions(session, false);
    buildRoiImage(session);
    for (auto _ : state) {
        session.roiHistogram.upToDate = false;
        buildRoiHistogram(session);
        benchmark::DoNotOptimize(session.roiHistogram.counts.data());
    }
    setPixelBytes(state);
}
BENCHMARK(BuildRoiHistogram)->ArgName("float")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorvix::bench
