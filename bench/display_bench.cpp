// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Display passes over a full 6144 x 4096 image: histogram, per-cent thresholds, grey
// mapping with inversion, and the display bitmap file.
//
// Argument "image": 0 the integer image, 1 the float image, 2 the integer image read
// as if its header minimum were 2^20 lower, with the lower threshold off (at that
// minimum), so that the histogram range and the thresholds' span exceed what the
// integer passes tabulate and every pixel is computed on its own.
#include <benchmark/benchmark.h>

#include "BenchImages.h"
#include "BuildDisplay.h"
#include "DisplayBitmap.h"
#include "DisplayThresholds.h"

namespace quorvix::bench {
namespace {

void setPixelBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPixelBytes));
}

// The session of the benchmark's image, with display thresholds at 0.02 % from each
// end; restores the header minimum of the wide-range variant when done.
class ImageUnderTest {
public:
    explicit ImageUnderTest(const benchmark::State& state)
        : session_(sessionFor(state.range(0) == 1)), wide_(state.range(0) == 2) {
        if (wide_) {
            savedMin_ = session_.image.intMin;
            session_.image.intMin -= 1 << 20;
            session_.display.thresholds.lowerOn = false;
        }
        perCentToAbsolute(session_, 0.02f, 0.02f);
    }
    ~ImageUnderTest() {
        if (wide_) {
            session_.image.intMin = savedMin_;
            session_.display.thresholds.lowerOn = true;
        }
        session_.display.displayInverted = false;
    }
    Session& session() { return session_; }

private:
    Session& session_;
    bool wide_;
    std::int32_t savedMin_ = 0;
};

void BuildHistogram(benchmark::State& state) {
    ImageUnderTest image(state);
    for (auto _ : state) {
        const IntensityHistogram counts = buildHistogram(image.session().image);
        benchmark::DoNotOptimize(counts.data());
    }
    setPixelBytes(state);
}
BENCHMARK(BuildHistogram)->ArgName("image")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void PerCentToAbsolute(benchmark::State& state) {
    ImageUnderTest image(state);
    for (auto _ : state) {
        perCentToAbsolute(image.session(), 0.02f, 0.02f);
        benchmark::DoNotOptimize(image.session().display.thresholds.lowerInt);
    }
    setPixelBytes(state);
}
BENCHMARK(PerCentToAbsolute)->ArgName("image")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two routines as separate passes over the buffer.
void MapToGreyInvertGrey(benchmark::State& state) {
    ImageUnderTest image(state);
    for (auto _ : state) {
        mapToGrey(image.session());
        invertGrey(image.session());
        benchmark::DoNotOptimize(image.session().display.buffer.data());
        benchmark::ClobberMemory();
    }
    setPixelBytes(state);
}
BENCHMARK(MapToGreyInvertGrey)->ArgName("image")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes in one pass, as a display rebuild makes them (inversion in effect).
void FillDisplayBufferInverted(benchmark::State& state) {
    ImageUnderTest image(state);
    image.session().display.displayInverted = true;
    for (auto _ : state) {
        fillDisplayBuffer(image.session());
        benchmark::DoNotOptimize(image.session().display.buffer.data());
        benchmark::ClobberMemory();
    }
    setPixelBytes(state);
}
BENCHMARK(FillDisplayBufferInverted)->ArgName("image")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void WriteDisplayBitmap(benchmark::State& state) {
    Session& session = integerSession();
    perCentToAbsolute(session, 0.02f, 0.02f);
    mapToGrey(session);
    for (auto _ : state) {
        if (!writeDisplayBitmap(session)) state.SkipWithError("the display bitmap was not written");
    }
    setPixelBytes(state);
}
BENCHMARK(WriteDisplayBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorvix::bench
