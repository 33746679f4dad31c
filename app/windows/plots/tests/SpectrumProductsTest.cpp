// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The spectrum window's products driven through its menus and the mouse: Save As
// Spectrum FITS with its questions, overlays with the comparison options and the shift
// readout, and the line measurement panel.
#include <QAbstractButton>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <cmath>

#include "GuiTestSupport.h"
#include "LineReport.h"
#include "PlotCanvas.h"
#include "ProjectionWindow.h"
#include "SpectraMessages.h"
#include "SpectrumFits.h"
#include "SpectrumView.h"
#include "TestImages.h"
#include "WindowNames.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

// Builds a small synthetic image whose spectrum is known in advance, opens the spectrum window on
// it and drives that window by menu actions, button clicks and mouse events. Answers for the file
// questions are queued in the test application's services before the click that needs them, and
// the errors, notes and proposed names collected there are checked afterwards. Results are
// compared with hand-worked numbers, with files read back from disk and with what the spectra
// functions give for the same session. Each test builds its own application, so nothing carries
// over between tests; within one test the session keeps answers and overlays while the window is
// closed and reopened.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Column x of the band image: a sloping continuum with an emission line at column 60.
std::int32_t band(int x) { return 1000 + 2 * x + static_cast<std::int32_t>(std::lround(800 * std::exp(-0.5 * std::pow((x - 60) / 2.0, 2)))); }

// A 120 x 20 image of the band with RoI 1 over columns 11 ... 110, as Open shows it;
// calibrated at 500 + 0.5 (x - 1) nm when asked. extension: the image file's.
void showBand(TestApp& app, bool calibrated, const std::string& extension = ".bmp") {
    // The value depends on x alone, so all 20 rows are alike. The line's top is band(60) = 1000 +
    // 120 + 800 = 1920; at the region's edge the line has died away and band(11) = 1022.
    loadIntImage(*app.session, 120, 20, [](int x, int) { return band(x); }, 32);
    const std::string folder = app.folders->path().toStdString() + "/";
    // The folder and file name together point at band plus the extension in the test folder.
    // Nothing is written there; a test that needs the image's file must create it under that name.
    app.session->names = ImageNames{folder, "band" + extension, extension, "band"};
    app.window->presentOpenedImage();
    RoiRect& r = app.session->roi.roi1;
    // Columns 11 to 110 inclusive make 100 points, and the region starts away from column 1, so a
    // mix-up of region index and image column shows in the results.
    r = RoiRect{true, 11, 1, 110, 20};
    // The wavelength table below is filled in either case; only these two flags tell a calibrated
    // session from an uncalibrated one.
    app.session->calibration.available = calibrated;
    app.session->roi.xUnitsWavelength = calibrated;
    for (int x = 1; x <= 120; ++x)
        app.session->calibration.wavelength[static_cast<std::size_t>(x - 1)] = 500.0f + 0.5f * static_cast<float>(x - 1);
}

// Returns null when the registry holds no spectrum window or one of another type. Call it again
// after an unload: the earlier pointer belongs to the window that was unloaded.
ProjectionWindow* openSpectrum(TestApp& app) {
    app.action("mnuAnalysisXAxisProjection")->trigger();
    auto* w = qobject_cast<ProjectionWindow*>(app.window->registry().window(windows::kSpectrum));
    if (w != nullptr) (void)QTest::qWaitForWindowExposed(w);
    return w;
}

QAction* item(const QWidget* w, const char* name) { return w->findChild<QAction*>(QString::fromLatin1(name)); }
// Searches all descendants by object name and type, and gives null when either does not match. The
// names are resolved at run time, so a renamed control still compiles and fails only when the test
// runs.
template <typename T>
T* control(const QWidget* w, const char* name) {
    return w->findChild<T*>(QString::fromLatin1(name));
}

QWidget* fitsDialog(const QWidget* w) { return control<QWidget>(w, "frmSpectrumFits"); }

// Replaces the whole content of the box, including anything the dialog had filled in.
void type(QWidget* dialog, const char* box, const QString& text) { control<QLineEdit>(dialog, box)->setText(text); }
QString typed(QWidget* dialog, const char* box) { return control<QLineEdit>(dialog, box)->text(); }

// A press, a move and a release of the right button over picAxes between columns c0
// and c1 of the drawing.
void rightDrag(ProjectionWindow* w, double c0, double c1) {
    auto* canvas = control<PlotCanvas>(w, "picAxes");
    const double tpp = canvas->twipsPerPixel();
    const auto at = [&](double column) {
        // The window's layout gives the column's position in twips; dividing by twips per pixel
        // gives pixels within the contents area, and adding that area's corner turns them into
        // widget coordinates, as a mouse event needs.
        return QPointF(horizontalPosition(w->geometry(), w->plan(), column) / tpp, canvas->contentsRect().height() / 2.0) +
               QPointF(canvas->contentsRect().topLeft());
    };
    const auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButton b, Qt::MouseButtons held) {
        // Qt tells the button that caused the event from the buttons held after it: a press names
        // the right button in both, a move only as held, a release only as the cause.
        QMouseEvent e(type, p, canvas->mapToGlobal(p), b, held, Qt::NoModifier);
        // The event is delivered before this returns, so a caller can check the outcome of the
        // drag straight away.
        QCoreApplication::sendEvent(canvas, &e);
    };
    send(QEvent::MouseButtonPress, at(c0), Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, at(c1), Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, at(c1), Qt::RightButton, Qt::NoButton);
}

// Counts exact matches only. Pixels blended with the background along a smoothed curve do not
// count, which is why the tests ask for a minimum rather than an exact number of coloured pixels.
int pixelsOf(const QImage& picture, QRgb color) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) n += picture.pixel(x, y) == color;
    return n;
}

QRgb rgb(PlotColor c) { return qRgb(c.red, c.green, c.blue); }

bool writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    // The file is closed when f goes out of scope, so the content is on disk before the caller
    // hands the path to the window.
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

}  // namespace

// Qt Test runs each private slot as a separate test. A failing QVERIFY or QCOMPARE returns from
// the function it stands in, so the helpers above return values and leave the checking to the
// slots.
class SpectrumProductsTest : public QObject {
    Q_OBJECT

private slots:
    void saveFitsAsksWritesAndRemembers();
    void metadataOverTheLimitsIsCutWithANote();
    void uncalibratedSavesTheNativeTableWithANote();
    void inputFitsHeaderPrefillsTheObservation();
    void overlaysComparisonAndShift();
    void unreadableOverlayIsRefused();
    void rightDragMeasuresTheLineAndCopies();
};

void SpectrumProductsTest::saveFitsAsksWritesAndRemembers() {
    TestApp app;
    showBand(app, true);
    ProjectionWindow* w = openSpectrum(app);
    QVERIFY(w != nullptr);
    QCOMPARE(item(w, "mnuFileSaveAsSpectrumFits")->text(), QStringLiteral("Save As Spectrum &FITS..."));
    // The trigger has to return while the dialog is still open, since the fields are filled in
    // afterwards.
    item(w, "mnuFileSaveAsSpectrumFits")->trigger();
    QWidget* d = fitsDialog(w);
    QVERIFY(d != nullptr && d->isVisible());
    QVERIFY(control<QRadioButton>(d, "optLinear")->isChecked() && control<QRadioButton>(d, "optLinear")->isEnabled());
    type(d, "txtObject", QStringLiteral("Vega"));
    type(d, "txtObserver", QStringLiteral("A. Observer"));
    type(d, "txtInstrument", QStringLiteral("SA-100 on a 200 mm lens"));
    type(d, "txtSite", QStringLiteral("Backyard"));
    type(d, "txtDateObs", QStringLiteral("2026-12-17T21:30:00"));
    type(d, "txtExposure", QStringLiteral("30"));
    control<QRadioButton>(d, "optAngstrom")->setChecked(true);
    const QString path = app.folders->path(QStringLiteral("vega.fits"));
    // The answer must be queued before the click, because the save question is asked while the
    // click is being handled.
    app.services.saveAnswers.push_back(path);
    control<QAbstractButton>(d, "cmdOK")->click();
    // The proposed name is the image's base name, band, with -spectrum.fits added, in the image's
    // own folder.
    QCOMPARE(app.services.savePresets.last(), app.folders->path(QStringLiteral("band-spectrum.fits")));
    QVERIFY2(app.services.errors.isEmpty() && app.services.notes.isEmpty(), qPrintable(app.services.notes.join('\n')));

    const spectra::ReadResult read = spectra::readSpectrum(path.toStdString());
    QVERIFY2(read.spectrum.has_value(), read.problem.c_str());
    // Linear: an even grid over columns 11 ... 110, i.e. 505 ... 554.5 nm.
    QVERIFY(read.spectrum->calibrated);
    // 110 - 11 + 1 = 100 points. The ends are 500 + 0.5 * 10 = 505 and 500 + 0.5 * 109 = 554.5 nm;
    // the file was asked for with the Angstrom choice, so the reader has to give nanometres back.
    QCOMPARE(read.spectrum->axis.size(), std::size_t{100});
    QVERIFY(std::abs(read.spectrum->axis.front() - 505.0) < 1e-4 && std::abs(read.spectrum->axis.back() - 554.5) < 1e-4);
    const spectra::SpectrumMetadata meta = spectra::metadataFromFits(path.toStdString());
    QCOMPARE(meta.object, std::string("Vega"));
    QCOMPARE(meta.instrument, std::string("SA-100 on a 200 mm lens"));
    QCOMPARE(meta.dateObs, std::string("2026-12-17T21:30:00"));
    // A missing exposure counts as 0 here and so fails the comparison with 30.
    QCOMPARE(meta.exposure.value_or(0), 30.0);

    // The answers are kept for the run, also when the window is opened again; the date
    // and exposure belong to one image and are not.
    app.window->registry().unload(windows::kSpectrum);
    // Both the window and its dialog are looked up again, so the checks below read the reopened
    // ones.
    w = openSpectrum(app);
    item(w, "mnuFileSaveAsSpectrumFits")->trigger();
    d = fitsDialog(w);
    QCOMPARE(typed(d, "txtObject"), QStringLiteral("Vega"));
    QCOMPARE(typed(d, "txtSite"), QStringLiteral("Backyard"));
    QCOMPARE(typed(d, "txtDateObs"), QString());
    QVERIFY(control<QRadioButton>(d, "optAngstrom")->isChecked());
    control<QAbstractButton>(d, "cmdCancel")->click();
    // Still the one preset from the first save: cancelling ends before a file name is asked for.
    QCOMPARE(app.services.savePresets.size(), 1);
}

void SpectrumProductsTest::metadataOverTheLimitsIsCutWithANote() {
    TestApp app;
    showBand(app, true);
    ProjectionWindow* w = openSpectrum(app);
    item(w, "mnuFileSaveAsSpectrumFits")->trigger();
    QWidget* d = fitsDialog(w);
    // The text has 44 characters, so the cut to 40 drops the last four and leaves it ending in
    // "lett".
    const QString longName = QStringLiteral("An object with a name of forty-five letters.");
    type(d, "txtObject", longName);
    type(d, "txtObserver", QStringLiteral("Zoë"));
    type(d, "txtExposure", QStringLiteral("half a minute"));
    const QString path = app.folders->path(QStringLiteral("cut.fits"));
    app.services.saveAnswers.push_back(path);
    control<QAbstractButton>(d, "cmdOK")->click();
    // Refused the first time: the fields as they will be written, and why.
    QVERIFY(d->isVisible());
    // All three objections come in a single note, so one look tells the user everything that was
    // changed.
    QCOMPARE(app.services.notes.size(), 1);
    for (std::string_view part : {spectra_messages::kFieldCut, spectra_messages::kFieldNotAscii,
                                  spectra_messages::kExposureNotSeconds})
        QVERIFY2(app.services.notes[0].contains(qs(part)), qPrintable(app.services.notes[0]));
    QCOMPARE(typed(d, "txtObject"), longName.left(40));
    // A field with a character outside ASCII is emptied as a whole, not stripped to "Zo"; an
    // exposure that is not a number is emptied too.
    QCOMPARE(typed(d, "txtObserver"), QString());
    QCOMPARE(typed(d, "txtExposure"), QString());
    QVERIFY(!QFile::exists(path));
    // The corrected fields are now acceptable, so the same button saves. The note count stays at
    // 1, and the file appears under the answer queued before the first click.
    control<QAbstractButton>(d, "cmdOK")->click();
    QCOMPARE(app.services.notes.size(), 1);
    QCOMPARE(spectra::metadataFromFits(path.toStdString()).object, longName.left(40).toStdString());
}

void SpectrumProductsTest::uncalibratedSavesTheNativeTableWithANote() {
    TestApp app;
    showBand(app, false);
    ProjectionWindow* w = openSpectrum(app);
    item(w, "mnuFileSaveAsSpectrumFits")->trigger();
    QWidget* d = fitsDialog(w);
    // Without wavelengths there is no linear wavelength grid to offer, so the native table is the
    // preselected choice.
    QVERIFY(!control<QRadioButton>(d, "optLinear")->isEnabled());
    QVERIFY(control<QRadioButton>(d, "optNative")->isChecked());
    QCOMPARE(control<QLabel>(d, "lblNativeOnly")->text(), qs(spectra_messages::kUncalibratedNativeOnly));
    const QString path = app.folders->path(QStringLiteral("pixels.fits"));
    app.services.saveAnswers.push_back(path);
    control<QAbstractButton>(d, "cmdOK")->click();
    // Comparing the whole list also proves that no second note was given.
    QCOMPARE(app.services.notes, QStringList{qs(spectra_messages::kUncalibratedNativeOnly)});
    const spectra::ReadResult read = spectra::readSpectrum(path.toStdString());
    QVERIFY(read.spectrum.has_value() && !read.spectrum->calibrated);
    // The axis holds image columns, so it starts at 11 and not at 0 or 1.
    QCOMPARE(read.spectrum->axis.front(), 11.0);
    // The flux is expected at the level of one row, 1022; a plain sum over the 20 rows would be
    // 20440. The detour through float allows for single precision in the saved table.
    QCOMPARE(read.spectrum->flux.front(), static_cast<double>(static_cast<float>(band(11))));
}

void SpectrumProductsTest::inputFitsHeaderPrefillsTheObservation() {
    TestApp app;
    showBand(app, true, ".fits");
    // The image's file: any FITS with the observation's keywords in its header.
    spectra::SpectrumMetadata header;
    header.object = "M 57";
    header.dateObs = "2026-12-17T22:00:05";
    header.exposure = 120;
    const spectra::Spectrum tiny{{1, 2, 3}, {1, 1, 1}, false};
    // This lands on the very path that showBand named as the image's file. Only its header
    // matters, so three points are enough; the image itself stays the one in the session.
    QVERIFY(spectra::writeSpectrumFits(app.folders->path(QStringLiteral("band.fits")).toStdString(), tiny, header, {})
                .written);
    // The header's object must win over this remembered one, while the observer, which the header
    // lacks, must fall back to the remembered value.
    app.session->spectrumWindow.object = "remembered";
    app.session->spectrumWindow.observer = "Me";
    ProjectionWindow* w = openSpectrum(app);
    item(w, "mnuFileSaveAsSpectrumFits")->trigger();
    QWidget* d = fitsDialog(w);
    QCOMPARE(typed(d, "txtObject"), QStringLiteral("M 57"));
    QCOMPARE(typed(d, "txtObserver"), QStringLiteral("Me"));
    QCOMPARE(typed(d, "txtDateObs"), QStringLiteral("2026-12-17T22:00:05"));
    QCOMPARE(typed(d, "txtExposure"), QStringLiteral("120"));
    control<QAbstractButton>(d, "cmdCancel")->click();
}

void SpectrumProductsTest::overlaysComparisonAndShift() {
    TestApp app;
    showBand(app, false);
    ProjectionWindow* w = openSpectrum(app);
    // These three compare the spectrum with an overlay, so they stay disabled until one is loaded.
    for (const char* option : {"mnuOptionsNormalise", "mnuOptionsRatio", "mnuOptionsDifference"})
        QVERIFY2(!item(w, option)->isEnabled(), option);
    QCOMPARE(item(w, "mnuOptionsRatio")->text(), QStringLiteral("Ratio to overlay"));
    QVERIFY(!control<QLabel>(w, "lblShift")->isVisible());

    // Another night: the same band 3 columns further right, at half the level.
    QByteArray csv;
    // The overlay's line peaks at column 63 with 1920 / 2 = 960, against column 60 in the image,
    // so the expected shift is +3: overlay position minus image position.
    for (int x = 1; x <= 120; ++x) csv += QByteArray::number(x) + ',' + QByteArray::number(band(x - 3) / 2.0) + '\n';
    const QString night2 = app.folders->path(QStringLiteral("night2.csv"));
    QVERIFY(writeText(night2, csv));
    app.services.openAnswers.push_back(night2);
    item(w, "mnuFileAddOverlay")->trigger();
    QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join('\n')));
    // Held by reference because the later counts through this name must see each redraw. After the
    // window is reopened the canvas has to be fetched again.
    const QImage& picture = control<PlotCanvas>(w, "picAxes")->picture();
    QVERIFY(pixelsOf(picture, rgb(spectra::kOverlayColors[0])) > 50);
    QVERIFY(control<QLabel>(w, "lblShift")->isVisible());
    // The engine's shift, near the 3 columns (the halved continuum's slope pulls it a
    // little).
    const auto shift = spectra::crossCorrelationShift(spectra::spectrumFromSession(*app.session, true),
                                                      spectra::readSpectrum(night2.toStdString()).spectrum.value());
    QVERIFY(shift.has_value() && std::abs(shift->axis - 3.0) < 0.1);
    // The label is compared with the text made from the same computed shift, so the tolerance
    // above does not matter here.
    QCOMPARE(control<QLabel>(w, "lblShift")->text(), qs(spectra::shiftText(*shift, false)));
    // Widget geometry is relative to the parent, so these checks presume that the label and the
    // button sit directly on the central widget.
    const QRect shiftLabel = control<QLabel>(w, "lblShift")->geometry();
    QVERIFY(!shiftLabel.intersects(control<QWidget>(w, "cmdClose")->geometry()));
    QVERIFY(w->centralWidget()->rect().contains(shiftLabel));

    // Ratio and difference take turns; either replaces the overlay's curve by their own.
    item(w, "mnuOptionsRatio")->trigger();
    QVERIFY(item(w, "mnuOptionsRatio")->isChecked());
    // No pixel of the overlay's colour may be left, which shows that the curve was replaced and
    // not merely drawn over in part.
    QCOMPARE(pixelsOf(picture, rgb(spectra::kOverlayColors[0])), 0);
    item(w, "mnuOptionsDifference")->trigger();
    QVERIFY(item(w, "mnuOptionsDifference")->isChecked() && !item(w, "mnuOptionsRatio")->isChecked());
    // A second trigger switches the difference off again. Without it the overlay's own curve would
    // still be missing when its pixels are counted below.
    item(w, "mnuOptionsDifference")->trigger();
    item(w, "mnuOptionsNormalise")->trigger();
    QVERIFY(pixelsOf(picture, rgb(spectra::kOverlayColors[0])) > 50);

    // The overlay and the options stay when the window is opened again.
    app.window->registry().unload(windows::kSpectrum);
    w = openSpectrum(app);
    QVERIFY(item(w, "mnuOptionsNormalise")->isChecked() && item(w, "mnuOptionsNormalise")->isEnabled());
    QVERIFY(pixelsOf(control<PlotCanvas>(w, "picAxes")->picture(), rgb(spectra::kOverlayColors[0])) > 50);

    // Removed while Normalise is still checked: the curve and the shift readout must go, and the
    // option must be disabled even though it was in use.
    item(w, "mnuFileRemoveOverlays")->trigger();
    QCOMPARE(pixelsOf(control<PlotCanvas>(w, "picAxes")->picture(), rgb(spectra::kOverlayColors[0])), 0);
    QVERIFY(!control<QLabel>(w, "lblShift")->isVisible());
    QVERIFY(!item(w, "mnuOptionsNormalise")->isEnabled());
}

void SpectrumProductsTest::unreadableOverlayIsRefused() {
    TestApp app;
    showBand(app, false);
    ProjectionWindow* w = openSpectrum(app);
    const QString junk = app.folders->path(QStringLiteral("junk.fits"));
    QVERIFY(writeText(junk, "not a FITS file"));
    // A calibrated spectrum has no place on an image without a calibration.
    const QString nm = app.folders->path(QStringLiteral("nm.csv"));
    QVERIFY(writeText(nm, "500.5,1\n501.1,2\n501.7,3\n"));
    // One answer is used per trigger, in this order, so errors[1] belongs to the calibrated file.
    app.services.openAnswers = {junk, nm};
    item(w, "mnuFileAddOverlay")->trigger();
    item(w, "mnuFileAddOverlay")->trigger();
    QCOMPARE(app.services.errors.size(), 2);
    QVERIFY(app.services.errors[1].endsWith(qs(spectra_messages::kOverlayNotPlaced)));
    // A refused file must not be remembered either, or it would come back when the window is
    // reopened.
    QVERIFY(app.session->spectrumWindow.overlayFiles.empty());
    QVERIFY(!item(w, "mnuOptionsRatio")->isEnabled());
}

void SpectrumProductsTest::rightDragMeasuresTheLineAndCopies() {
    // Each pass starts a fresh application, so no panel or interval from the calibrated pass
    // reaches the uncalibrated one.
    for (bool calibrated : {true, false}) {
        TestApp app;
        showBand(app, calibrated);
        ProjectionWindow* w = openSpectrum(app);
        QCOMPARE(w->plan().wavelengthMode, calibrated);
        // Neither end falls on a whole column, so the snapping is tested too: 45.2 goes to 45 and
        // 74.7 to 75.
        rightDrag(w, 45.2, 74.7);
        auto* panel = control<QWidget>(w, "frmLineMeasurement");
        QVERIFY(panel != nullptr && panel->isVisible());
        // What the engine measures on columns 45 ... 75, the same text.
        const spectra::Spectrum wl = spectra::spectrumFromSession(*app.session, true);
        const spectra::Spectrum columns = spectra::spectrumFromSession(*app.session, true, true);
        // The 11 is the image column of the spectrum's first point, needed to turn the dragged
        // columns into positions in the spectrum.
        const auto interval = spectra::intervalOverColumns(calibrated ? wl : columns, 11, 45.2, 74.7, "Line");
        QVERIFY(interval.has_value());
        // The interval begins at the left edge of column 45, which is 44.5 in columns. In
        // wavelength that is 500 + 0.5 * (44.5 - 1) = 521.75 nm.
        QCOMPARE(interval->from, calibrated ? 521.75 : 44.5);
        const auto units = calibrated ? spectra::IntervalUnits::Nanometres : spectra::IntervalUnits::Columns;
        const auto m = spectra::measureInterval(wl, columns, units, *interval);
        QVERIFY(m.has_value());
        // The line's centre at column 60 is 500 + 0.5 * 59 = 529.5 nm.
        QVERIFY(std::abs(m->centroidGauss - (calibrated ? 529.5 : 60.0)) < 0.02);
        const QString expected = qs(spectra::lineReportText(*interval, units, m));
        QCOMPARE(control<QPlainTextEdit>(panel, "txtMeasurement")->toPlainText(), expected);
        // The interval is marked on the plot.
        QVERIFY(pixelsOf(control<PlotCanvas>(w, "picAxes")->picture(), rgb(spectra::kMeasuredIntervalColor)) > 20);
        // Emptied first, so that text left from earlier cannot pass for the result of the copy
        // button.
        QGuiApplication::clipboard()->clear();
        control<QAbstractButton>(panel, "cmdCopy")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        control<QAbstractButton>(panel, "cmdClose")->click();
        QVERIFY(!panel->isVisible());
    }
}

// Supplies the main function that creates the application object and runs the slots. The moc
// include after it is needed because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(SpectrumProductsTest)
#include "SpectrumProductsTest.moc"
