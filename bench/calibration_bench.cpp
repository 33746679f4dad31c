// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Line finding and the calibration fit on a 6144-column lamp spectrum: 60 Gaussian lines
// with Poisson noise at peak signal-to-noise 50, found and located, then a cubic fitted
// through them (with the float32 rounding of the coefficients and the steadiness check
// over all 6144 columns).
#include <benchmark/benchmark.h>

#include <random>

#include "LineFinding.h"
#include "PolynomialFit.h"
#include "SyntheticLamp.h"

namespace quorvix::bench {
namespace {

constexpr int kColumns = 6144;

double wavelengthAtColumn(double x) { return 400 + 0.06 * x - 1e-7 * (x - 3072) * (x - 3072); }

struct Lamp {
    std::vector<double> values;
    std::vector<testing::SyntheticLine> lines;
};

const Lamp& lamp() {
    static const Lamp lamp = [] {
        Lamp l;
        for (int i = 0; i < 60; ++i) {
            const double column = 50 + 100.7 * i;
            l.lines.push_back({column, testing::amplitudeForPeakSnr(50, 20), wavelengthAtColumn(column)});
        }
        std::mt19937 noise(1);
        l.values = testing::syntheticSpectrum(kColumns, l.lines, 1.5, 20, &noise);
        return l;
    }();
    return lamp;
}

std::vector<CalibrationPair> pairsOf(const LineSearch& search) {
    std::vector<CalibrationPair> pairs;
    for (const FoundLine& line : search.lines) pairs.push_back({line.column, wavelengthAtColumn(line.column)});
    return pairs;
}

void FindLines(benchmark::State& state) {
    const Lamp& l = lamp();
    for (auto _ : state) benchmark::DoNotOptimize(findLines(l.values, 1));
}
BENCHMARK(FindLines)->Unit(benchmark::kMicrosecond)->UseRealTime();

void FitCalibration(benchmark::State& state) {
    const std::vector<CalibrationPair> pairs = pairsOf(findLines(lamp().values, 1));
    for (auto _ : state) benchmark::DoNotOptimize(fitCalibration(pairs, 3, kColumns));
}
BENCHMARK(FitCalibration)->Unit(benchmark::kMicrosecond)->UseRealTime();

void FindLinesAndFit(benchmark::State& state) {
    const Lamp& l = lamp();
    for (auto _ : state) {
        const LineSearch search = findLines(l.values, 1);
        benchmark::DoNotOptimize(fitCalibration(pairsOf(search), 3, kColumns));
    }
}
BENCHMARK(FindLinesAndFit)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace quorvix::bench
