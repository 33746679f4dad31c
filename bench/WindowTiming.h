#pragma once
// What the window-load timing programs share: the big image shown as Open shows it,
// processor time of the process, the end of a widget's next paint, and the median of
// the runs.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <ctime>
#include <vector>

#include "BuildDisplay.h"
#include "GuiTestSupport.h"
#include "OpenImage.h"
#include "RoiChange.h"
#include "TestImages.h"

namespace quorvix::timing {

// A 6144 x 4096 16-bit image in the test application's session, shown in the main
// window, with RoI 1 over the whole image.
inline void showBigImage(testing::TestApp& app) {
    Session& session = *app.session;
    constexpr int kWidth = 6144;
    constexpr int kHeight = 4096;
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

inline double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Notes the end of the first paint of a widget.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Let the widget paint first, then note it.
            watched->removeEventFilter(this);
            QCoreApplication::sendEvent(watched, event);
            painted = true;
            return true;
        }
        return false;
    }
};

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace quorvix::timing
