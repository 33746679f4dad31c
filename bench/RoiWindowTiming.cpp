// Times loading the ROI display window, by hand: from its constructor to the end of its
// first paint, for RoI 1 over a whole 6144 x 4096 16-bit image, as after a change of
// the regions (the ROI image out of date). Prints every run and the median of wall
// and processor time. It asserts nothing; run it on the offscreen platform in a
// Release build:
//   QT_QPA_PLATFORM=offscreen build/bin/roi_window_timing [runs]
// With --keep the windows stay open afterwards (for a screenshot under a real X server).
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "WindowCatalog.h"
#include "WindowNames.h"
#include "WindowTiming.h"

using namespace quorvix;

using timing::median;
using timing::PaintWatch;
using timing::processSeconds;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    int runs = 7;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--keep"))
            keep = true;
        else
            runs = std::max(1, arg.toInt());
    }

    testing::TestApp app;
    Session& session = *app.session;
    timing::showBigImage(app);

    std::vector<double> wall;
    std::vector<double> cpu;
    for (int run = 0; run < runs; ++run) {
        app.window->registry().unload(windows::kRoiDisplay);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        session.roiImage.upToDate = false;
        session.roiHistogram.upToDate = false;

        PaintWatch watch;
        QElapsedTimer timer;
        const double cpuStart = processSeconds();
        timer.start();
        // The registry constructs and shows the window; its image box is watched from
        // the moment it exists (the paint comes from the event loop).
        QWidget* w = app.window->registry().reopen(windows::kRoiDisplay);
        QWidget* box = w->findChild<QWidget*>(QStringLiteral("picBox2"));
        box->installEventFilter(&watch);
        while (!watch.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        wall.push_back(seconds);
        cpu.push_back(processSeconds() - cpuStart);
        std::printf("run %d: wall %.3f s, cpu %.3f s\n", run + 1, seconds, cpu.back());
    }
    std::printf("median of %d runs: wall %.3f s, cpu %.3f s\n", runs, median(wall), median(cpu));
    if (!app.services.errors.isEmpty()) std::printf("errors: %s\n", qPrintable(app.services.errors.join(u'\n')));
    return keep ? application.exec() : 0;
}
