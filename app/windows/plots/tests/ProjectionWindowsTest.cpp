// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The spectrum and profile windows and their limits dialogs, opened and driven through
// the menus as a user does.
#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <map>

#include "GuiTestSupport.h"
#include "PlotCanvas.h"
#include "ProjectionPlots.h"
#include "ProjectionWindow.h"
#include "RoiChange.h"
#include "TestImages.h"
#include "Twips.h"
#include "ValuesCsv.h"
#include "WindowNames.h"
#include "PlotsMessages.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

// Builds the string from pointer and length, since a string_view need not end in a null character.
// The tests use it to turn the message constants into the QString form in which the services
// record their errors.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// An image loaded straight into the session and shown as Open shows it; RoI 1 over
// columns x0 ... x1 (all rows) when given.
void showImage(TestApp& app, int width, int height, const std::function<std::int32_t(int x, int y)>& value,
               int x0 = 0, int x1 = 0) {
    // The image and its names go into the session before presentOpenedImage is called, so the
    // window is shown with both in place. The folder ends in "/" and the stem is "band"; the names
    // that the save dialogs propose later, such as band-XAxisProjection, are checked against
    // these.
    loadIntImage(*app.session, width, height, value);
    app.session->names = ImageNames{app.folders->path().toStdString() + "/", "band.bmp", ".bmp", "band"};
    app.window->presentOpenedImage();
    // Columns count from 1, so x0 = 0 stands for "no region". The region is written straight into
    // the session without applyRoiChange, so a test has to call this before it opens the plot that
    // should use it.
    if (x0 > 0) {
        RoiRect& r = app.session->roi.roi1;
        r.on = true;
        r.minX = static_cast<std::int16_t>(x0);
        r.maxX = static_cast<std::int16_t>(x1);
        r.minY = 1;
        r.maxY = static_cast<std::int16_t>(height);
    }
}

// Wavelengths first + step * (x - 1) nm at column x.
void calibrate(TestApp& app, float first, float step) {
    // Needs the image loaded first, because its width decides how many entries are filled. Column
    // x is stored at index x - 1: with first 400 and step 1.5, column 11 is at index 10 and holds
    // 400 + 1.5 * 10 = 415 nm.
    app.session->calibration.available = true;
    for (int x = 1; x <= app.session->image.width; ++x)
        app.session->calibration.wavelength[static_cast<std::size_t>(x - 1)] = first + step * static_cast<float>(x - 1);
}

// Opens the window through the Analysis menu and then fetches it from the registry by name. The
// result is null when no window of that name is registered or when it is of another type, and the
// wait for exposure is skipped in that case.
ProjectionWindow* openPlot(TestApp& app, ProjectionAxis axis) {
    const bool x = axis == ProjectionAxis::X;
    app.action(x ? "mnuAnalysisXAxisProjection" : "mnuAnalysisYAxisProjection")->trigger();
    auto* w = qobject_cast<ProjectionWindow*>(app.window->registry().window(x ? windows::kSpectrum : windows::kProfile));
    if (w != nullptr) (void)QTest::qWaitForWindowExposed(w);
    return w;
}

// Fetches the window now registered without triggering anything. Setting or cancelling limits
// replaces the plot window with a new object, so tests call this after such a step instead of
// keeping the pointer they had.
ProjectionWindow* plot(const TestApp& app, std::string_view name) {
    return qobject_cast<ProjectionWindow*>(app.window->registry().window(name));
}

// The search goes through all descendants and gives null when there is no action of that name. A
// caller that uses the result directly relies on the action being there.
QAction* item(const QWidget* w, const char* name) { return w->findChild<QAction*>(QString::fromLatin1(name)); }

// A line edit is tried before a label, so one call serves both the dialogs' boxes and the plot's
// readouts. A missing widget gives a marker with its name, not an empty string, because an empty
// string is a valid readout outside the data and would let a misspelt name pass.
QString text(const QWidget* w, const char* name) {
    if (auto* edit = w->findChild<QLineEdit*>(QString::fromLatin1(name))) return edit->text();
    if (auto* label = w->findChild<QLabel*>(QString::fromLatin1(name))) return label->text();
    return QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

// QVERIFY2 returns from the function it stands in, here the helper, when the button is missing;
// the message is the button's object name. The click runs the connected slots before it returns,
// so tests can check the outcome on the next line.
void click(QWidget* w, const char* button) {
    auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(button));
    QVERIFY2(b != nullptr, button);
    b->click();
}

// setText replaces the whole content in one step and sends no key events. It also works on a
// disabled box, so tests switch the matching limit option on themselves before they type a value.
void type(QWidget* w, const char* box, const QString& value) {
    auto* edit = w->findChild<QLineEdit*>(QString::fromLatin1(box));
    QVERIFY2(edit != nullptr, box);
    edit->setText(value);
}

// Y Scale > Limits of the plot window; the limits dialog that opens.
QWidget* openLimits(const TestApp& app, ProjectionWindow* w) {
    // The window's axis selects which of the two dialog names is looked up, so the spectrum and
    // the profile each get their own dialog. The result is null when the command registered no
    // dialog.
    item(w, "mnuOptionsYScaleLimits")->trigger();
    return app.window->registry().window(w->axis() == ProjectionAxis::X ? windows::kSpectrumLimits
                                                                          : windows::kProfileLimits);
}

// The canvas is a child of the plot window, so it has to be looked up again once the window has
// been replaced.
PlotCanvas* canvas(const QWidget* w) { return w->findChild<PlotCanvas*>(QStringLiteral("picAxes")); }

// Moves the mouse over picAxes to horizontal position xTwips of its drawing.
void hover(ProjectionWindow* w, double xTwips) {
    // The position is divided by the twips per pixel and then shifted by the corner of the
    // contents rectangle, because drawing positions start inside the frame while mouse events
    // count from the widget's edge. At 15 twips per pixel and a frame of 1 pixel, 600 twips is
    // inner pixel 40 and widget position 41. The fraction is kept, so offsets below one pixel
    // still reach the canvas.
    PlotCanvas* c = canvas(w);
    const QPointF inner(xTwips / c->twipsPerPixel(), c->contentsRect().height() / 2.0);
    const QPointF local = inner + QPointF(c->contentsRect().topLeft());
    // No button is held, so the canvas sees a plain move and not a drag. sendEvent delivers the
    // event before it returns, which lets readoutAt read the labels straight afterwards.
    QMouseEvent move(QEvent::MouseMove, local, c->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c, &move);
}

// Returns the horizontal readout first and the value second. Where the plot has no reading, both
// are empty strings, which the tests compare with a default pair.
std::pair<QString, QString> readoutAt(ProjectionWindow* w, double xTwips) {
    hover(w, xTwips);
    return {text(w, "lblvalX"), text(w, "lblvalZ")};
}

// The threshold of 64 lies well below light grey at 192, so a light grey line does not count as
// curve.
bool dark(QRgb c) { return qGray(c) < 64; }

// A black pixel within one pixel of (xTwips, yTwips) of the drawing.
bool blackNear(const PlotCanvas* c, double xTwips, double yTwips) {
    // The position is rounded to a whole pixel and its 3 x 3 neighbourhood is searched, which
    // absorbs the rounding of the drawing itself. Neighbours outside the picture are skipped, so
    // points on its edge can be tested too.
    const QImage& p = c->picture();
    const int x = static_cast<int>(std::lround(xTwips / c->twipsPerPixel()));
    const int y = static_cast<int>(std::lround(yTwips / c->twipsPerPixel()));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (p.valid(x + dx, y + dy) && dark(p.pixel(x + dx, y + dy))) return true;
    return false;
}

// One pixel that is not pure white, even a light grey one, makes this false. An image without
// pixels counts as all white, because the loops then have nothing to visit.
bool allWhite(const QImage& p) {
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (p.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}

// Level of a plotted value on the drawing, in twips.
double levelOf(const ProjectionWindow* w, double value) {
    // Values are scaled by p.scale and measured down from vHigh, since vertical positions grow
    // downwards. With vHigh 60, scale 1, vRange 60, H 3000 and T 100, the value 10 gives 50 / 60 *
    // 3000 + 100 = 2600. Nothing is clamped: a value below the axis gives a level beneath T + H.
    const AxisPlan& p = w->plan();
    const PlotGeometry& g = w->geometry();
    return std::nearbyint((static_cast<double>(p.vHigh) - p.scale * value) / static_cast<double>(p.vRange) * g.H + g.T);
}

// Centre of column k on the drawing, in twips.
double columnCentre(const ProjectionWindow* w, int k) {
    // Column a0 has its centre exactly on the left edge L, not half a column inside it. With a0 41
    // and hRange 20, column 45 lies 4 / 20 of W to the right of L. The cast makes this a
    // floating-point division; with whole numbers most columns would fall onto L.
    const AxisPlan& p = w->plan();
    const PlotGeometry& g = w->geometry();
    return (k - p.a0) / static_cast<double>(p.hRange) * g.W + g.L;
}

// A file that cannot be opened and an empty file both give an empty array, so a check for a size
// above 0 covers both at once.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The second field of each row of a values file, by its first field.
std::map<int, double> csvValues(const QString& path) {
    // Lines without exactly two fields are skipped, among them the empty piece after the last
    // newline. trimmed() also removes a carriage return. The first field is read as a whole
    // number, so this suits files written on the pixel scale; a repeated first field would keep
    // its last value.
    std::map<int, double> values;
    for (const QByteArray& line : fileBytes(path).split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() == 2) values[fields[0].toInt()] = fields[1].toDouble();
    }
    return values;
}

}  // namespace

// Each test builds its own TestApp, so session, windows, recorded errors and prepared dialog
// answers do not carry over between tests. A test loads an image with showImage, opens a plot
// through the menu, acts on its items, and then compares the window with the session's state and
// with the files in the temporary folder.
class ProjectionWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void spectrumLoadsMenusAndLayout();
    void tooSmallClientLeavesPictureEmptyAndControlsInPlace();
    void curveIsDrawnWhereTheGeometrySays();
    void spectrumReadoutEdgesAndWidenedAxis();
    void readoutShowsTrueValueWhereCurveIsClamped();
    void profileDiffersAndKeepsItsOwnScale();
    void wavelengthScale();
    void saveAsDisplayNames();
    void saveAsValues();
    void printToPdf();
    void dataThresholdsReloadOpenPlots();
    void dragZoomsAndDoubleClickShowsTheWholeRegion();
    void everySaveWritesItsProposedName();
    // Qt Test pairs this with limitsDialogMessages by name and runs that test once for each row
    // added here, so the two names have to stay in step.
    void limitsDialogMessages_data();
    void limitsDialogMessages();
    void limitsSetCancelClose();
    void limitsEveryWayOfClosingRestores();
    void scaleChangeReopensLimitsOnTheOtherScale();
    void openingAnotherImageClosesLimitsDialogs();
    void newRegionClosesLimitsDialogWithoutRestore();
};

void ProjectionWindowsTest::spectrumLoadsMenusAndLayout() {
    TestApp app;
    showImage(app, 200, 100, [](int x, int) { return x; });
    ProjectionWindow* w = openPlot(app, ProjectionAxis::X);
    QVERIFY(w != nullptr);
    QVERIFY(app.action("mnuAnalysisXAxisProjection")->isChecked());
    QCOMPARE(w->windowTitle(), QStringLiteral("SPECTRUM (X Axis Projection)"));
    // The ampersands are part of the expected captions: they mark the letter used with Alt, and
    // QAction::text() returns them unchanged.
    const std::pair<const char*, const char*> captions[] = {
        {"mnuFileSaveAsDisplay", "&Display..."}, {"mnuFileSaveAsValues", "&Values..."},
        {"mnuFilePrint", "&Print..."},           {"mnuFileExit", "E&xit"},
        {"mnuOptionsXScalePixel", "&Pixel"},     {"mnuOptionsXScaleWavelength", "&Wavelength"},
        {"mnuOptionsYScaleMean", "&Mean"},       {"mnuOptionsYScaleSum", "&Sum"},
        {"mnuOptionsYScaleLimits", "&Limits"},
    };
    // The null check comes first, so a missing item fails with its own name instead of crashing on
    // the caption comparison.
    for (const auto& [name, caption] : captions) {
        QVERIFY2(item(w, name) != nullptr, name);
        QCOMPARE(item(w, name)->text(), QString::fromLatin1(caption));
    }
    QCOMPARE(item(w, "mnuFilePrint")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // No calibration: the X Scale submenu is disabled and the plot is in pixels.
    QVERIFY(!w->findChild<QMenu*>(QStringLiteral("mnuOptionsXScale"))->isEnabled());
    QVERIFY(!w->plan().wavelengthMode);
    QVERIFY(item(w, "mnuOptionsYScaleMean")->isChecked() && !item(w, "mnuOptionsYScaleSum")->isChecked());
    QCOMPARE(text(w, "lblX"), QStringLiteral("Pixel:"));
    QCOMPARE(text(w, "lblZ"), QStringLiteral("Mean Intensity:"));

    // The designed client area: picAxes 240 twips in from the left, right and top.
    const double tpp = twipsPerPixel(w);
    QWidget* client = w->centralWidget();
    QCOMPARE(client->size(), QSize(twipsToPixels(7080, tpp), twipsToPixels(4950, tpp)));
    // The width is 7080 less 240 on each side, 6600 twips. The height is 4950 - 1080 = 3870 twips,
    // which leaves 240 above the canvas and 840 below it for the readout labels and the Close
    // button.
    QCOMPARE(canvas(w)->geometry(), twipsRect(240, 240, 7080 - 480, 4950 - 1080, tpp));
    auto* close = w->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    // One pixel of tolerance is needed because QRect::center() is a whole pixel and lies just left
    // of the true middle when the width is even.
    QVERIFY(std::abs(close->geometry().center().x() - client->width() / 2) <= 1);

    // Exit and Close both close the window and take the main window's check away.
    item(w, "mnuFileExit")->trigger();
    QVERIFY(!app.window->registry().isOpen(windows::kSpectrum));
    QVERIFY(!app.action("mnuAnalysisXAxisProjection")->isChecked());
    // The window has just been closed, so the plot is opened again and w is replaced before the
    // Close button is tried.
    w = openPlot(app, ProjectionAxis::X);
    click(w, "cmdClose");
    QVERIFY(!app.window->registry().isOpen(windows::kSpectrum));
}

void ProjectionWindowsTest::tooSmallClientLeavesPictureEmptyAndControlsInPlace() {
    TestApp app;
    showImage(app, 200, 100, [](int x, int) { return x; });
    ProjectionWindow* w = openPlot(app, ProjectionAxis::X);
    // Shows that something was drawn first; without this the later all-white check would also pass
    // on a plot that had drawn nothing from the start.
    QVERIFY(!allWhite(canvas(w)->picture()));
    QStringList names{"picAxes", "lblX", "lblvalX", "lblZ", "lblvalZ", "cmdClose"};
    QList<QRect> before;
    // The rectangles are stored in the order of the names, so the loop after the resize can pair
    // them by index.
    for (const QString& n : names) before << w->findChild<QWidget*>(n)->geometry();
    const double tpp = twipsPerPixel(w);
    // 1080 twips of client height is not enough.
    w->resize(w->width(), twipsToPixels(1080, tpp) + w->menuBar()->height());
    // The canvas is 1080 twips lower than the client area, so at 1080 twips no height is left for
    // it. The menu bar's height was added to the window because it is not part of the client area,
    // and the retrying check runs the event loop until the resize has reached the central widget.
    QTRY_VERIFY(w->centralWidget()->height() * tpp <= 1080);
    QVERIFY(allWhite(canvas(w)->picture()));
    // The canvas is left out because its own size depends on the client height; the labels and the
    // button have to keep the places they had before the window shrank.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i] != QLatin1String("picAxes")) QCOMPARE(w->findChild<QWidget*>(names[i])->geometry(), before[i]);
    // Large enough again: drawn anew.
    w->resize(twipsToPixels(9000, tpp), twipsToPixels(6000, tpp) + w->menuBar()->height());
    // The picture is retried because the redraw follows the resize through the event loop. The
    // canvas then measures 9000 - 480 = 8520 by 6000 - 1080 = 4920 twips.
    QTRY_VERIFY(!allWhite(canvas(w)->picture()));
    QCOMPARE(canvas(w)->geometry(), twipsRect(240, 240, 9000 - 480, 6000 - 1080, tpp));
}

void ProjectionWindowsTest::curveIsDrawnWhereTheGeometrySays() {
    TestApp app;
    // Columns 1 ... 20 step from 10 up to 60 at column 11.
    showImage(app, 20, 10, [](int x, int) { return x <= 10 ? 10 : 60; });
    ProjectionWindow* w = openPlot(app, ProjectionAxis::X);
    const PlotCanvas* c = canvas(w);
    // A column holds one value in all its rows, so its mean is that value. The columns chosen lie
    // at least two away from the step between 10 and 11, so its vertical edge cannot fall within
    // the pixel tolerance.
    for (int k : {3, 8}) QVERIFY2(blackNear(c, columnCentre(w, k), levelOf(w, 10)), qPrintable(QString::number(k)));
    for (int k : {13, 18}) QVERIFY2(blackNear(c, columnCentre(w, k), levelOf(w, 60)), qPrintable(QString::number(k)));
    // Nothing black half-way between the two levels in the middle of a column.
    const double middle = (levelOf(w, 10) + levelOf(w, 60)) / 2;
    // The half-way level corresponds to the value 35. Black there would mean that the curve slopes
    // from one level to the other or that the area under it is filled, instead of a flat step per
    // column.
    QVERIFY(!blackNear(c, columnCentre(w, 5), middle));
    QVERIFY(!blackNear(c, columnCentre(w, 15), middle));
}

void ProjectionWindowsTest::spectrumReadoutEdgesAndWidenedAxis() {
    TestApp app;
    // RoI 1 of 10 columns (41 ... 50): a 20-pixel axis with ticks every 2 pixels.
    showImage(app, 100, 20, [](int x, int) { return 2 * x; }, 41, 50);
    ProjectionWindow* w = openPlot(app, ProjectionAxis::X);
    QCOMPARE(w->plan().a0, 41);
    QCOMPARE(w->plan().a1, 61);
    QCOMPARE(w->plan().hStep, 2);
    const PlotGeometry& g = w->geometry();
    // Width of one column in twips. Since column 41 is centred on the left edge, g.L + n * column
    // is the centre of column 41 + n.
    const double column = g.W / w->plan().hRange;
    // The curve covers the 10 columns only: nothing at column 55's level... the value of
    // column 55 would be 110, above the axis; below it is the baseline.
    QVERIFY(blackNear(canvas(w), columnCentre(w, 45), levelOf(w, 90)));

    // Four columns right of column 41 is column 45, whose rows all hold 2 * 45 = 90. Column 50,
    // the last with data, still has a reading, while the axis runs on to 61 and reads empty beyond
    // it.
    QCOMPARE(readoutAt(w, g.L + 4 * column), std::make_pair(QStringLiteral("45"), QStringLiteral("90.0")));
    const std::pair<QString, QString> empty;
    QCOMPARE(readoutAt(w, g.L), empty);                     // the left edge
    QCOMPARE(readoutAt(w, g.L + g.W), empty);               // the right edge
    QCOMPARE(readoutAt(w, g.L + 14 * column), empty);       // column 55, the widened part
    QCOMPARE(readoutAt(w, g.L + 9 * column), std::make_pair(QStringLiteral("50"), QStringLiteral("100.0")));
}

void ProjectionWindowsTest::readoutShowsTrueValueWhereCurveIsClamped() {
    TestApp app;
    showImage(app, 40, 10, [](int x, int) { return x; });
    ProjectionWindow* w = openPlot(app, ProjectionAxis::X);
    // A lower limit of 20 through the limits dialog.
    QWidget* dlg = openLimits(app, w);
    QVERIFY(dlg != nullptr);
    // The option makes the lower limit manual before the value is typed. Close stores the value by
    // itself, without Set being pressed first.
    click(dlg, "optLoLimitOn");
    type(dlg, "txtLoLimitValue", QStringLiteral("20"));
    click(dlg, "cmdClose");
    // Storing the limit reloads the plot, so the window is fetched anew before its plan and
    // geometry are read.
    w = plot(app, windows::kSpectrum);
    QTRY_VERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(app.session->analysis.xLimits.displayLower, 20.0);
    // Column 5 (value 5) lies on the bottom edge of the plot ...
    const PlotGeometry& g = w->geometry();
    // The bottom edge is given directly, because levelOf does not clamp: for the value 5 with a
    // lower limit of 20 it would return a level below the plot.
    QVERIFY(blackNear(canvas(w), columnCentre(w, 5), g.T + g.H));
    // ... and the readout shows its value.
    QCOMPARE(readoutAt(w, columnCentre(w, 5)).second, QStringLiteral("5.0"));
}

void ProjectionWindowsTest::profileDiffersAndKeepsItsOwnScale() {
    TestApp app;
    // A single row: the profile's axis spans 20 rows and its value limits are equal.
    // Column means 200 or 0; the row's mean 2000 / 300.
    showImage(app, 300, 1, [](int x, int) { return x <= 10 ? 200 : 0; });
    ProjectionWindow* spectrum = openPlot(app, ProjectionAxis::X);
    ProjectionWindow* profile = openPlot(app, ProjectionAxis::Y);
    QVERIFY(spectrum != nullptr && profile != nullptr);
    QCOMPARE(profile->windowTitle(), QStringLiteral("PROFILE (Y Axis Projection)"));
    QVERIFY(app.action("mnuAnalysisYAxisProjection")->isChecked());
    QVERIFY(profile->findChild<QMenu*>(QStringLiteral("mnuOptionsXScale")) == nullptr);
    QCOMPARE(text(profile, "lblX"), QStringLiteral("Pixel:"));
    QCOMPARE(text(profile, "lblZ"), QStringLiteral("Mean Intensity"));
    // The region has one row, yet the axis spans 20, so the equal ends of the data range do not
    // lead to a division by zero in the horizontal scale.
    QCOMPARE(profile->plan().hRange, 20);
    QVERIFY(!allWhite(canvas(profile)->picture()));
    // The two windows keep their own number patterns.
    QCOMPARE(spectrum->plan().readoutFormat, std::string("##0.0#"));
    // The profile's pattern allows up to three decimals and the spectrum's up to two. The row mean
    // 2000 / 300 therefore reads 6.667 in the profile.
    QCOMPARE(profile->plan().readoutFormat, std::string("#0.0##"));

    // The profile's readout: row 1 just right of the plot's left edge (its column is
    // centred on the edge), nothing at positions rounding to the edges.
    const PlotGeometry& g = profile->geometry();
    const double tpp = canvas(profile)->twipsPerPixel();
    // Two pixels inside the edge is still within the right half of row 1, while the edge itself
    // has no reading.
    QCOMPARE(readoutAt(profile, g.L + 2 * tpp), std::make_pair(QStringLiteral("1"), QStringLiteral("6.667")));
    const std::pair<QString, QString> empty;
    QCOMPARE(readoutAt(profile, g.L + 0.4), empty);
    QCOMPARE(readoutAt(profile, g.L + g.W - 0.4), empty);

    // Sum in the profile changes only the Y limits.
    item(profile, "mnuOptionsYScaleSum")->trigger();
    QVERIFY(!app.session->analysis.yLimits.scaleIsMean);
    QVERIFY(app.session->analysis.xLimits.scaleIsMean);
    QVERIFY(item(profile, "mnuOptionsYScaleSum")->isChecked() && !item(profile, "mnuOptionsYScaleMean")->isChecked());
    QCOMPARE(text(profile, "lblZ"), QStringLiteral("Sum Intensity"));
    QVERIFY(item(spectrum, "mnuOptionsYScaleMean")->isChecked());
    QCOMPARE(text(spectrum, "lblZ"), QStringLiteral("Mean Intensity:"));
}

void ProjectionWindowsTest::wavelengthScale() {
    TestApp app;
    showImage(app, 200, 10, [](int x, int) { return x; });
    // Set before the plot is opened, because the next check expects the X Scale submenu to be
    // enabled in the newly opened window.
    calibrate(app, 400.0f, 1.5f);  // 400 ... 698.5 nm
    ProjectionWindow* w = openPlot(app, ProjectionAxis::X);
    QVERIFY(w->findChild<QMenu*>(QStringLiteral("mnuOptionsXScale"))->isEnabled());
    QVERIFY(item(w, "mnuOptionsXScalePixel")->isChecked());
    item(w, "mnuOptionsXScaleWavelength")->trigger();
    QVERIFY(app.session->roi.xUnitsWavelength);
    QVERIFY(w->plan().wavelengthMode);
    QVERIFY(item(w, "mnuOptionsXScaleWavelength")->isChecked() && !item(w, "mnuOptionsXScalePixel")->isChecked());
    QCOMPARE(text(w, "lblX"), QStringLiteral("Wavelength:"));
    // Column 11 is ten steps from the first, so it reads 400 + 10 * 1.5 = 415.0.
    QCOMPARE(readoutAt(w, columnCentre(w, 11)).first, QStringLiteral("415.0"));
    QVERIFY(app.services.errors.isEmpty());

    // Too narrow a calibration: the message, and the plot stays in pixels while the
    // setting stays wavelength.
    calibrate(app, 500.0f, 0.001f);
    w = openPlot(app, ProjectionAxis::X);
    QCOMPARE(app.services.errors, QStringList{qs(plots_messages::kWavelengthRevertsToPixels)});
    QVERIFY(!w->plan().wavelengthMode);
    QCOMPARE(text(w, "lblX"), QStringLiteral("Pixel:"));
    // The check mark follows the session's setting, while the plan tells what was drawn, so the
    // two differ after the plot has fallen back to pixels.
    QVERIFY(item(w, "mnuOptionsXScaleWavelength")->isChecked());
    item(w, "mnuOptionsXScalePixel")->trigger();
    QVERIFY(!app.session->roi.xUnitsWavelength);
    // The one message from the fallback is still the only one: choosing Pixel adds no second
    // message.
    QCOMPARE(app.services.errors.size(), 1);
}

void ProjectionWindowsTest::saveAsDisplayNames() {
    TestApp app;
    showImage(app, 60, 10, [](int x, int) { return x; });
    ProjectionWindow* w = openPlot(app, ProjectionAxis::X);
    const QString png = app.folders->path(QStringLiteral("plot.png"));
    const QString bare = app.folders->path(QStringLiteral("plot"));
    // Prepared answers are used up in order, one for each save dialog. The first has a wrong
    // extension and has to be refused, the second has none and has to be completed.
    app.services.saveAnswers = {png, bare};
    item(w, "mnuFileSaveAsDisplay")->trigger();
    QCOMPARE(app.services.savePresets.value(0), app.folders->path(QStringLiteral("band-XAxisProjection")));
    QCOMPARE(app.services.saveFilters.value(0), QStringLiteral("Bitmap Files (*.bmp);;All files (*.*)"));
    QVERIFY(!QFile::exists(png));
    QCOMPARE(app.services.errors, QStringList{QStringLiteral("Error - output file does not have the extension .bmp")});
    app.services.errors.clear();

    // A name without an extension is written as a BMP under the name with ".bmp".
    item(w, "mnuFileSaveAsDisplay")->trigger();
    QVERIFY(!QFile::exists(bare));
    // Reads the written file back. A file that is missing or unreadable gives an image of size 0 x
    // 0, so the size comparison also covers a failed save.
    QImage saved(bare + QStringLiteral(".bmp"), "BMP");
    QCOMPARE(saved.size(), canvas(w)->picture().size());
    QVERIFY(app.services.errors.isEmpty());

    ProjectionWindow* profile = openPlot(app, ProjectionAxis::Y);
    // Both answers are used up, so this third dialog returns without a name. Its proposed name was
    // still recorded, at index 2.
    item(profile, "mnuFileSaveAsDisplay")->trigger();  // cancelled
    QCOMPARE(app.services.savePresets.value(2), app.folders->path(QStringLiteral("band-YAxisProjection")));
}

void ProjectionWindowsTest::saveAsValues() {
    TestApp app;
    showImage(app, 60, 7, [](int x, int y) { return x * y; }, 11, 30);
    for (const ProjectionAxis axis : {ProjectionAxis::X, ProjectionAxis::Y}) {
        ProjectionWindow* w = openPlot(app, axis);
        const bool x = axis == ProjectionAxis::X;
        if (!x) item(w, "mnuOptionsYScaleSum")->trigger();
        // The upper-case extension for the spectrum checks that .CSV is accepted just like .csv.
        const QString csv = app.folders->path(x ? QStringLiteral("x.CSV") : QStringLiteral("y.csv"));
        const QString txt = app.folders->path(QStringLiteral("values.txt"));
        // The .txt answer comes first and has to leave no file behind; the second trigger then
        // takes the CSV name.
        app.services.saveAnswers = {txt, csv};
        item(w, "mnuFileSaveAsValues")->trigger();
        QCOMPARE(app.services.saveFilters.last(), QStringLiteral("Comma Separated Values (*.csv)"));
        QVERIFY(!QFile::exists(txt));
        QCOMPARE(app.services.errors, QStringList{qs(plots_messages::kCsvBadExtension)});
        app.services.errors.clear();
        item(w, "mnuFileSaveAsValues")->trigger();
        // The expected text is generated from the same session, so the comparison is byte for byte
        // between the window's file and the export function's text. It follows the Sum scale that
        // was just chosen for the profile.
        const std::string expected = valuesCsvText(*app.session, x ? ValuesPlot::Spectrum : ValuesPlot::Profile);
        QCOMPARE(fileBytes(csv), QByteArray::fromStdString(expected));
        // The file has one line per element and no heading: columns 11 ... 30 give 20 lines and
        // the image rows give 7.
        QCOMPARE(fileBytes(csv).count('\n'), x ? 20 : 7);
    }
    QVERIFY(app.services.errors.isEmpty());
    // A file that cannot be created: the message.
    ProjectionWindow* w = plot(app, windows::kSpectrum);
    // The folder "missing" has not been created, so the file cannot be opened for writing even
    // though its extension is accepted.
    app.services.saveAnswers = {app.folders->path(QStringLiteral("missing/values.csv"))};
    item(w, "mnuFileSaveAsValues")->trigger();
    QCOMPARE(app.services.errors, QStringList{qs(plots_messages::kCsvInvalidFileHandle)});
}

void ProjectionWindowsTest::dataThresholdsReloadOpenPlots() {
    TestApp app;
    // Pixel value = column; RoI 1 over columns 11 ... 50 of 5 rows.
    showImage(app, 60, 5, [](int x, int) { return x; }, 11, 50);
    openPlot(app, ProjectionAxis::X);
    openPlot(app, ProjectionAxis::Y);
    app.action("mnuAnalysisDataThresholdsAsAbsoluteValues")->trigger();
    QWidget* dlg = app.window->registry().window(windows::kDataThresholds);
    QVERIFY(dlg != nullptr);
    // The upper threshold is switched on before its value is typed, and Apply then has to update
    // both open plots.
    click(dlg, "optHiThresholdOn");
    type(dlg, "txtHiThresholdValue", QStringLiteral("30"));
    click(dlg, "cmdApply");
    QVERIFY(app.services.errors.isEmpty());

    // Columns above 30 count nothing now: the open spectrum plots, reads out and exports
    // the new means, and each row of the profile averages 11 ... 30 over 40 columns.
    ProjectionWindow* spectrum = plot(app, windows::kSpectrum);
    const QString x = app.folders->path(QStringLiteral("x.csv"));
    app.services.saveAnswers = {x};
    item(spectrum, "mnuFileSaveAsValues")->trigger();
    const std::map<int, double> xValues = csvValues(x);
    // Columns 11 ... 50 make 40 entries. Columns above the threshold stay in the file with the
    // value 0 instead of being left out.
    QCOMPARE(xValues.size(), std::size_t{40});
    QCOMPARE(xValues.at(20), 20.0);
    QCOMPARE(xValues.at(40), 0.0);
    QCOMPARE(readoutAt(spectrum, columnCentre(spectrum, 40)).second.toDouble(), 0.0);

    ProjectionWindow* profile = plot(app, windows::kProfile);
    const QString y = app.folders->path(QStringLiteral("y.csv"));
    app.services.saveAnswers = {y};
    item(profile, "mnuFileSaveAsValues")->trigger();
    const std::map<int, double> yValues = csvValues(y);
    QCOMPARE(yValues.size(), std::size_t{5});
    // 11 + 12 + ... + 30 is (11 + 30) * 20 / 2 = 410. The divisor stays at the full 40 columns of
    // the region, so each row gives 10.25 and not the 20.5 of the counted pixels alone.
    for (const auto& [row, mean] : yValues) QCOMPARE(mean, 410.0 / 40.0);
    QVERIFY(app.services.errors.isEmpty());
}

// A point of picAxes (widget pixels) at horizontal drawing position xTwips.
QPoint canvasPoint(ProjectionWindow* w, double xTwips) {
    // The QTest mouse functions take whole widget pixels, so the position is rounded here, whereas
    // hover keeps the fraction. The point lies at half the height of the canvas and includes the
    // frame offset.
    PlotCanvas* c = canvas(w);
    return QPoint(static_cast<int>(std::lround(xTwips / c->twipsPerPixel())), c->contentsRect().height() / 2) +
           c->contentsRect().topLeft();
}

void ProjectionWindowsTest::dragZoomsAndDoubleClickShowsTheWholeRegion() {
    TestApp app;
    showImage(app, 120, 6, [](int x, int y) { return x * 10 + y; }, 11, 110);
    for (const ProjectionAxis axis : {ProjectionAxis::X, ProjectionAxis::Y}) {
        const bool x = axis == ProjectionAxis::X;
        ProjectionWindow* w = openPlot(app, axis);
        PlotCanvas* c = canvas(w);
        // The spectrum is zoomed to columns 40 ... 60 and the profile to rows 2 ... 5, both well
        // inside the region of 100 columns and 6 rows.
        const int from = x ? 40 : 2, to = x ? 60 : 5;
        // A drag from right to left over elements to ... from.
        QTest::mousePress(c, Qt::LeftButton, {}, canvasPoint(w, columnCentre(w, to)));
        QTest::mouseMove(c, canvasPoint(w, columnCentre(w, (from + to) / 2)));
        QTest::mouseRelease(c, Qt::LeftButton, {}, canvasPoint(w, columnCentre(w, from)));
        // The same window object now reports the zoomed plan, so w and c remain usable for the
        // rest of the loop pass. The end is checked with >= because the axis may be widened past
        // the last element.
        QCOMPARE(w->plan().a0, from);
        QVERIFY(w->plan().a1 >= to);
        QCOMPARE(readoutAt(w, columnCentre(w, from + 1)).first, QString::number(from + 1));
        QCOMPARE(readoutAt(w, columnCentre(w, to + 1)).first, QString());  // beyond the zoom: no reading
        const QString zoomed = app.folders->path(x ? QStringLiteral("xz.csv") : QStringLiteral("yz.csv"));
        app.services.saveAnswers = {zoomed};
        item(w, "mnuFileSaveAsValues")->trigger();
        const std::map<int, double> values = csvValues(zoomed);
        // The export is limited to the zoom and includes both ends: 60 - 40 + 1 = 21 columns or 5
        // - 2 + 1 = 4 rows.
        QCOMPARE(static_cast<int>(values.size()), to - from + 1);
        QCOMPARE(values.begin()->first, from);

        // A click is no drag; a double-click shows the whole region again.
        QTest::mouseClick(c, Qt::LeftButton, {}, canvasPoint(w, columnCentre(w, from + 2)));
        QCOMPARE(w->plan().a0, from);
        QTest::mouseDClick(c, Qt::LeftButton, {}, canvasPoint(w, columnCentre(w, from + 2)));
        // The whole region starts at column 11 for the spectrum and at row 1 for the profile,
        // since showImage lets the region cover all rows.
        QCOMPARE(w->plan().a0, x ? 11 : 1);
        const QString whole = app.folders->path(x ? QStringLiteral("xw.csv") : QStringLiteral("yw.csv"));
        app.services.saveAnswers = {whole};
        item(w, "mnuFileSaveAsValues")->trigger();
        QCOMPARE(csvValues(whole).size(), std::size_t{x ? 100u : 6u});
    }
    QVERIFY(app.services.errors.isEmpty());
}

// The name each save dialog proposes has no extension: returned unchanged, it is
// written with the save's own extension, never dropped in silence.
void ProjectionWindowsTest::everySaveWritesItsProposedName() {
    TestApp app;
    showImage(app, 60, 10, [](int x, int y) { return x + 3 * y; }, 11, 50);
    const std::string folder = app.folders->path().toStdString() + "/";
    struct Case {
        const char* open;  // the Analysis item opening the window; nullptr: the main window
        std::string_view window;
        const char* item;
        const char* proposed;   // after the folder
        const char* extension;  // added by the save
    };
    // The two projection windows propose one name for both of their saves, and the extension added
    // by each save keeps the files apart. The last two rows leave the opening item null and save
    // from the main window.
    const Case cases[] = {
        {"mnuAnalysisXAxisProjection", windows::kSpectrum, "mnuFileSaveAsValues", "band-XAxisProjection", ".csv"},
        {"mnuAnalysisXAxisProjection", windows::kSpectrum, "mnuFileSaveAsDisplay", "band-XAxisProjection", ".bmp"},
        {"mnuAnalysisYAxisProjection", windows::kProfile, "mnuFileSaveAsValues", "band-YAxisProjection", ".csv"},
        {"mnuAnalysisYAxisProjection", windows::kProfile, "mnuFileSaveAsDisplay", "band-YAxisProjection", ".bmp"},
        {"mnuAnalysisIntensityDistribution", windows::kHistogram, "mnuFileValuesSaveAs", "band-Histogram", ".csv"},
        {"mnuAnalysisIntensityDistribution", windows::kHistogram, "mnuFileDisplaySaveAs", "band-Histogram", ".bmp"},
        {"mnuAnalysisRegionsofInterestDisplay", windows::kRoiDisplay, "mnuFileSaveAsImage", "band-RoI", ".bmp"},
        {"mnuAnalysisRegionsofInterestDisplay", windows::kRoiDisplay, "mnuFileSaveAsDisplay", "band-RoI-Image", ".bmp"},
        {nullptr, {}, "mnuFileSaveAsDisplay", "band-Image", ".bmp"},
        {nullptr, {}, "mnuFileSaveAsImage", "band", ".bmp"},
    };
    for (const Case& c : cases) {
        // A save of the image makes its name the image's: each case starts from "band".
        app.session->names = ImageNames{folder, "band.bmp", ".bmp", "band"};
        // This first lookup serves the cases of the main window. The other cases replace it below
        // with the action of the window they have just opened, where an item may carry the same
        // name.
        QAction* save = app.action(c.item);
        if (c.open != nullptr) {
            app.action(c.open)->trigger();
            QWidget* w = app.window->registry().window(c.window);
            QVERIFY2(w != nullptr, c.open);
            save = item(w, c.item);
        }
        QVERIFY2(save != nullptr, c.item);
        const QString proposed = qs(folder + c.proposed);
        app.services.saveAnswers = {proposed};
        save->trigger();
        QCOMPARE(app.services.savePresets.last(), proposed);
        // The bare name must not exist, so the data has gone to the name with the extension and
        // not to both.
        QVERIFY2(!QFile::exists(proposed), c.proposed);
        QVERIFY2(fileBytes(proposed + QString::fromLatin1(c.extension)).size() > 0, c.proposed);
        QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join(u'\n')));
    }
}

void ProjectionWindowsTest::printToPdf() {
    TestApp app;
    showImage(app, 300, 40, [](int x, int y) { return (x * 7 + y) % 200; });
    ProjectionWindow* w = openPlot(app, ProjectionAxis::X);
    item(w, "mnuFilePrint")->trigger();  // the dialog cancelled: nothing printed
    // The print service works as a cancelled dialog until this path is set. The absence of the
    // file is checked before the second Print, so the PDF found afterwards comes from that call.
    app.services.pdfPath = app.folders->path(QStringLiteral("plot.pdf"));
    QVERIFY(!QFile::exists(app.services.pdfPath));
    item(w, "mnuFilePrint")->trigger();
    QVERIFY(QFile::exists(app.services.pdfPath));
    // An empty page is about a kilobyte; the drawn plot (300 columns, ticks, labels) is more.
    QVERIFY2(QFile(app.services.pdfPath).size() > 3000, qPrintable(QString::number(QFile(app.services.pdfPath).size())));
    QVERIFY(app.services.errors.isEmpty());
}

void ProjectionWindowsTest::limitsDialogMessages_data() {
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("message");
    // Both texts are invalid here and only the message for the lower limit is expected, which
    // fixes the order of the checks.
    QTest::newRow("lower first") << "abc" << "xyz" << qs(plots_messages::kLowerLimitNotNumeric);
    QTest::newRow("upper") << "1" << "x1" << qs(plots_messages::kUpperLimitNotNumeric);
    // Equal limits are refused with the same message as reversed ones: the lower limit has to be
    // strictly below the upper.
    QTest::newRow("equal") << "5" << "5" << qs(plots_messages::kLowerLimitNotBelowUpper);
    QTest::newRow("reversed") << "7" << "6.5" << qs(plots_messages::kLowerLimitNotBelowUpper);
}

void ProjectionWindowsTest::limitsDialogMessages() {
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, message);
    TestApp app;
    showImage(app, 40, 10, [](int x, int) { return x; });
    ProjectionWindow* w = openPlot(app, ProjectionAxis::Y);
    QWidget* dlg = openLimits(app, w);
    QVERIFY(dlg != nullptr);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Y Projection Limits"));
    QVERIFY(item(w, "mnuOptionsYScaleLimits")->isChecked());
    // A copy, not a reference, so it keeps the limits as they were before the buttons are pressed.
    const ProjectionLimits before = app.session->analysis.yLimits;
    click(dlg, "optLoLimitOn");
    click(dlg, "optHiLimitOn");
    type(dlg, "txtLoLimitValue", lower);
    type(dlg, "txtHiLimitValue", upper);
    // Set and Close go through the same checks. A refused value leaves the dialog open, so the
    // second button can be clicked in the same dialog after the error list has been cleared.
    for (const char* button : {"cmdApply", "cmdClose"}) {
        app.services.errors.clear();
        click(dlg, button);
        QCOMPARE(app.services.errors, QStringList{message});
        // Nothing stored, the plot not reloaded, the dialog still open.
        QCOMPARE(plot(app, windows::kProfile), w);
        QVERIFY(app.window->registry().isOpen(windows::kProfileLimits));
        QCOMPARE(app.session->analysis.yLimits.meanLowerText, before.meanLowerText);
        QCOMPARE(app.session->analysis.yLimits.meanUpper, before.meanUpper);
    }
}

void ProjectionWindowsTest::limitsSetCancelClose() {
    TestApp app;
    // Column means 1 ... 40.
    showImage(app, 40, 10, [](int x, int) { return x; });
    ProjectionWindow* w = openPlot(app, ProjectionAxis::X);
    QWidget* dlg = openLimits(app, w);
    QCOMPARE(text(dlg, "lblMiniimumValue"), QStringLiteral("1.0"));
    QCOMPARE(text(dlg, "lblMaxiimumValue"), QStringLiteral("40.0"));
    QCOMPARE(text(dlg, "txtLoLimitValue"), QStringLiteral("1.0"));
    auto* lowerBox = dlg->findChild<QLineEdit*>(QStringLiteral("txtLoLimitValue"));
    // While the limit is automatic its box shows the current value, here 1.0, but cannot be
    // edited.
    QVERIFY(!lowerBox->isEnabled());
    click(dlg, "optLoLimitOn");
    QVERIFY(lowerBox->isEnabled());
    // The option writes its flag into the session at the click, before Set is pressed, so Cancel
    // has a flag to restore as well as a value.
    QVERIFY(app.session->analysis.xLimits.lowerManual);
    type(dlg, "txtLoLimitValue", QStringLiteral("10"));

    // Set: the plot is reloaded with the lower limit 10, the upper stays automatic.
    click(dlg, "cmdApply");
    QVERIFY(app.services.errors.isEmpty());
    ProjectionWindow* reloaded = plot(app, windows::kSpectrum);
    // The reload creates a new window. The dialog survives it, so dlg is used again below.
    QVERIFY(reloaded != nullptr && reloaded != w);
    QCOMPARE(app.session->analysis.xLimits.displayLower, 10.0);
    QCOMPARE(app.session->analysis.xLimits.displayUpper, 40.0);
    QVERIFY(item(reloaded, "mnuOptionsYScaleLimits")->isChecked());
    QVERIFY(app.window->registry().isOpen(windows::kSpectrumLimits));

    // Cancel: the automatic lower limit and flag come back and the plot is redrawn.
    click(dlg, "cmdCancel");
    QVERIFY(!app.window->registry().isOpen(windows::kSpectrumLimits));
    ProjectionWindow* restored = plot(app, windows::kSpectrum);
    QVERIFY(restored != reloaded);
    QVERIFY(!app.session->analysis.xLimits.lowerManual);
    QCOMPARE(app.session->analysis.xLimits.displayLower, 1.0);
    // The lower limit falls from 10 to 1, which is 9 in data units. The plan holds its limits
    // multiplied by scale, so vLow falls by 9 * scale: with a scale of 10, from 100 to 90 less,
    // which is 10.
    QCOMPARE(restored->plan().vLow, reloaded->plan().vLow - 9 * static_cast<std::int64_t>(reloaded->plan().scale));
    QVERIFY(!item(restored, "mnuOptionsYScaleLimits")->isChecked());

    // Close keeps what it stored.
    item(restored, "mnuOptionsYScaleLimits")->trigger();
    dlg = app.window->registry().window(windows::kSpectrumLimits);
    click(dlg, "optHiLimitOn");
    type(dlg, "txtHiLimitValue", QStringLiteral("25.5"));
    click(dlg, "cmdClose");
    QVERIFY(!app.window->registry().isOpen(windows::kSpectrumLimits));
    QCOMPARE(app.session->analysis.xLimits.displayUpper, 25.5);
    // The typed text is kept beside the number, and it belongs to the Mean scale because that is
    // the scale in force.
    QCOMPARE(app.session->analysis.xLimits.meanUpperText, std::string("25.5"));
    QVERIFY(!item(plot(app, windows::kSpectrum), "mnuOptionsYScaleLimits")->isChecked());

    // The dialog outlives its plot window; Cancel then restores without opening it again.
    dlg = openLimits(app, plot(app, windows::kSpectrum));
    // The dialog was opened while the manual limit 25.5 was in force, so this click gives Cancel
    // something to bring back: the flag goes to false and has to return to true.
    click(dlg, "optHiLimitOff");
    item(plot(app, windows::kSpectrum), "mnuFileExit")->trigger();
    QVERIFY(app.window->registry().isOpen(windows::kSpectrumLimits));
    QVERIFY(!app.session->analysis.xLimits.upperManual);
    click(dlg, "cmdCancel");
    QVERIFY(app.session->analysis.xLimits.upperManual);
    QVERIFY(!app.window->registry().isOpen(windows::kSpectrum));
}

void ProjectionWindowsTest::limitsEveryWayOfClosingRestores() {
    // Escape, the close box (a close event) and the plot window's Limits command reopening
    // the dialog all put back the limits of the opening.
    for (int way = 0; way < 3; ++way) {
        TestApp app;
        showImage(app, 40, 10, [](int x, int) { return x; });
        ProjectionWindow* w = openPlot(app, ProjectionAxis::X);
        QWidget* dlg = openLimits(app, w);
        // The dialog has to be on the screen before the Escape key is sent to it.
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        click(dlg, "optHiLimitOn");
        type(dlg, "txtHiLimitValue", QStringLiteral("30"));
        // Set stores the limit of 30 and reloads the plot, so each way of closing has a stored
        // change to undo.
        click(dlg, "cmdApply");
        QCOMPARE(app.session->analysis.xLimits.displayUpper, 30.0);
        if (way == 0) {
            QTest::keyClick(dlg, Qt::Key_Escape);
        } else if (way == 1) {
            dlg->close();
        } else {
            // The plot is fetched again because Set replaced it. This way closes the old dialog
            // with its restore and then opens a new one, which is why the dialog and its check
            // mark are expected to be present for way 2 alone.
            item(plot(app, windows::kSpectrum), "mnuOptionsYScaleLimits")->trigger();
        }
        QVERIFY2(!app.session->analysis.xLimits.upperManual, qPrintable(QString::number(way)));
        QCOMPARE(app.session->analysis.xLimits.displayUpper, 40.0);
        QCOMPARE(app.window->registry().isOpen(windows::kSpectrumLimits), way == 2);
        QCOMPARE(item(plot(app, windows::kSpectrum), "mnuOptionsYScaleLimits")->isChecked(), way == 2);
    }
}

void ProjectionWindowsTest::scaleChangeReopensLimitsOnTheOtherScale() {
    TestApp app;
    // Column sums 10 ... 400 over 10 rows; means 1 ... 40.
    showImage(app, 40, 10, [](int x, int) { return x; });
    ProjectionWindow* w = openPlot(app, ProjectionAxis::X);
    QWidget* dlg = openLimits(app, w);
    click(dlg, "optLoLimitOn");
    type(dlg, "txtLoLimitValue", QStringLiteral("10"));
    click(dlg, "cmdApply");
    QCOMPARE(app.session->analysis.xLimits.meanLower, 10.0);

    // The scale is changed while the dialog is open and holds a Mean limit already stored with
    // Set.
    item(plot(app, windows::kSpectrum), "mnuOptionsYScaleSum")->trigger();
    // A reference into the session, so the checks below see its current state and not a copy from
    // this moment.
    const ProjectionLimits& limits = app.session->analysis.xLimits;
    QVERIFY(!limits.scaleIsMean);
    // The Mean limit tried with Set is undone, the dialog shows the Sum limits.
    QCOMPARE(limits.meanLower, 1.0);
    QVERIFY(!limits.lowerManual);
    QWidget* reopened = app.window->registry().window(windows::kSpectrumLimits);
    // The dialog is a new object filled for the Sum scale: column 40 holds 40 in each of 10 rows,
    // so the maximum is 400.0. The pointer dlg still refers to the earlier dialog.
    QVERIFY(reopened != nullptr && reopened != dlg);
    QCOMPARE(text(reopened, "lblMaxiimumValue"), QStringLiteral("400.0"));
    ProjectionWindow* now = plot(app, windows::kSpectrum);
    QVERIFY(item(now, "mnuOptionsYScaleSum")->isChecked() && !item(now, "mnuOptionsYScaleMean")->isChecked());
    QVERIFY(item(now, "mnuOptionsYScaleLimits")->isChecked());
    QCOMPARE(text(now, "lblZ"), QStringLiteral("Sum Intensity:"));
    QCOMPARE(limits.displayUpper, 400.0);
    QVERIFY(app.services.errors.isEmpty());
}

void ProjectionWindowsTest::openingAnotherImageClosesLimitsDialogs() {
    TestApp app;
    const QString file = app.folders->path(QStringLiteral("band.bmp"));
    // This test goes through a real file and the application's own open path, unlike those that
    // place the image straight into the session.
    QVERIFY(writeGreyBmp(file, 64, 32, [](int x, int) { return x; }));
    QVERIFY(app.open(file));
    ProjectionWindow* w = openPlot(app, ProjectionAxis::X);
    item(w, "mnuOptionsYScaleLimits")->trigger();
    QVERIFY(app.window->registry().isOpen(windows::kSpectrumLimits));
    // What is triggered here is the File menu's Close. It has to take down both the spectrum and
    // the limits dialog that belongs to it.
    app.action("mnuFileClose")->trigger();
    QVERIFY(!app.window->registry().isOpen(windows::kSpectrum));
    QVERIFY(!app.window->registry().isOpen(windows::kSpectrumLimits));
}

void ProjectionWindowsTest::newRegionClosesLimitsDialogWithoutRestore() {
    TestApp app;
    showImage(app, 40, 10, [](int x, int) { return x; });
    ProjectionWindow* w = openPlot(app, ProjectionAxis::X);
    QWidget* dlg = openLimits(app, w);
    click(dlg, "optLoLimitOn");
    type(dlg, "txtLoLimitValue", QStringLiteral("10"));
    click(dlg, "cmdApply");
    QCOMPARE(app.session->analysis.xLimits.displayLower, 10.0);

    // RoI 1 over columns 21 ... 40: the spectrum is reopened on the new projection, whose
    // limits are automatic; the dialog, holding the old region's limits, is closed
    // without bringing them back.
    app.session->roi.roi1 = RoiRect{true, 21, 1, 40, 10};
    // Announces the region written just above; the session assignment alone does not. The windows
    // are replaced before the call returns, so the checks follow without waiting.
    applyRoiChange(*app.session);
    QVERIFY(!app.window->registry().isOpen(windows::kSpectrumLimits));
    QVERIFY(!app.session->analysis.xLimits.lowerManual);
    // 21 is the lowest mean in the new region. A restore by the dialog would have brought back 1,
    // and keeping the manual limit would have left 10.
    QCOMPARE(app.session->analysis.xLimits.displayLower, 21.0);
    QCOMPARE(app.session->analysis.xLimits.displayUpper, 40.0);
    ProjectionWindow* now = plot(app, windows::kSpectrum);
    QVERIFY(now != nullptr && now != w);
    QVERIFY(!item(now, "mnuOptionsYScaleLimits")->isChecked());
}

// Generates a main function that creates the QApplication these widgets need and runs the private
// slots as tests. The moc output is included after it because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(ProjectionWindowsTest)
#include "ProjectionWindowsTest.moc"
