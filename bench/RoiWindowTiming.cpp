// SPDX-License-Identifier: LicenseRef-QuorvixLite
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

    bench::timeLoads(app, windows::kRoiDisplay, options.runs, "ROI display window load", "picBox2",
                     [&app] { return app.window->registry().reopen(windows::kRoiDisplay); });
    if (!app.services.errors.isEmpty()) std::printf("errors: %s\n", qPrintable(app.services.errors.join(u'\n')));
    return options.keep ? application.exec() : 0;
}
