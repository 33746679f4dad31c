// The X and Y projections over a full 6144 x 4096 image (RoI 1 the whole image, the
// ROI image built before timing), recomputed on every iteration; and the spectrum of
// that image painted as the spectrum window paints it.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>

#include "AxisPlan.h"
#include "BenchImages.h"
#include "PlotPainter.h"
#include "Projection.h"
#include "ProjectionPlots.h"
#include "RoiImageBuild.h"

namespace quorvix::bench {
namespace {

Session& projectionSession(bool isFloat) {
    Session& session = sessionFor(isFloat);
    session.roi.roi1 = RoiRect{false, 1, 1, kWidth, kHeight};
    session.roi.roi2.on = false;
    session.roiImage.width = kWidth;
    session.roiImage.height = kHeight;
    session.roiImage.upToDate = false;
    buildRoiImage(session);
    return session;
}

void setPixelBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPixelBytes));
}

// Argument 0: integer image, 1: float image.
void ComputeXProjection(benchmark::State& state) {
    Session& session = projectionSession(state.range(0) != 0);
    for (auto _ : state) {
        session.analysis.xProjection.upToDate = false;
        computeXProjection(session);
        benchmark::DoNotOptimize(session.analysis.xProjection.sum.data());
    }
    setPixelBytes(state);
}
BENCHMARK(ComputeXProjection)->ArgName("float")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void ComputeYProjection(benchmark::State& state) {
    Session& session = projectionSession(state.range(0) != 0);
    for (auto _ : state) {
        session.analysis.yProjection.upToDate = false;
        computeYProjection(session);
        benchmark::DoNotOptimize(session.analysis.yProjection.sum.data());
    }
    setPixelBytes(state);
}
BENCHMARK(ComputeYProjection)->ArgName("float")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Text needs a GUI application; the offscreen platform unless one is chosen.
void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "quorvix_bench";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() != nullptr) return;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication application(argc, argv);
}

// The spectrum of the whole integer image into a picture of the size of the spectrum
// window's picAxes at its designed size (6612 x 3852 twips, 441 x 257 pixels at
// 96 dpi), as every resize of the window draws it; the projection is computed once.
// Argument 0: the drawing items only (drawSpectrum); 1: items and painting.
void PaintSpectrum(benchmark::State& state) {
    ensureGuiApplication();
    Session& session = projectionSession(false);
    session.analysis.xProjection.upToDate = false;
    computeXProjection(session);
    const AxisPlan plan = planSpectrumAxes(session);
    const bool paint = state.range(0) != 0;
    QImage picture(441, 257, QImage::Format_RGB32);
    picture.setDotsPerMeterX(3780);  // 96 dpi
    picture.setDotsPerMeterY(3780);
    const QFont font;
    for (auto _ : state) {
        const PlotSurface surface = plotSurface(picture, font, picture.width(), picture.height(), 1);
        const PlotDrawing drawing = drawSpectrum(session, plan, surface);
        if (paint) {
            picture.fill(Qt::white);
            QPainter painter(&picture);
            painter.setFont(font);
            paintPlotItems(painter, twipsPerDevicePixel(picture), drawing.items);
        }
        benchmark::DoNotOptimize(drawing.items.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PaintSpectrum)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorvix::bench
