// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The comforts of the main window: Ctrl+O, Ctrl+Z for the regions, instrument files
// from another folder, the user guide, and the logo and samples of the installation.
#include <QFile>
#include <QMenu>
#include <QTest>

#include "GuiTestSupport.h"
#include "PictureBoxes.h"
#include "TestImages.h"
#include "WindowNames.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

// A 64 x 64 image in the test's folder, shown at 50 % as an open would show it.
void showImage(TestApp& app) {
    // The lambda receives x and y counted from 1, with y = 1 the bottom row, so pixel (3, 7) holds
    // 37.
    loadIntImage(*app.session, 64, 64, [](int x, int y) { return x * 10 + y; }, 16);
    // No file is read here, so the names are filled in by hand. The folder matters most: the
    // instrument files are copied into it, and the folder dialog is expected to start there.
    app.session->names = ImageNames{app.folders->path().toStdString() + "/", "grid.bmp", ".bmp", "grid"};
    app.window->presentOpenedImage();
    app.action("mnuImageZoom50")->trigger();
}

// Looked up on each call, because restart() replaces the window and every control in it.
ImageBox* imageBox(const TestApp& app) { return app.child<ImageBox>("picBox2"); }

// Turns an image pixel into a widget point. Rows count from the bottom while the box counts from
// the top, so row 20 of the 64 rows lies at box y 44.
QPoint at(const TestApp& app, int x, int y) {
    return imageBox(app)->toWidget(QPointF(x, app.session->image.height - y)).toPoint();
}

// Draws a region by the left button between two pixels, both of which belong to it. All three
// events are needed: the region is checked only after the release.
void drag(TestApp& app, int x1, int y1, int x2, int y2) {
    QTest::mousePress(imageBox(app), Qt::LeftButton, {}, at(app, x1, y1));
    QTest::mouseMove(imageBox(app), at(app, x2, y2));
    QTest::mouseRelease(imageBox(app), Qt::LeftButton, {}, at(app, x2, y2));
}

// Replaces the file with exactly these bytes. Without text mode the "\r\n" in the calibration
// files is not translated, and a short write counts as failure.
bool writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// A file that cannot be opened reads as empty, so a comparison with expected content fails instead
// of stopping here.
QByteArray readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Qt Test runs each private slot as one test. Each builds its own TestApp, so the folders,
// scripted answers and records start fresh and the order of the slots does not matter.
class ComfortsTest : public QObject {
    Q_OBJECT

private slots:
    void openAnswersCtrlOBesideF1();
    void ctrlZStepsBackThroughRegionChanges();
    void instrumentFilesComeFromAnotherFolder();
    void userGuideOpensTheInstalledGuide();
    void logoAndSamplesComeFromTheInstallation();
    void analysisMenuAccessKeysAreTheirOwn();
};

// Counts the open dialogs through the presets that FakeServices records. No answer is queued, so
// each dialog is cancelled and no image is needed.
void ComfortsTest::openAnswersCtrlOBesideF1() {
    TestApp app;
    QTest::keyClick(app.window.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(app.services.openPresets.size(), 1);
    QTest::keyClick(app.window.get(), Qt::Key_F1);
    QCOMPARE(app.services.openPresets.size(), 2);
}

// Draws two regions, steps back through both, and checks the two situations in which undo must be
// unavailable: an open coordinates dialog and a newly shown image.
void ComfortsTest::ctrlZStepsBackThroughRegionChanges() {
    TestApp app;
    showImage(app);
    QAction* undo = app.action("mnuAnalysisUndoRegionChange");
    QVERIFY(!undo->isEnabled());

    // Two different regions, so that the first step back has a result that can be told from both
    // the second drag and the undrawn state.
    drag(app, 10, 20, 30, 40);
    drag(app, 5, 5, 50, 12);
    QVERIFY(undo->isEnabled());
    QTest::keyClick(app.window.get(), Qt::Key_Z, Qt::ControlModifier);
    // A reference, not a copy: the later checks through r1 see the session's region as it is by
    // then.
    const RoiRect& r1 = app.session->roi.roi1;
    QCOMPARE(r1.on, true);
    QCOMPARE(QList<int>({r1.minX, r1.minY, r1.maxX, r1.maxY}), QList<int>({10, 20, 30, 40}));
    // The analyses follow: the ROI image has the restored region's size.
    QCOMPARE(app.session->roiImage.width, 21);
    QVERIFY(app.child<RectangleShape>("shpRoI1Rectangle")->isVisible());

    // Not while the coordinates dialog is open: its Cancel takes back its own changes.
    app.action("mnuAnalysisRegionsofInterestAsAbsoluteValues")->trigger();
    QVERIFY(app.window->registry().isOpen(windows::kRoiCoordinates));
    QVERIFY(!undo->isEnabled());
    // Even a direct trigger must leave the region alone, so maxX stays at the first drag's 30.
    undo->trigger();
    QCOMPARE(int(r1.maxX), 30);
    // Closing the dialog must bring the remaining step back, not discard it.
    app.window->registry().unload(windows::kRoiCoordinates);
    QVERIFY(undo->isEnabled());

    // The second step returns to the state before any drag: the region is off and spans the image
    // up to column 64, and no step is left.
    QTest::keyClick(app.window.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!app.session->roi.roi1.on);
    QCOMPARE(int(app.session->roi.roi1.maxX), 64);
    QVERIFY(!undo->isEnabled());

    // A new image forgets the regions of the old one.
    drag(app, 10, 20, 30, 40);
    // The drag above has just made a step, so undo is disabled here only if showing an image
    // clears the steps.
    showImage(app);
    QVERIFY(!undo->isEnabled());
}

// Goes through the outcomes in turn: a plain copy, a differing file kept, the same file replaced,
// a folder without calibration, and a cancelled dialog. Later parts build on the files and counts
// left by earlier ones.
void ComfortsTest::instrumentFilesComeFromAnotherFolder() {
    TestApp app;
    QAction* use = app.action("mnuFileUseInstrumentFiles");
    QVERIFY(!use->isEnabled());  // no image beside which to put them
    showImage(app);
    QVERIFY(use->isEnabled());
    QCOMPARE(app.label("lblvalW")->text(), QStringLiteral("No Cal"));

    const QString night = app.folders->path(QStringLiteral("night"));
    const QString here = app.folders->path();
    QVERIFY(QDir().mkpath(night));
    QVERIFY(writeText(night + QStringLiteral("/SpecCal.txt"), "400,0.5\r\n"));
    // The answer must be queued before the trigger, since a dialog with an empty queue is
    // cancelled.
    app.services.folderAnswers.push_back(night);
    use->trigger();
    QCOMPARE(app.services.folderCaptions.last(), QStringLiteral("Use Instrument Files From"));
    QCOMPARE(app.services.folderFolders.last(), here);  // starts beside the image
    QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join(QLatin1Char('\n'))));
    // The image's folder holds no SpecCal.txt yet, so there is nothing to ask about.
    QVERIFY(app.services.questions.isEmpty());
    QCOMPARE(readText(here + QStringLiteral("/SpecCal.txt")), QByteArray("400,0.5\r\n"));
    QVERIFY(app.session->calibration.available);
    // Index 9 is ten steps of 0.5 above the file's 400: 400 + 10 * 0.5 = 405.
    QCOMPARE(app.session->calibration.wavelength[9], 405.0f);
    QVERIFY(app.label("lblvalW")->text().isEmpty());

    // A different calibration: asked first; No keeps the old one, the new geometry file
    // still comes without a question.
    QVERIFY(writeText(night + QStringLiteral("/SpecCal.txt"), "500,0.5\r\n"));
    QVERIFY(writeText(night + QStringLiteral("/SpecGeom.txt"), "geometry\n"));
    app.services.folderAnswers.push_back(night);
    app.services.yesNoAnswers = {false};
    use->trigger();
    // Only SpecCal.txt exists on both sides with different content, hence a single question.
    QCOMPARE(app.services.questions.size(), 1);
    QVERIFY(app.services.questions.last().startsWith(here + QStringLiteral("/SpecCal.txt already exists.")));
    QCOMPARE(app.session->calibration.wavelength[9], 405.0f);
    QCOMPARE(readText(here + QStringLiteral("/SpecGeom.txt")), QByteArray("geometry\n"));

    app.services.folderAnswers.push_back(night);
    app.services.yesNoAnswers = {true};
    use->trigger();
    QCOMPARE(app.services.questions.size(), 2);  // the geometry is the same now: no question
    // The replaced file starts at 500, so the same index now gives 500 + 10 * 0.5 = 505.
    QCOMPARE(app.session->calibration.wavelength[9], 505.0f);

    // A folder without a calibration is refused and changes nothing; so is cancelling.
    app.services.folderAnswers.push_back(app.folders->path(QStringLiteral("tmp")));
    use->trigger();
    QCOMPARE(app.services.errors, QStringList{QStringLiteral("Error - no SpecCal.txt in ") +
                                              app.folders->path(QStringLiteral("tmp"))});
    // No folder answer is left, so this dialog is cancelled; the error count stays at the one from
    // the refusal.
    use->trigger();
    QCOMPARE(app.services.errors.size(), 1);
    QCOMPARE(app.session->calibration.wavelength[9], 505.0f);
}

// Covers three states of the guide: not installed, shown, and installed but with a viewer that
// does not start.
void ComfortsTest::userGuideOpensTheInstalledGuide() {
    TestApp app;
    QAction* guide = app.action("mnuHelpUserGuide");
    QCOMPARE(guide->text(), QStringLiteral("User &Guide"));
    guide->trigger();
    QCOMPARE(app.services.errors, QStringList{QStringLiteral("Error - the user guide is not installed")});
    QVERIFY(app.services.documents.isEmpty());

    const QString doc = app.folders->path(QStringLiteral("share/doc/quorvixlite"));
    QVERIFY(QDir().mkpath(doc));
    QVERIFY(writeText(doc + QStringLiteral("/README.md"), "# QuorvixLite\n"));
    // Set while the window is already running, so the folder has to be looked up when the action
    // is triggered.
    app.services.installed.doc = doc.toStdString();
    guide->trigger();
    QCOMPARE(app.services.documents, QStringList{doc + QStringLiteral("/README.md")});
    QCOMPARE(app.services.errors.size(), 1);

    // The fake still records the document but reports failure, which must lead to an error naming
    // the full path.
    app.services.documentOpens = false;
    guide->trigger();
    QCOMPARE(app.services.errors.last(),
             QStringLiteral("Error - cannot show the user guide ") + doc + QStringLiteral("/README.md"));
}

// The first window starts without a data folder and shows no picture; the second starts with one
// and must find the logo and the samples there.
void ComfortsTest::logoAndSamplesComeFromTheInstallation() {
    TestApp app;
    QVERIFY(app.child<ImageBox>("picBox2")->picture().isNull());
    const QString data = app.folders->path(QStringLiteral("share/quorvixlite"));
    QVERIFY(QDir().mkpath(data + QStringLiteral("/samples")));
    QImage logo(986, 794, QImage::Format_RGB888);
    logo.fill(Qt::green);
    QVERIFY(logo.save(data + QStringLiteral("/QuorvixLiteLogo.bmp"), "BMP"));
    // Must be set before restart(), which hands the same services to the new window.
    app.services.installed.data = data.toStdString();
    app.restart();  // started in the test's own folder, which holds no logo
    // Fetched after the restart, because the earlier box went with the old window.
    auto* box = app.child<ImageBox>("picBox2");
    QCOMPARE(box->renderedPicture().pixel(box->width() / 2, box->height() / 2), qRgb(0, 255, 0));
    // The first Open starts among the samples.
    app.action("mnuFileOpen")->trigger();
    QCOMPARE(app.services.openFolders.last(), data + QStringLiteral("/samples"));
}

// Two entries sharing an access key would make the key ambiguous, so each key found is collected
// and may occur once.
void ComfortsTest::analysisMenuAccessKeysAreTheirOwn() {
    TestApp app;
    QStringList keys;
    for (QAction* a : app.child<QMenu>("mnuAnalysis")->actions()) {
        const QString text = a->text();
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        // Entries without a character after an ampersand have no key to compare. "&Wavelength
        // Calibration..." has its ampersand at 0 and gives W.
        if (amp < 0 || amp + 1 >= text.size()) continue;
        // Upper case, because access keys do not distinguish case.
        const QString key = text.mid(amp + 1, 1).toUpper();
        QVERIFY2(!keys.contains(key), qPrintable(text));
        keys << key;
    }
    QCOMPARE(app.action("mnuAnalysisWavelengthCalibration")->text(), QStringLiteral("&Wavelength Calibration..."));
}

QTEST_MAIN(ComfortsTest)
#include "ComfortsTest.moc"
