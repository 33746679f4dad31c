// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The engine part of loading the ROI display window for RoI 1 over the whole
// 6144 x 4096 image: the ROI image, its histogram, the thresholds, the grey picture
// and the temporary bitmap file, all rebuilt on every iteration as after a change of
// the regions.
#include <benchmark/benchmark.h>

#include "BenchImages.h"
#include "RoiChange.h"
#include "RoiView.h"

namespace quorvix::bench {
namespace {

// Argument: float (0 integer image, 1 float image).
void LoadRoiView(benchmark::State& state) {
    Session& session = sessionFor(state.range(0) != 0);
    session.roi.roi1 = RoiRect{true, 1, 1, kWidth, kHeight};
    session.roi.roi2 = RoiRect{false, 1, 1, kWidth, kHeight};
    applyRoiChange(session);
    for (auto _ : state) {
        session.roiImage.upToDate = false;
        session.roiHistogram.upToDate = false;
        if (!loadRoiView(session)) state.SkipWithError("the ROI view could not be loaded");
        benchmark::DoNotOptimize(session.roiView.buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPixelBytes));
    // The other benchmarks expect the whole image without regions.
    session.roi.roi1 = RoiRect{false, 1, 1, kWidth, kHeight};
    applyRoiChange(session);
}
BENCHMARK(LoadRoiView)->ArgName("float")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorvix::bench
