// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The spectrum of a whole 6144 x 4096 image drawn and painted as the spectrum window
// draws it after every resize.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include "AxisPlan.h"
#include "BenchImages.h"
#include "GuiApplication.h"
#include "PlotPainter.h"
#include "Projection.h"
#include "ProjectionPlots.h"
#include "RoiImageBuild.h"

namespace quorvix::bench {
namespace {

// The spectrum of the whole integer image into a picture of the size of the spectrum
// window's picAxes at its designed size (6612 x 3852 twips, 441 x 257 pixels at
// 96 dpi), as every resize of the window draws it; the projection is computed once.
// Argument 0: the drawing items only (drawSpectrum); 1: items and painting.
void PaintSpectrum(benchmark::State& state) {
    ensureGuiApplication();
    Session& session = projectionSession(false);
    session.xProjection.upToDate = false;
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
