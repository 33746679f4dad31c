// Times the spectrum window by hand, for RoI 1 over a whole 6144 x 4096 16-bit image:
// its load from the constructor to the end of the first paint of picAxes, with the ROI
// image and the X projection out of date as after a change of the regions, and the
// repaint after a resize (layout, drawing and paint of picAxes). Prints every run and
// the median of wall and processor time. It asserts nothing; run it on the offscreen
// platform in a Release build:
//   QT_QPA_PLATFORM=offscreen build/bin/spectrum_window_timing [runs]
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "WindowNames.h"
#include "WindowTiming.h"

using namespace quorvix;

using timing::median;
using timing::PaintWatch;
using timing::processSeconds;

namespace {

struct Times {
    std::vector<double> wall, cpu;
    void add(const char* what, int run, double wallSeconds, double cpuSeconds) {
        wall.push_back(wallSeconds);
        cpu.push_back(cpuSeconds);
        std::printf("%s run %d: wall %.4f s, cpu %.4f s\n", what, run + 1, wallSeconds, cpuSeconds);
    }
    void report(const char* what) const {
        std::printf("%s median of %zu runs: wall %.4f s, cpu %.4f s\n", what, wall.size(), median(wall), median(cpu));
    }
};

// Runs change (which sets up the watch on the widget to be painted), then waits for the
// end of that paint.
template <typename Change>
void timePaint(Times& times, const char* what, int run, Change change) {
    PaintWatch watch;
    QElapsedTimer timer;
    const double cpuStart = processSeconds();
    timer.start();
    change(watch);
    while (!watch.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    times.add(what, run, static_cast<double>(timer.nsecsElapsed()) * 1e-9, processSeconds() - cpuStart);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;

    testing::TestApp app;
    Session& session = *app.session;
    timing::showBigImage(app);

    Times load, repaint;
    for (int run = 0; run < runs; ++run) {
        app.window->registry().unload(windows::kSpectrum);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        session.roiImage.upToDate = false;
        session.analysis.xProjection.upToDate = false;

        QWidget* w = nullptr;
        timePaint(load, "load", run, [&](PaintWatch& watch) {
            w = app.window->registry().reopen(windows::kSpectrum);
            w->findChild<QWidget*>(QStringLiteral("picAxes"))->installEventFilter(&watch);
        });
        timePaint(repaint, "repaint after resize", run, [&](PaintWatch& watch) {
            w->findChild<QWidget*>(QStringLiteral("picAxes"))->installEventFilter(&watch);
            w->resize(w->width() + 40 * (run % 2 == 0 ? 1 : -1), w->height() + 20);
        });
    }
    load.report("load");
    repaint.report("repaint after resize");
    if (!app.services.errors.isEmpty()) std::printf("errors: %s\n", qPrintable(app.services.errors.join(u'\n')));
    return 0;
}
