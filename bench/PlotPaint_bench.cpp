// Painting the spectrum of the whole 6144-column image into a picture of the size of
// the spectrum window's picAxes at its designed size (6612 x 3852 twips, 441 x 257
// pixels at 96 dpi): the drawing items of the engine and their painting, on every
// iteration, as every resize of the window does. The projection is computed once.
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

// Text needs a GUI application; the offscreen platform unless one is chosen.
void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "quorvix_bench";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() != nullptr) return;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication application(argc, argv);
}

Session& spectrumSession() {
    Session& session = integerSession();
    session.roi.roi1 = RoiRect{false, 1, 1, kWidth, kHeight};
    session.roi.roi2.on = false;
    session.roiImage.width = kWidth;
    session.roiImage.height = kHeight;
    session.roiImage.upToDate = false;
    buildRoiImage(session);
    session.analysis.xProjection.upToDate = false;
    computeXProjection(session);
    return session;
}

// Argument 0: items only (drawSpectrum); 1: items and painting.
void PaintSpectrum(benchmark::State& state) {
    ensureGuiApplication();
    Session& session = spectrumSession();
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
