// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Times the histogram window by hand, for RoI 1 over a whole 6144 x 4096 16-bit image:
// - the load: from choosing Analysis > Histogram (which rebuilds the ROI image and
//   its histogram, out of date as after a change of the regions) to the end of the
//   plot's first paint;
// - the repaint after a resize: from the window's resize (layout, drawing and painting
//   of the plot picture) to the end of the plot's next paint.
// Prints every run and the medians of wall and processor time. It asserts nothing; run
// it on the offscreen platform in a Release build:
//   QT_QPA_PLATFORM=offscreen build/bin/histogram_window_timing [runs]
// With --keep the window stays open afterwards (for a screenshot under a real X server).
#include <QAction>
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
    QAction* histogramItem = app.action("mnuAnalysisIntensityDistribution");

    QWidget* w = bench::timeLoads(app, windows::kHistogram, options.runs, "histogram window load", "picAxes",
                                  [&app, histogramItem] {
                                      histogramItem->trigger();
                                      return app.window->registry().window(windows::kHistogram);
                                  });
    if (w == nullptr) {
        std::printf("the histogram window did not open: %s\n", qPrintable(app.services.errors.join(u'\n')));
        return 1;
    }

    bench::timeRepaintsAfterResize(w, options.runs, "histogram repaint after a resize");
    if (!app.services.errors.isEmpty()) std::printf("errors: %s\n", qPrintable(app.services.errors.join(u'\n')));
    return options.keep ? application.exec() : 0;
}
