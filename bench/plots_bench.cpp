// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The X and Y projections over a full 6144 x 4096 image (RoI 1 the whole image, the
// ROI image built before timing), recomputed on every iteration.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchImages.h"
#include "Projection.h"
#include "RoiImageBuild.h"

namespace quorvix::bench {
namespace {

void setPixelBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPixelBytes));
}

// Argument 0: integer image, 1: float image.
void ComputeXProjection(benchmark::State& state) {
    Session& session = projectionSession(state.range(0) != 0);
    for (auto _ : state) {
        session.xProjection.upToDate = false;
        computeXProjection(session);
        benchmark::DoNotOptimize(session.xProjection.sum.data());
    }
    setPixelBytes(state);
}
BENCHMARK(ComputeXProjection)->ArgName("float")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void ComputeYProjection(benchmark::State& state) {
    Session& session = projectionSession(state.range(0) != 0);
    for (auto _ : state) {
        session.yProjection.upToDate = false;
        computeYProjection(session);
        benchmark::DoNotOptimize(session.yProjection.sum.data());
    }
    setPixelBytes(state);
}
BENCHMARK(ComputeYProjection)->ArgName("float")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();


}  // namespace
}  // namespace quorvix::bench
