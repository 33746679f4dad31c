// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Times the main window's whole open of a 6144 x 4096 24-bit BMP by hand: from File >
// Open with the file chosen in the dialog (bmp2zvq, the engine's open, the display
// bitmap written and read back) to the end of the image box's first paint. Then, on
// that image, a change of zoom to each of the Zoom menu's sizes, a step of each scroll
// bar and a readout of the mouse, each to the end of the paint it causes. Every open
// is preceded by a memcpy of the pixel block (4 bytes a pixel), so that the medians
// can be given as multiples of a copy measured in the same run. It asserts nothing;
// run it on the offscreen platform in a Release build:
//   QT_QPA_PLATFORM=offscreen build/bin/mainwindow_open_timing [runs]
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "GuiTestSupport.h"
#include "PictureBoxes.h"
#include "WindowTiming.h"

using namespace quorvix;

namespace {

constexpr int kWidth = 6144;
constexpr int kHeight = 4096;

// A grey ramp with a pattern, as a 24-bit BMP.
bool writeBigBmp(const QString& path) {
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    if (image.isNull()) return false;
    for (int y = 0; y < kHeight; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const auto g = static_cast<uchar>((x * 7 + y * 13) % 256);
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = g;
        }
    }
    return image.save(path, "BMP");
}

// Runs an action and times it to the end of the next paint of widget. An action that
// returns false has failed: nothing is waited for or timed.
bool timeToPaint(bench::RunTimes& times, QWidget* widget, const std::function<bool()>& action) {
    bench::PaintWatch watch;
    widget->installEventFilter(&watch);
    times.start();
    if (!action()) return false;
    bench::waitUntilPainted(watch);
    times.stop();
    return true;
}

void moveMouse(ImageBox* box, QPoint p) {
    QMouseEvent event(QEvent::MouseMove, p, box->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &event);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bench::TimingOptions options = bench::timingOptions(argc, argv);

    testing::TestApp app;
    const QString file = app.folders->path(QStringLiteral("big.bmp"));
    if (!writeBigBmp(file)) {
        std::printf("cannot write %s\n", qPrintable(file));
        return 1;
    }
    auto* box = app.child<ImageBox>("picBox2");

    const std::size_t bytes = std::size_t{4} * kWidth * kHeight;
    std::vector<unsigned char> from(bytes, 1), to(bytes, 2);
    bench::RunTimes copies, opens;
    for (int run = 0; run < options.runs; ++run) {
        copies.start();
        std::memcpy(to.data(), from.data(), bytes);
        copies.stop();
        if (!timeToPaint(opens, box, [&] { return app.open(file); })) {
            std::printf("errors: %s\n", qPrintable(app.services.errors.join(u'\n')));
            return 1;
        }
    }
    copies.report("memcpy of the pixel block");
    opens.report("open to the first paint");
    std::printf("open as a multiple of the memcpy (medians): wall %.1f x, cpu %.1f x\n",
                opens.medianWall() / copies.medianWall(), opens.medianCpu() / copies.medianCpu());

    // Each zoom of the menu, to the end of the paint at the new size.
    for (const char* item : {"mnuImageZoom25", "mnuImageZoom50", "mnuImageZoom75", "mnuImageZoom200",
                             "mnuImageZoomFitToWidth", "mnuImageZoom100"}) {
        bench::RunTimes zoom;
        for (int run = 0; run < options.runs; ++run) {
            // From another size each time, so that every run lays out and scales anew.
            app.action(std::strcmp(item, "mnuImageZoom25") == 0 ? "mnuImageZoom50" : "mnuImageZoom25")->trigger();
            QApplication::processEvents();
            timeToPaint(zoom, box, [&] {
                app.action(item)->trigger();
                return true;
            });
        }
        zoom.report(item);
    }

    // Scrolling at 200 %: a page of each bar, there and back.
    app.action("mnuImageZoom200")->trigger();
    QApplication::processEvents();
    for (const char* name : {"hsbBox1", "vsbBox1"}) {
        auto* bar = app.child<QScrollBar>(name);
        bench::RunTimes scroll;
        for (int run = 0; run < options.runs; ++run)
            timeToPaint(scroll, box, [bar, run] {
                bar->setValue(run % 2 == 0 ? bar->value() + bar->pageStep() : bar->value() - bar->pageStep());
                return true;
            });
        scroll.report(name);
    }

    // The readout of the mouse: handling the move and painting the labels it changed.
    bench::RunTimes readout;
    auto* value = app.label("lblvalX");
    for (int run = 0; run < options.runs; ++run)
        timeToPaint(readout, value, [box, run] {
            moveMouse(box, QPoint(20 + 37 * run, 30 + 11 * run));
            return true;
        });
    readout.report("readout of the mouse");
    return options.keep ? application.exec() : 0;
}
