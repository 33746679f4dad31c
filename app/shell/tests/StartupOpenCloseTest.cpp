// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Start-up, menu enabling, Open, Close, the reopen rule and shutdown of the main window.
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include "GuiTestSupport.h"
#include "PictureBoxes.h"
#include "WindowNames.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

// Enabled states of the items the enabling table names, in this order.
const char* const kTableItems[] = {"mnuFileSaveAsImage", "mnuFileSaveAsDisplay", "mnuFilePrint", "mnuFileClose",
                                   "mnuImageZoomZoomIn", "mnuImageInformation", "mnuAnalysisXAxisProjection",
                                   "mnuFileOpen", "mnuFileInitialDisplayThresholds", "mnuFileExit", "mnuHelpAbout"};

// The result follows the order of kTableItems, and the expected lists in the tests rely on those
// positions: index 3 is Close, and 7 to 10 are Open, the initial thresholds, Exit and About. A new
// item must be added to each expected list too.
QList<bool> enabledItems(const TestApp& app) {
    QList<bool> out;
    for (const char* name : kTableItems) out << app.action(name)->isEnabled();
    return out;
}

// Opened without text mode, so line ends arrive byte for byte and can be compared exactly. A
// missing file reads as empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Secondary windows that record their loads.
struct WindowLog {
    QStringList events;
    int loads = 0;
};

// Registers a plain widget under the name, so that window rules can be tested without the real
// window's contents. The factory keeps a reference to the log, which must therefore still exist
// whenever the factory runs; the name is held as a copy.
void registerLoggingWindow(MainWindow& w, std::string_view name, WindowLog& log) {
    // A string_view need not end in a null character, so the length is passed along.
    const QString qname = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    w.registerWindow(name, [&log, qname] {
        auto* win = new QWidget;
        ++log.loads;
        log.events << QStringLiteral("open ") + qname;
        return win;
    });
}

QString sampleFile(const TestFolders& folders, const QString& name = QStringLiteral("shot1.bmp")) {
    return folders.path(name);
}

}  // namespace

// Follows the main window through its view states: Logo after start-up, Image after a successful
// Open, Closed after Close, and Image again. Each test starts a fresh program with its own
// folders, some of them prepared by a callback before the window comes up.
class StartupOpenCloseTest : public QObject {
    Q_OBJECT

private slots:
    void startUpWritesMissingInitialValuesAndDisablesImageMenus();
    void startUpKeepsAnExistingInitialValuesFile();
    void startUpWithoutAppDataUsesTheConfigFolder();
    void startUpShowsTheLogoFromTheCurrentFolder();
    void startUpGoesOnWhenTheSettingsFolderCannotBeMade();
    void functionKeysFollowTheEnabling();
    void openShowsTheImageAndEnablesTheMenus();
    void openWithCalibrationShowsWavelengths();
    void cancelledOpenClosesTheImageWindowsAndKeepsTheImage();
    void failedOpenChangesNothing();
    void closeTwiceKeepsCloseEnabled();
    void flatImageRefusesThresholdCommands();
    void reopenRuleAndShutdownOrder();
};

void StartupOpenCloseTest::startUpWritesMissingInitialValuesAndDisablesImageMenus() {
    TestApp app;
    QCOMPARE(app.window->windowTitle(), QStringLiteral("QuorvixLite 2.0.25"));
    QCOMPARE(app.window->objectName(), QStringLiteral("frmMainMenufrm"));
    QVERIFY(app.services.errors.isEmpty());
    // The comparison is by bytes: each value has a leading blank and ends in two carriage returns
    // and a line feed. Reading the file in text mode would hide a change in these line ends.
    QCOMPARE(readAll(app.folders->initialValuesFile()), QByteArray(" 0\r\r\n 0.00\r\r\n 0\r\r\n 0.00\r\r\n"));
    QCOMPARE(app.session->viewState, MainViewState::Logo);
    // Logo state: only Open, Set Initial Display Thresholds, Exit and About.
    QCOMPARE(enabledItems(app), (QList<bool>{false, false, false, false, false, false, false, true, true, true, true}));
    // Whole menus are disabled through their menuAction, which is separate from the state of the
    // items inside them.
    QVERIFY(!app.child<QMenu>("mnuImage")->menuAction()->isEnabled());
    QVERIFY(!app.child<QMenu>("mnuAnalysis")->menuAction()->isEnabled());
    QVERIFY(!app.child<QMenu>("mnuFileSave")->menuAction()->isEnabled());
    for (const char* name : {"lblFN", "lblvalX", "lblvalY", "lblvalW", "lblvalG", "lblvalI"})
        QVERIFY2(app.label(name)->text().isEmpty(), name);
    QCOMPARE(app.services.printSettings.orientation, int(PrintSettings::Landscape));
    QCOMPARE(app.services.printSettings.copies, 1);
    // Captions with their access keys and the function keys.
    QCOMPARE(app.action("mnuImageZoom200")->text(), QStringLiteral("2&00%"));
    QCOMPARE(app.action("mnuAnalysisAreaProperties")->shortcut(), QKeySequence(Qt::Key_F9));
    QCOMPARE(app.action("mnuFileOpen")->shortcut(), QKeySequence(Qt::Key_F1));
}

// The file differs from the defaults in its first two lines, so both overwriting it and failing to
// read it would show.
void StartupOpenCloseTest::startUpKeepsAnExistingInitialValuesFile() {
    const QByteArray custom(" 1\r\r\n 5.00\r\r\n 0\r\r\n 0.00\r\r\n");
    TestApp app(true, [&](TestFolders& folders) {
        // The program hasn't started yet, so the folder has to be made here before the file can be
        // opened for writing.
        QDir().mkpath(folders.settingsFolder());
        QFile f(folders.initialValuesFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is closed when the callback ends, which puts the bytes on disk before start-up
        // reads them.
        f.write(custom);
    });
    QVERIFY(app.services.errors.isEmpty());
    QCOMPARE(readAll(app.folders->initialValuesFile()), custom);
    // The first line is the switch of the lower threshold and the second its value, kept as text
    // without the leading blank.
    QVERIFY(app.session->initialValues.lowerOn);
    QCOMPARE(app.session->initialValues.lowerText, std::string("5.00"));
}

// Passing false leaves AppData out, and the initial values then go below the config folder
// instead.
void StartupOpenCloseTest::startUpWithoutAppDataUsesTheConfigFolder() {
    TestApp app(false);
    QVERIFY(app.services.errors.isEmpty());
    QVERIFY(QFile::exists(app.folders->path(QStringLiteral("config/Drovanik/Quorvix/InitialValues.txt"))));
}

// Checks the logo's proportions and its colour in the view, then starts a second program without a
// logo file.
void StartupOpenCloseTest::startUpShowsTheLogoFromTheCurrentFolder() {
    // The logo has to be in the run folder before the window is built, hence the callback.
    TestApp app(true, [](TestFolders& folders) {
        QImage logo(986, 794, QImage::Format_RGB888);
        logo.fill(Qt::red);
        QVERIFY(logo.save(folders.path(QStringLiteral("run/QuorvixLiteLogo.bmp")), "BMP"));
    });
    auto* box = app.child<ImageBox>("picBox2");
    QVERIFY(!box->picture().isNull());
    // The view takes the logo's proportions.
    const double ratio = double(box->width()) / box->height();
    // The box has whole-pixel sides, so the ratio can't be met exactly. 986 / 794 is about 1.242;
    // a box of 100 x 81 would give 1.235 and pass.
    QVERIFY2(qAbs(ratio - 986.0 / 794.0) < 0.02, qPrintable(QString::number(ratio)));
    QCOMPARE(box->renderedPicture().pixel(box->width() / 2, box->height() / 2), qRgb(255, 0, 0));

    // Without a logo file the program starts all the same, with an empty view.
    TestApp bare;
    QVERIFY(bare.child<ImageBox>("picBox2")->picture().isNull());
    QVERIFY(bare.services.errors.isEmpty());
}

// Every step of preparing the settings fails here, and start-up must report each one and still
// reach a usable Logo state.
void StartupOpenCloseTest::startUpGoesOnWhenTheSettingsFolderCannotBeMade() {
    QString appData;
    // Declared outside the callback because the expected messages below contain this path.
    TestApp app(true, [&appData](TestFolders& folders) {
        // AppData names a file: no folder can be made inside it.
        appData = folders.path(QStringLiteral("not-a-folder"));
        QFile f(appData);
        QVERIFY(f.open(QIODevice::WriteOnly));
        qputenv("AppData", appData.toUtf8());
    });
    // The order is part of the test: outer folder, inner folder, writing the file, reading it. A
    // failure in one step doesn't skip the later ones.
    QCOMPARE(app.services.errors,
             (QStringList{appData + QStringLiteral("/Drovanik *not* created"),
                          appData + QStringLiteral("/Drovanik/Quorvix *not* created"),
                          QStringLiteral("Error - when writing initial display settings file"),
                          QStringLiteral("Error - when reading initial display settings filee")}));
    QVERIFY(app.window->isVisible());
    QCOMPARE(app.session->viewState, MainViewState::Logo);
    QVERIFY(app.action("mnuFileOpen")->isEnabled());
}

// Sends real key presses instead of triggering the actions, since a shortcut has to respect the
// enabled state of its item.
void StartupOpenCloseTest::functionKeysFollowTheEnabling() {
    TestApp app;
    app.window->activateWindow();
    // Shortcuts reach only the active window; without this wait the keys could be lost and the
    // first checks would pass for the wrong reason.
    QVERIFY(QTest::qWaitForWindowActive(app.window.get()));
    QTest::keyClick(app.window.get(), Qt::Key_F7);  // spectrum: disabled in the Logo state
    QTest::keyClick(app.window.get(), Qt::Key_F3);
    QVERIFY(app.services.errors.isEmpty());
    QTest::keyClick(app.window.get(), Qt::Key_F1);  // Open
    // One dialog in all: F7 and F3 did nothing and F1 opened it. No answer is queued, so it counts
    // as cancelled.
    QCOMPARE(app.services.openPresets.size(), 1);

    // All pixels are 9, so minimum equals maximum and F3 is answered by a message instead of a
    // threshold window.
    QVERIFY(writeGreyBmp(sampleFile(*app.folders), 16, 16, [](int, int) { return 9; }));
    QVERIFY(app.open(sampleFile(*app.folders)));
    app.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(app.window.get()));
    QTest::keyClick(app.window.get(), Qt::Key_F3);  // now enabled: the flat image's guard answers
    QCOMPARE(app.services.errors, QStringList{QStringLiteral("Minimum and Maximum Equal - Thresholds cannot be set")});
}

// Opens the same file twice, the second time with changed initial values, and checks menus,
// labels, view size and temporary files.
void StartupOpenCloseTest::openShowsTheImageAndEnablesTheMenus() {
    TestApp app;
    QVERIFY(writeGreyBmp(sampleFile(*app.folders), 2048, 512, [](int x, int y) { return (x + y) % 256; }));
    QVERIFY2(app.open(sampleFile(*app.folders)), qPrintable(app.services.errors.join(u'\n')));
    QCOMPARE(app.services.openPresets.front(), QStringLiteral("*.*"));
    QCOMPARE(app.services.openFilters.front(),
             QStringLiteral("Images (*.bmp *.fit *.fits *.fts *.tif *.tiff *.pgm);;Bitmap Files (*.bmp);;"
                            "FITS Files (*.fit *.fits *.fts);;TIFF Files (*.tif *.tiff);;PGM Files (*.pgm);;"
                            "All files (*.*)"));
    QCOMPARE(app.session->image.width, 2048);
    QCOMPARE(enabledItems(app), (QList<bool>{true, true, true, true, true, true, true, true, true, true, true}));
    QCOMPARE(app.label("lblFN")->text(), QStringLiteral("File name: shot1.bmp"));
    QCOMPARE(app.label("lblvalW")->text(), QStringLiteral("No Cal"));
    QVERIFY(app.action("mnuImageZoom100")->isChecked());
    // 2048 x 512 at 100 %: the longer side 1024 pixels.
    auto* box = app.child<ImageBox>("picBox2");
    // Both sides are scaled by 1024 / 2048 = 0.5, so the height of 512 becomes 256.
    QCOMPARE(box->size(), QSize(1024, 256));
    QVERIFY(QFile::exists(app.folders->tempFolder() + QStringLiteral("/Pic.Bmp")));
    // Pic.Bmp stays for the open image, while the intermediate file of the conversion must be
    // removed.
    QVERIFY(!QFile::exists(app.folders->tempFolder() + QStringLiteral("/Tmp.zvq")));

    // "No Cal" stays while the mouse moves over the image.
    QTest::mouseMove(box, QPoint(100, 100));
    QCOMPARE(app.label("lblvalW")->text(), QStringLiteral("No Cal"));
    // A filled X label proves that the mouse move was handled, so the unchanged "No Cal" isn't
    // just the absence of an event.
    QVERIFY(!app.label("lblvalX")->text().isEmpty());

    // Thresholds switched on by the initial values show in the file-name line.
    QFile f(app.folders->initialValuesFile());
    // Rewritten while the program runs: Open reads the initial values again, so no restart is
    // needed for them to count.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(" 1\r\r\n 1.00\r\r\n 0\r\r\n 0.00\r\r\n");
    // Closed explicitly, because the variable lives on to the end of the test and the Open below
    // must find the complete text.
    f.close();
    QVERIFY(app.open(sampleFile(*app.folders)));
    QCOMPARE(app.label("lblFN")->text(), QStringLiteral("File name: shot1.bmp   Display Thresholds: On"));
}

// The calibration file lies in the same folder as the image and has to be there before the image
// is opened.
void StartupOpenCloseTest::openWithCalibrationShowsWavelengths() {
    TestApp app;
    QVERIFY(writeGreyBmp(sampleFile(*app.folders), 100, 50, [](int x, int) { return x; }));
    QFile cal(app.folders->path(QStringLiteral("SpecCal.txt")));
    QVERIFY(cal.open(QIODevice::WriteOnly));
    // 400 is the start and 2 the step per column, so column 1 gives 400 + 1 x 2 = 402.0.
    cal.write("400,2\r\n");
    cal.close();
    QVERIFY(app.open(sampleFile(*app.folders)));
    QLabel* w = app.label("lblvalW");
    // With a calibration the label stays empty until the mouse is over the image, where it would
    // otherwise read "No Cal".
    QVERIFY(w->text().isEmpty());
    QVERIFY(w->alignment() & Qt::AlignRight);
    auto* box = app.child<ImageBox>("picBox2");
    QTest::mouseMove(box, box->innerRect().topLeft());  // x = 1: column 1
    QCOMPARE(w->text(), QStringLiteral("402.0"));
}

// Open closes the windows that belong to the image before it knows whether a file will be chosen,
// so a cancelled dialog still costs the user those windows, but not the image.
void StartupOpenCloseTest::cancelledOpenClosesTheImageWindowsAndKeepsTheImage() {
    TestApp app;
    WindowLog log;
    registerLoggingWindow(*app.window, windows::kSpectrum, log);
    registerLoggingWindow(*app.window, windows::kAbout, log);
    QVERIFY(writeGreyBmp(sampleFile(*app.folders), 64, 32, [](int x, int) { return x; }));
    QVERIFY(app.open(sampleFile(*app.folders)));
    app.action("mnuAnalysisXAxisProjection")->trigger();
    app.action("mnuHelpAbout")->trigger();
    QVERIFY(app.window->registry().isOpen(windows::kSpectrum));

    app.action("mnuFileOpen")->trigger();  // no answer queued: cancelled
    QVERIFY(!app.window->registry().isOpen(windows::kSpectrum));
    QVERIFY(app.window->registry().isOpen(windows::kAbout));  // not one of Open's windows
    QCOMPARE(app.session->viewState, MainViewState::Image);
    QCOMPARE(app.label("lblFN")->text(), QStringLiteral("File name: shot1.bmp"));
    QVERIFY(app.services.errors.isEmpty());
}

// Tries two kinds of failure on top of a loaded image: a file with the right extension but
// unusable contents, and a name with an extension that isn't accepted.
void StartupOpenCloseTest::failedOpenChangesNothing() {
    TestApp app;
    QVERIFY(writeGreyBmp(sampleFile(*app.folders), 64, 32, [](int x, int) { return x; }));
    QVERIFY(app.open(sampleFile(*app.folders)));
    QFile bad(app.folders->path(QStringLiteral("broken.bmp")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // The text starts with the BMP signature, so a check of the first two bytes alone wouldn't
    // reject it.
    bad.write("BM not really");
    bad.close();

    app.services.openAnswers.push_back(app.folders->path(QStringLiteral("broken.bmp")));
    app.action("mnuFileOpen")->trigger();
    QCOMPARE(app.services.errors.size(), 1);
    // The old image must survive in the session as well as in the label, so a new one may replace
    // it only after loading has succeeded.
    QCOMPARE(app.session->image.width, 64);
    QCOMPARE(app.label("lblFN")->text(), QStringLiteral("File name: shot1.bmp"));

    app.services.errors.clear();
    // This file is never created; the message about the extension shows that the name is judged
    // first.
    app.services.openAnswers.push_back(app.folders->path(QStringLiteral("notes.txt")));
    app.action("mnuFileOpen")->trigger();
    QCOMPARE(app.services.errors,
             QStringList{QStringLiteral(
                 "Error - input file does not have the extension .bmp, .fit, .fits, .fts, .tif, .tiff or .pgm")});
    QCOMPARE(app.session->viewState, MainViewState::Image);
}

void StartupOpenCloseTest::closeTwiceKeepsCloseEnabled() {
    TestApp app;
    QVERIFY(writeGreyBmp(sampleFile(*app.folders), 64, 32, [](int x, int) { return x; }));
    QVERIFY(app.open(sampleFile(*app.folders)));
    app.action("mnuFileClose")->trigger();
    // Differs from the Logo state at index 3 only: Close stays enabled after closing.
    const QList<bool> closed{false, false, false, true, false, false, false, true, true, true, true};
    QCOMPARE(enabledItems(app), closed);
    QCOMPARE(app.session->viewState, MainViewState::Closed);
    QVERIFY(app.label("lblFN")->text().isEmpty());
    // The width after Close is neither the old 64 nor 0, so code can't recognise a closed image by
    // a zero width; viewState tells the states apart.
    QCOMPARE(app.session->image.width, 6144);
    QVERIFY(!app.child<RectangleShape>("shpRoI1Rectangle")->isVisible());
    QVERIFY(app.child<ImageBox>("picBox2")->picture().isNull());
    // A second Close has to leave the same state and report nothing, since its menu item is still
    // enabled.
    app.action("mnuFileClose")->trigger();
    QCOMPARE(enabledItems(app), closed);
    QVERIFY(app.services.errors.isEmpty());

    // Closed -> Image by another Open.
    QVERIFY(app.open(sampleFile(*app.folders)));
    QCOMPARE(app.session->image.width, 64);
}

// In a flat image minimum and maximum are both 77, which leaves no range to set thresholds in or
// to analyse.
void StartupOpenCloseTest::flatImageRefusesThresholdCommands() {
    TestApp app;
    QVERIFY(writeGreyBmp(sampleFile(*app.folders), 16, 16, [](int, int) { return 77; }));
    QVERIFY(app.open(sampleFile(*app.folders)));
    const QString refused = QStringLiteral("Minimum and Maximum Equal - Thresholds cannot be set");
    for (const char* name : {"mnuImageDisplayThresholdsAsPerCentValues", "mnuImageDisplayThresholdsAsAbsoluteValues",
                             "mnuAnalysisDataThresholdsAsAbsoluteValues"}) {
        app.services.errors.clear();
        app.action(name)->trigger();
        QCOMPARE(app.services.errors, QStringList{refused});
        // A checkable action flips its own mark when triggered, so a refused command has to end
        // with the mark off again.
        QVERIFY2(!app.action(name)->isChecked(), name);
    }
    // The analysis commands are refused for the same reason but with their own message.
    for (const char* name : {"mnuAnalysisXAxisProjection", "mnuAnalysisIntensityDistribution"}) {
        app.services.errors.clear();
        app.action(name)->trigger();
        QCOMPARE(app.services.errors, QStringList{QStringLiteral("Minimum and Maximum Equal - Analysis Not Performed")});
    }
}

// Three rules for a repeated command or a close are checked first, then every window is opened and
// Exit must close them in the fixed order.
void StartupOpenCloseTest::reopenRuleAndShutdownOrder() {
    // The log and the list of closed names are declared before the program, so they are destroyed
    // after it and the references held by the factories and the connection stay valid while it
    // shuts down.
    WindowLog log;
    QStringList closed;
    TestApp app;
    for (std::string_view name : windows::kShutdownUnloadOrder) registerLoggingWindow(*app.window, name, log);
    // Records names in the order in which the registry reports them closed, which is what both
    // order checks below compare.
    QObject::connect(&app.window->registry(), &WindowRegistry::windowClosed,
                     [&closed](const QString& name) { closed << name; });
    QVERIFY(writeGreyBmp(sampleFile(*app.folders), 64, 32, [](int x, int) { return x; }));
    QVERIFY(app.open(sampleFile(*app.folders)));

    // The spectrum command again: the open window closes, a fresh one comes.
    app.action("mnuAnalysisXAxisProjection")->trigger();
    QWidget* first = app.window->registry().window(windows::kSpectrum);
    app.action("mnuAnalysisXAxisProjection")->trigger();
    QWidget* second = app.window->registry().window(windows::kSpectrum);
    // Only the addresses are compared; the first window has been closed and its pointer must not
    // be used any more.
    QVERIFY(second != nullptr && second != first);
    QCOMPARE(closed, QStringList{QString::fromUtf8(windows::kSpectrum.data())});

    // The About box is only brought forward.
    app.action("mnuHelpAbout")->trigger();
    QWidget* about = app.window->registry().window(windows::kAbout);
    app.action("mnuHelpAbout")->trigger();
    // The same pointer means that the window wasn't closed and built anew, in contrast to the
    // spectrum.
    QCOMPARE(app.window->registry().window(windows::kAbout), about);

    // The Information window's menu item is checked while it is open, whichever way it
    // is closed.
    app.action("mnuImageInformation")->trigger();
    QVERIFY(app.action("mnuImageInformation")->isChecked());
    // Closed directly and not through the menu item, so the mark can only be cleared if the main
    // window learns of the close from the window itself.
    app.window->registry().window(windows::kInformation)->close();
    QVERIFY(!app.action("mnuImageInformation")->isChecked());
    QVERIFY(!app.window->registry().isOpen(windows::kInformation));

    // Shutdown closes every window in its fixed order.
    for (std::string_view name : windows::kShutdownUnloadOrder)
        if (!app.window->registry().isOpen(name)) app.window->registry().reopen(name);
    // Drops the closes of the earlier steps, so that the list holds nothing but what Exit does.
    closed.clear();
    app.action("mnuFileExit")->trigger();
    QVERIFY(!app.window->isVisible());
    QStringList expected;
    for (std::string_view name : windows::kShutdownUnloadOrder)
        expected << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // Comparing whole lists catches a window left open, one closed twice and a changed order
    // alike.
    QCOMPARE(closed, expected);
}

// Builds main() with a QApplication, which the widgets in these tests need before the first one is
// created.
QTEST_MAIN(StartupOpenCloseTest)
#include "StartupOpenCloseTest.moc"
