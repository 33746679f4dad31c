// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// What the window timing programs share: their arguments, the big image shown in the
// main window, the end of a widget's next paint, and the runs with their medians of
// wall and processor time.
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <string_view>
#include <vector>

namespace quorvix::testing {
struct TestApp;
}

namespace quorvix::bench {

struct TimingOptions {
    int runs = 7;
    bool keep = false;  // --keep: the windows stay open afterwards (for a screenshot)
};
TimingOptions timingOptions(int argc, char** argv);

// A 6144 x 4096 16-bit image shown in the main window as Open shows it, with RoI 1
// over the whole of it.
void showBigImage(testing::TestApp& app);

// Closes the window (deleting it) and marks the ROI image and its histogram out of
// date, as a change of the regions leaves them: the next load computes everything.
void closeForAFreshLoad(testing::TestApp& app, std::string_view window);

// Notes the end of the next paint of a widget it is installed on.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Runs the event loop until the watched widget has painted.
void waitUntilPainted(const PaintWatch& watch);

// Times runs loads of a window, each from a fresh start (closeForAFreshLoad, then
// prepare when given): open() loads and returns the window, and a run ends with the
// first paint of its child named paintedChild. Prints the runs and their median under
// label; returns the window of the last run, or nullptr when it did not open.
QWidget* timeLoads(testing::TestApp& app, std::string_view window, int runs, const char* label,
                   const char* paintedChild, const std::function<QWidget*()>& open,
                   const std::function<void()>& prepare = {});

// Times runs repaints of the window's picAxes after a resize (wider and narrower by
// turns, so that every run lays out and draws anew) and prints them under label.
void timeRepaintsAfterResize(QWidget* window, int runs, const char* label);

// Wall and processor time of the runs of one measurement.
class RunTimes {
public:
    void start();
    // Ends the run started last and prints it.
    void stop();
    // Prints the median of the runs under the label.
    void report(const char* label) const;
    double medianWall() const;
    double medianCpu() const;

private:
    std::vector<double> wall_, cpu_;
    double wallStart_ = 0;
    double cpuStart_ = 0;
};

}  // namespace quorvix::bench
