// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Times the spectrum window by hand, for RoI 1 over a whole 6144 x 4096 16-bit image:
// its load from the constructor to the end of the first paint of picAxes, with the ROI
// image and the X projection out of date as after a change of the regions, and the
// repaint after a resize (layout, drawing and paint of picAxes). Prints every run and
// the median of wall and processor time. It asserts nothing; run it on the offscreen
// platform in a Release build:
//   QT_QPA_PLATFORM=offscreen build/bin/spectrum_window_timing [runs]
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

    QWidget* w = bench::timeLoads(
        app, windows::kSpectrum, options.runs, "spectrum window load", "picAxes",
        [&app] { return app.window->registry().reopen(windows::kSpectrum); },
        [&app] { app.session->xProjection.upToDate = false; });
    bench::timeRepaintsAfterResize(w, options.runs, "spectrum repaint after a resize");
    if (!app.services.errors.isEmpty()) std::printf("errors: %s\n", qPrintable(app.services.errors.join(u'\n')));
    return options.keep ? application.exec() : 0;
}
