// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The geometry correction of a 6144 x 4096 float frame (tilt, slant and smile, and each
// alone) beside a memcpy of that frame, and the measurement of a lamp's slant and smile
// on a frame of that size: 60 lines, slanted and curved, with Poisson noise.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Geometry.h"
#include "SyntheticFrames.h"

namespace quorvix::bench {
namespace {

using namespace quorvix::geometry;

constexpr std::int32_t kWidth = 6144, kHeight = 4096;

const testing::Frame& lamp() {
    static const testing::Frame frame = [] {
        std::vector<double> columns;
        for (int i = 0; i < 60; ++i) columns.push_back(50 + 100.7 * i);
        std::mt19937 noise(1);
        return testing::lampFrame(kWidth, kHeight, columns, SlantModel{2048.5, 0.03, 2e-7}, 1.5, 300, 20, &noise);
    }();
    return frame;
}

const Transform& fullTransform() {
    static const Transform t{TiltModel{3072.5, 2048, 0.035, 3e-7}, SlantModel{2048.5, -0.03, 2e-7}};
    return t;
}

void FloatFrameMemcpy(benchmark::State& state) {
    const testing::Frame& frame = lamp();
    std::vector<float> destination(frame.pixels.size(), 1.0f);
    for (auto _ : state) {
        std::memcpy(destination.data(), frame.pixels.data(), frame.pixels.size() * sizeof(float));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FloatFrameMemcpy)->Unit(benchmark::kMillisecond);

void Correct(benchmark::State& state, const Transform& transform) {
    const testing::Frame& frame = lamp();
    std::vector<float> destination(frame.pixels.size(), 1.0f), scratch(frame.pixels.size(), 1.0f);
    for (auto _ : state) {
        applyTransform(transform, frame.pixels, destination, scratch, kWidth, kHeight);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(Correct, TiltSlantSmile, fullTransform())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Correct, TiltOnly, Transform{fullTransform().tilt, std::nullopt})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Correct, SlantOnly, Transform{std::nullopt, fullTransform().slant})->Unit(benchmark::kMillisecond);

void MeasureSlantAndSmile(benchmark::State& state) {
    const testing::Frame& frame = lamp();
    for (auto _ : state) {
        auto result = measureSlant(frame.view(), Region{1, 1, kWidth, kHeight});
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(MeasureSlantAndSmile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvix::bench
