// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Every window at its designed size with the platform's default font: no label, button
// or frame caption is cut, no two visible controls overlap or touch, and no control
// lies outside its parent. The value labels are tried with the widest texts they show.
#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "GuiTestSupport.h"
#include "PictureBoxes.h"
#include "ReadoutFrame.h"
#include "Twips.h"
#include "WindowNames.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

// Value labels of the readout frames and the widest texts they are given.
constexpr ReadoutField kReadoutFields[] = {kReadoutX, kReadoutY, kReadoutWavelength, kReadoutGreyscale,
                                           kReadoutIntensity, kReadoutPixelCount};

// Object name and class together identify a control in a fault text, even when several controls
// share a class.
QString describe(const QWidget* w) {
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

// The picture boxes are moved and clipped by scrolling; the outlines lie on the image.
bool exempt(const QWidget* w) {
    return qobject_cast<const ImageBox*>(w) != nullptr || qobject_cast<const RectangleShape*>(w) != nullptr ||
           qobject_cast<const QMenuBar*>(w) != nullptr || w->objectName() == QLatin1String("qt_scrollarea_viewport");
}

// Compares the space a control's text needs with the space it has, and returns one line per
// shortage. Labels, buttons and group boxes are measured differently; other widgets give an empty
// list. Word-wrapped labels are left out, because the length of their text on a single line says
// nothing about whether it fits.
QStringList textFaults(const QWidget* w) {
    QStringList faults;
    const QFontMetrics fm = w->fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(w); label != nullptr && !label->wordWrap()) {
        // The margin lies inside contentsRect on both sides, hence twice: a text of 40 px with a
        // margin of 2 needs 44 px.
        const int needed = fm.horizontalAdvance(label->text()) + 2 * label->margin();
        if (needed > label->contentsRect().width())
            faults << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                          .arg(describe(w), label->text())
                          .arg(needed)
                          .arg(label->contentsRect().width());
        if (fm.height() > label->contentsRect().height())
            faults << QStringLiteral("%1: text %2 px high in %3 px").arg(describe(w)).arg(fm.height()).arg(label->height());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        // A push button's hint asks for a style minimum beyond its text; an option
        // button's hint is its indicator and text.
        const bool push = qobject_cast<const QPushButton*>(w) != nullptr;
        // The ampersand marks the shortcut letter and takes no room when drawn, so "&Set" is
        // measured as "Set".
        const QString shown = QString(button->text()).remove(QLatin1Char('&'));
        // A push button whose caption is 30 px wide needs 38 px here, whatever larger width its
        // style would suggest.
        const int needed = push ? fm.horizontalAdvance(shown) + 8 : button->sizeHint().width();
        if (button->width() < needed || button->height() < fm.height() + 2)
            faults << QStringLiteral("%1: \"%2\" %3 x %4 px, needs %5 x %6")
                          .arg(describe(w), shown)
                          .arg(button->width())
                          .arg(button->height())
                          .arg(needed)
                          .arg(fm.height() + 2);
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(w)) {
        if (frame->width() < frame->minimumSizeHint().width())
            faults << QStringLiteral("%1: frame \"%2\" narrower than its caption").arg(describe(w), frame->title());
    }
    return faults;
}

// Where a label's text is drawn, across, in its parent's coordinates.
std::pair<int, int> textSpan(const QLabel* label) {
    // contentsRect is in the label's own coordinates; moving it by the label's position makes the
    // spans of sibling labels comparable.
    const QRect inner = label->contentsRect().translated(label->pos());
    const int width = label->fontMetrics().horizontalAdvance(label->text());
    const Qt::Alignment a = label->alignment();
    // For an inner area from 10 to 59 and a text 20 px wide, right alignment gives 39 to 59,
    // centring 24 to 44, and left alignment 10 to 30.
    if (a & Qt::AlignRight) return {inner.right() - width, inner.right()};
    if (a & Qt::AlignHCenter) return {inner.center().x() - width / 2, inner.center().x() + width / 2};
    return {inner.left(), inner.left() + width};
}

// Texts of labels side by side keep a visible gap, so a caption never reads as part of
// its value.
QStringList textGapFaults(const QList<const QWidget*>& shown) {
    // The gap is measured between the drawn texts, not the label boxes: two boxes may lie well
    // apart on paper and still show texts that nearly meet, or the reverse.
    constexpr int kMinimumGap = 3;
    QStringList faults;
    for (const QWidget* a : shown)
        for (const QWidget* b : shown) {
            const auto* left = qobject_cast<const QLabel*>(a);
            const auto* right = qobject_cast<const QLabel*>(b);
            // The loops meet each pair in both orders; the comparison of x keeps the one with the
            // left label first. Empty texts draw nothing and need no gap.
            if (left == nullptr || right == nullptr || left == right || left->text().isEmpty() ||
                right->text().isEmpty() || left->x() > right->x())
                continue;
            // Labels share a line when their vertical ranges overlap. Ranges 10 to 29 and 30 to 49
            // do not, so stacked labels are not compared.
            const bool sameLine = left->geometry().top() < right->geometry().bottom() &&
                                  right->geometry().top() < left->geometry().bottom();
            if (!sameLine) continue;
            // A left text ending at 44 and a right one starting at 46 give 2, which is a fault.
            // Overlapping texts give a negative gap and are reported too.
            const int gap = textSpan(right).first - textSpan(left).second;
            if (gap < kMinimumGap)
                faults << QStringLiteral("texts of %1 and %2 are %3 px apart").arg(describe(left), describe(right)).arg(gap);
        }
    return faults;
}

// Walks the widget tree from parent downwards. Each level checks its direct children for bounds,
// text and mutual overlap, then descends into each child, so geometry is compared just between
// siblings, which share one coordinate system.
QStringList placementFaults(const QWidget* parent) {
    QStringList faults;
    QList<const QWidget*> shown;
    for (const QObject* o : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        // Skipping a widget here skips its whole subtree as well, and keeps it out of the overlap
        // and gap checks. isVisibleTo asks whether the child would show along with its parent, so
        // deliberately hidden controls do not count.
        if (w == nullptr || w->isWindow() || !w->isVisibleTo(parent) || exempt(w)) continue;
        shown << w;
        if (!parent->rect().contains(w->geometry()))
            faults << QStringLiteral("%1 at %2,%3 %4 x %5 is outside %6 (%7 x %8)")
                          .arg(describe(w))
                          .arg(w->x())
                          .arg(w->y())
                          .arg(w->width())
                          .arg(w->height())
                          .arg(describe(parent))
                          .arg(parent->width())
                          .arg(parent->height());
        faults << textFaults(w);
        faults << placementFaults(w);
    }
    // Starting j after i compares each pair once. Horizontal ranges 0 to 49 and 50 to 99 do not
    // intersect; 0 to 50 and 50 to 99 share a pixel column and do.
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                faults << QStringLiteral("%1 and %2 overlap").arg(describe(shown[i]), describe(shown[j]));
    faults << textGapFaults(shown);
    return faults;
}

// Must run before the measurements, which read the labels' current texts. A window without the
// readout frame is left as it is, and a frame may lack some of the labels.
void fillWidestValues(QWidget* window) {
    auto* frame = window->findChild<QWidget*>(QStringLiteral("fraValues"));
    if (frame == nullptr) return;
    for (const ReadoutField& f : kReadoutFields)
        if (auto* label = frame->findChild<QLabel*>(QString::fromLatin1(f.valueName)))
            label->setText(QString::fromLatin1(f.widestValue));
}

QStringList windowFaults(QWidget* window) {
    // Geometry is final only once the window is on screen, so a null or unexposed window ends the
    // check with a single fault.
    if (window == nullptr || !QTest::qWaitForWindowExposed(window)) return {QStringLiteral("not shown")};
    fillWidestValues(window);
    QStringList faults = placementFaults(window);
    // The title bar shows the whole caption beside the window menu and the close box.
    const int titleWidth = window->fontMetrics().horizontalAdvance(window->windowTitle());
    // Besides the caption, 100 px are reserved: a caption of 120 px asks for a window at least 220
    // px wide.
    if (window->width() < titleWidth + 100)
        faults << QStringLiteral("caption \"%1\" needs %2 px, the window is %3 px wide")
                      .arg(window->windowTitle())
                      .arg(titleWidth + 100)
                      .arg(window->width());
    // A dialog of fixed size offers no minimise or maximise button.
    if (qobject_cast<QMainWindow*>(window) == nullptr) {
        if (window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
            faults << QStringLiteral("a dialog with minimise or maximise buttons");
        // Equal minimum and maximum sizes are what keeps a user from resizing the dialog.
        if (window->minimumSize() != window->maximumSize()) faults << QStringLiteral("a dialog of variable size");
    }
    // The window's name in front keeps faults apart when the lists of several windows are joined
    // into one message.
    for (QString& f : faults) f.prepend(window->objectName() + QStringLiteral(": "));
    return faults;
}

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowAtItsDesignedSize();
    void everySecondaryWindow();
};

void WindowLayoutTest::mainWindowAtItsDesignedSize() {
    TestApp app;
    const QString file = app.folders->path(QStringLiteral("band.bmp"));
    QVERIFY(writeGreyBmp(file, 640, 240, [](int x, int y) { return (x + 2 * y) % 256; }));
    QVERIFY(app.open(file));
    const double tpp = twipsPerPixel(app.window.get());
    // The designed size is in twips and leaves out the menu bar, whose height is added in pixels.
    // At 15 twips per pixel, 8325 x 4125 becomes 555 x 275 px.
    app.window->resize(twipsToPixels(8325, tpp), twipsToPixels(4125, tpp) + app.window->menuBar()->height());
    // Lets the event loop deliver the resize and lay out the controls before they are measured.
    QTest::qWait(20);
    const QStringList faults = windowFaults(app.window.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void WindowLayoutTest::everySecondaryWindow() {
    TestApp app;
    const QString file = app.folders->path(QStringLiteral("band.bmp"));
    QVERIFY(writeGreyBmp(file, 640, 240, [](int x, int y) { return (x + 2 * y) % 256; }));
    QFile calibration(app.folders->path(QStringLiteral("SpecCal.txt")));
    QVERIFY(calibration.open(QIODevice::WriteOnly));
    calibration.write("380,0.55,0.00005\r\n");
    // Closing flushes the calibration text to disk, so the complete file lies beside the image
    // when that is opened.
    calibration.close();
    QVERIFY(app.open(file));
    QStringList faults;
    // The unload order serves here as the list of window names; those without a registered factory
    // cannot be opened and are passed over.
    for (std::string_view name : windows::kCloseUnloadOrder) {
        if (!app.window->registry().hasFactory(name)) continue;
        faults << windowFaults(app.window->registry().reopen(name));
        // Unloading before the next name keeps windows from piling up. The faults are plain
        // strings and do not depend on the window; they are collected so that one run reports on
        // every window tried.
        app.window->registry().unload(name);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"
