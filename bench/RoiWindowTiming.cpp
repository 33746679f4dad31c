// Times loading the ROI display window, by hand: from its constructor to the end of its
// first paint, for RoI 1 over a whole 6144 x 4096 16-bit image, as after a change of
// the regions (the ROI image out of date). Prints every run and the median of wall
// and processor time. It asserts nothing; run it on the offscreen platform in a
// Release build:
//   QT_QPA_PLATFORM=offscreen build/bin/roi_window_timing [runs]
// With --keep the windows stay open afterwards (for a screenshot under a real X server).
#include <QApplication>
#include <QWidget>

#include <cstdio>

#include "GuiTestSupport.h"
#include "WindowCatalog.h"
#include "WindowNames.h"
#include "WindowTiming.h"

using namespace quorvix;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bench::TimingOptions options = bench::timingOptions(argc, argv);

    testing::TestApp app;
    bench::showBigImage(app);

    bench::RunTimes times;
    for (int run = 0; run < options.runs; ++run) {
        bench::closeForAFreshLoad(app, windows::kRoiDisplay);
        bench::PaintWatch watch;
        times.start();
        // The registry constructs and shows the window; its image box is watched from
        // the moment it exists (the paint comes from the event loop).
        QWidget* w = app.window->registry().reopen(windows::kRoiDisplay);
        w->findChild<QWidget*>(QStringLiteral("picBox2"))->installEventFilter(&watch);
        bench::waitUntilPainted(watch);
        times.stop();
    }
    times.report("ROI display window load");
    if (!app.services.errors.isEmpty()) std::printf("errors: %s\n", qPrintable(app.services.errors.join(u'\n')));
    return options.keep ? application.exec() : 0;
}
