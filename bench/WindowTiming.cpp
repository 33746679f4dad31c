// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "WindowTiming.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "BuildDisplay.h"
#include "GuiTestSupport.h"
#include "OpenImage.h"
#include "RoiChange.h"
#include "TestImages.h"

namespace quorvix::bench {
namespace {

// Measures how long windows take to load and repaint, in wall time and in processor time summed
// over the process's threads. A run reads both clocks, triggers the work, then turns the event
// loop until a PaintWatch on the chosen widget reports its paint, and reads the clocks again.
// RunTimes collects the runs and reduces them to medians. Fresh loads first delete the old window
// and mark the ROI results out of date, outside the timed span.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The monotonic clock is used because setting the system time does not make it jump.
double wallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Sorts its own copy, so the caller's runs keep their order. An even count averages the middle
// two: 1, 2, 4, 9 gives 3.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

// Text that is not a number converts to 0 and so becomes 1 run, as do 0 and negative counts; the
// last count given wins.
TimingOptions timingOptions(int argc, char** argv) {
    TimingOptions options;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--keep"))
            options.keep = true;
        else
            options.runs = std::max(1, arg.toInt());
    }
    return options;
}

void showBigImage(testing::TestApp& app) {
    Session& session = *app.session;
    constexpr int kWidth = 6144;
    constexpr int kHeight = 4096;
    // The largest possible value is 4095 + 95 * 100 = 13595, which fits in 16 bits.
    testing::loadIntImage(
        session, kWidth, kHeight, [](int x, int y) { return (x * 7 + y * 13) % 4096 + (x / 64) * 100; }, 16);
    // What Open does beside loading the pixels: the display buffer and bitmap header.
    prepareDisplayBuffer(session);
    presetDisplayHeader(session);
    session.names = ImageNames{app.folders->path().toStdString() + "/", "big.bmp", ".bmp", "big"};
    app.window->presentOpenedImage();
    session.roi.roi1 = RoiRect{true, 1, 1, kWidth, kHeight};
    applyRoiChange(session);
}

void closeForAFreshLoad(testing::TestApp& app, std::string_view window) {
    app.window->registry().unload(window);
    QCoreApplication::processEvents();
    // processEvents alone can leave deferred deletions pending when no event loop is running, so
    // they are delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.session->roiImage.upToDate = false;
    app.session->roiHistogram.upToDate = false;
}

bool PaintWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        // Let the widget paint first, then note it.
        watched->removeEventFilter(this);
        // With the filter already removed, this reaches the widget instead of coming back here;
        // returning true then stops the original event from painting a second time.
        QCoreApplication::sendEvent(watched, event);
        painted = true;
        return true;
    }
    return false;
}

// Sleeps between events and has no timeout, so a paint must be certain to come.
void waitUntilPainted(const PaintWatch& watch) {
    while (!watch.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void RunTimes::start() {
    cpuStart_ = processSeconds();
    wallStart_ = wallSeconds();
}

// Reads the clocks in the reverse order of start(), so the wall span lies inside the processor
// span; printing comes after both.
void RunTimes::stop() {
    wall_.push_back(wallSeconds() - wallStart_);
    cpu_.push_back(processSeconds() - cpuStart_);
    std::printf("run %zu: wall %.4f s, cpu %.4f s\n", wall_.size(), wall_.back(), cpu_.back());
}

void RunTimes::report(const char* label) const {
    std::printf("%s, median of %zu runs: wall %.4f s, cpu %.4f s\n", label, wall_.size(), medianWall(), medianCpu());
}

double RunTimes::medianWall() const { return median(wall_); }

double RunTimes::medianCpu() const { return median(cpu_); }

void timeRepaintsAfterResize(QWidget* window, int runs, const char* label) {
    QWidget* plot = window->findChild<QWidget*>(QStringLiteral("picAxes"));
    RunTimes repaint;
    for (int run = 0; run < runs; ++run) {
        PaintWatch watch;
        plot->installEventFilter(&watch);
        repaint.start();
        // A width of 600 goes to 640, then back to 600, so the size never drifts.
        window->resize(window->width() + (run % 2 == 0 ? 40 : -40), window->height());
        waitUntilPainted(watch);
        repaint.stop();
    }
    repaint.report(label);
}

QWidget* timeLoads(testing::TestApp& app, std::string_view window, int runs, const char* label,
                   const char* paintedChild, const std::function<QWidget*()>& open,
                   const std::function<void()>& prepare) {
    RunTimes times;
    QWidget* w = nullptr;
    for (int run = 0; run < runs; ++run) {
        closeForAFreshLoad(app, window);
        if (prepare) prepare();
        PaintWatch watch;
        times.start();
        // The window is constructed and shown; its child is watched from the moment it
        // exists (the paint comes from the event loop).
        w = open();
        // A failed open ends the series without a median.
        if (w == nullptr) return nullptr;
        w->findChild<QWidget*>(QString::fromLatin1(paintedChild))->installEventFilter(&watch);
        waitUntilPainted(watch);
        times.stop();
    }
    times.report(label);
    return w;
}

}  // namespace quorvix::bench
