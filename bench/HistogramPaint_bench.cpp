// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Drawing the histogram window's plot as it does after every resize: the drawing items
// of the 256-bin histogram of RoI 1 over the whole image, for a picture of picAxes'
// designed size, painted into that picture (white first). The histogram and its axes
// are computed once before timing, as the window computes them on its load.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "AxisPlan.h"
#include "BenchImages.h"
#include "GuiApplication.h"
#include "HistogramPlot.h"
#include "PlotPainter.h"
#include "RoiChange.h"
#include "RoiImageBuild.h"

namespace quorvix::bench {
namespace {

// picAxes at the designed client area of 8730 x 5310 twips: 8250 x 3910 twips, 550 x
// 261 pixels at 96 dpi, 548 x 259 inside its border.
constexpr int kPictureWidth = 548;
constexpr int kPictureHeight = 259;

// Argument: linear (0 the logarithmic count scale, 1 the linear one with its ticks and
// grid lines). The markers are the display thresholds.
void PaintHistogram(benchmark::State& state) {
    ensureGuiApplication();
    Session& session = integerSession();
    session.roi.roi1 = RoiRect{true, 1, 1, kWidth, kHeight};
    applyRoiChange(session);
    buildRoiImage(session);
    buildRoiHistogram(session);
    const HistogramOptions options{state.range(0) != 0, false};
    const AxisPlan plan = planHistogramAxes(session.roiHistogram, options.linear);

    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    const QFont font = QGuiApplication::font();
    const double tpp = twipsPerDevicePixel(picture);
    for (auto _ : state) {
        const PlotSurface surface = plotSurface(picture, font, kPictureWidth, kPictureHeight, 1);
        const PlotDrawing drawing = drawHistogram(session, plan, surface, options);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setFont(font);
        paintPlotItems(painter, tpp, drawing.items);
        painter.end();
        benchmark::DoNotOptimize(picture.constBits());
    }
    // The other benchmarks expect the whole image without regions.
    session.roi.roi1 = RoiRect{false, 1, 1, kWidth, kHeight};
    applyRoiChange(session);
}
BENCHMARK(PaintHistogram)->ArgName("linear")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace quorvix::bench
