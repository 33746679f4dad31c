// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The physical baseline: copying the pixel bytes of one image once. Every full-image
// pass is measured against this time in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchImages.h"

namespace quorvix::bench {
namespace {

void Memcpy(benchmark::State& state) {
    const Session& session = integerSession();
    std::vector<std::uint8_t> destination(kPixelBytes, 1);  // pages touched before timing
    for (auto _ : state) {
        std::memcpy(destination.data(), session.image.intPixels.data(), kPixelBytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPixelBytes));
}
BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorvix::bench
