// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Save As Image and Display, the display and analysis settings commands, and printing
// through the print service to a PDF file.
#include <QFile>
#include <QTest>

#include "GuiTestSupport.h"
#include "PictureBoxes.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

// A file that can't be opened gives an empty array, so a later startsWith check fails cleanly
// instead of stopping on a missing file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Low byte first. The quint8 casts keep a byte of 128 or more from turning negative and filling
// the upper bits. The bytes 24, 0 give 24 | 0 << 8 = 24. Both at and at + 1 must lie inside the
// array.
int le16(const QByteArray& b, int at) { return quint8(b[at]) | quint8(b[at + 1]) << 8; }

// Values run from 0 to 199, so the picture isn't flat and the commands have something to show. A
// QVERIFY that fails in here returns from this helper only; the calling test records the failure
// but goes on.
void openShot(TestApp& app) {
    const QString file = app.folders->path(QStringLiteral("shot1.bmp"));
    QVERIFY(writeGreyBmp(file, 128, 64, [](int x, int y) { return (x + 2 * y) % 200; }));
    QVERIFY2(app.open(file), qPrintable(app.services.errors.join(u'\n')));
}

// The same path serves as the answer given to a dialog and as the expected preset or output file,
// so both sides of a comparison are built alike.
QString in(const TestApp& app, const char* name) { return app.folders->path(QString::fromUtf8(name)); }

ImageBox* imageBox(const TestApp& app) { return app.child<ImageBox>("picBox2"); }

}  // namespace

// Each slot makes its own TestApp, so queued answers and recorded errors, presets and filters
// don't pass from one test to the next. An answer has to be queued before the command is
// triggered; a save dialog that finds none counts as cancelled.
class SavePrintSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void saveAsImageWritesOnlyAcceptedNames();
    void saveAsDisplayWritesTheShownPicture();
    void settingsSaveAsExtensionRules();
    void settingsFilesRoundTrip();
    void printToPdfKeepsTheChosenSettings();
};

// Goes through refused names, a cancelled dialog and an accepted name in one session, because the
// last check depends on the file name that the successful save leaves behind.
void SavePrintSettingsTest::saveAsImageWritesOnlyAcceptedNames() {
    TestApp app;
    openShot(app);
    for (const char* name : {"copy.txt", "copy.fits"}) {
        // Cleared on each turn, so that the exact comparison below sees just the one message of
        // this name.
        app.services.errors.clear();
        app.services.saveAnswers.push_back(in(app, name));
        app.action("mnuFileSaveAsImage")->trigger();
        QVERIFY2(!QFile::exists(in(app, name)), name);
        QCOMPARE(app.services.errors, QStringList{"Error - output file does not have the extension .bmp"});
    }
    app.services.errors.clear();
    app.action("mnuFileSaveAsImage")->trigger();  // cancelled
    QVERIFY(app.services.errors.isEmpty());
    // The first entry belongs to the first dialog of the test: the opened file's path without its
    // .bmp.
    QCOMPARE(app.services.savePresets.front(), in(app, "shot1"));
    QCOMPARE(app.services.saveFilters.front(), QStringLiteral("Bitmap Files (*.bmp);;All files (*.*)"));

    // A name without an extension is saved as a BMP.
    app.services.saveAnswers.push_back(in(app, "copy"));
    app.action("mnuFileSaveAsImage")->trigger();
    QVERIFY(!QFile::exists(in(app, "copy")));
    QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join(u'\n')));
    QVERIFY(readAll(in(app, "copy.bmp")).startsWith("BM"));
    // This command makes the written file the current one, unlike Save As Display, which leaves
    // the label at shot1.bmp.
    QCOMPARE(app.label("lblFN")->text(), QStringLiteral("File name: copy.bmp"));
    // The next proposals follow the saved file.
    app.action("mnuFileSaveAsDisplay")->trigger();
    // No answer is queued here, so nothing is written, but the preset has already been recorded.
    QCOMPARE(app.services.savePresets.last(), in(app, "copy-Image"));
}

// Compares the written file with what the view renders, after a region has been drawn on top of
// it, and then tries the other accepted forms of name.
void SavePrintSettingsTest::saveAsDisplayWritesTheShownPicture() {
    TestApp app;
    openShot(app);
    app.action("mnuImageZoom50")->trigger();  // 512 x 256
    // A region outline on the view is not part of the saved picture.
    ImageBox* box = imageBox(app);
    // Press, move and release together make the drag that draws region 1. A press and release at
    // one spot would be a click, which switches the region off.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(box, QPoint(150, 120));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(150, 120));
    // Without a visible outline the pixel checks further down would pass without proving anything.
    QVERIFY(app.child<RectangleShape>("shpRoI1Rectangle")->isVisible());

    app.services.saveAnswers.push_back(in(app, "view.jpg"));
    app.action("mnuFileSaveAsDisplay")->trigger();
    QCOMPARE(app.services.savePresets.last(), in(app, "shot1-Image"));
    QVERIFY(!QFile::exists(in(app, "view.jpg")));
    QCOMPARE(app.services.errors,
             QStringList{"Error - output file does not have the extension .bmp, .fit, .fts .fits, or .pgm"});
    app.services.errors.clear();

    app.services.saveAnswers.push_back(in(app, "view.bmp"));
    app.action("mnuFileSaveAsDisplay")->trigger();
    QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join(u'\n')));
    const QByteArray bmp = readAll(in(app, "view.bmp"));
    QVERIFY(bmp.startsWith("BM"));
    // The bit count follows 14 bytes of file header and 14 bytes of the info header, hence offset
    // 28.
    QCOMPARE(le16(bmp, 28), 24);  // bits per pixel
    QImage saved(in(app, "view.bmp"));
    // The saved picture covers the inner rectangle only, so the frame of the box stays out of the
    // file.
    QCOMPARE(saved.size(), box->innerRect().size());
    const QImage shown = box->renderedPicture();
    // The first two points lie close to the upper edge of the drawn region, where an outline would
    // show; the third is well away from it.
    for (const QPoint p : {QPoint(49, 49), QPoint(100, 49), QPoint(300, 200)}) QCOMPARE(saved.pixel(p), shown.pixel(p));
    // In a grey pixel red and blue are equal, so a coloured outline such as pure red (255 against
    // 0) would fail somewhere along this row.
    for (int x = 0; x < saved.width(); ++x) QVERIFY(qBlue(saved.pixel(x, 49)) == qRed(saved.pixel(x, 49)));

    // PGM through bmp2zvq and zvq2pgm.
    app.services.saveAnswers.push_back(in(app, "view.pgm"));
    app.action("mnuFileSaveAsDisplay")->trigger();
    QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join(u'\n')));
    // Only the first letter is checked, so both the text and the binary form of PGM pass.
    QVERIFY(readAll(in(app, "view.pgm")).startsWith("P"));
    // The intermediate file has to be gone from the temporary folder once the conversion is done.
    QVERIFY(!QFile::exists(app.folders->tempFolder() + QStringLiteral("/Tmp.zvq")));

    // A name without an extension is written as a BMP with ".bmp" added.
    app.services.saveAnswers.push_back(in(app, "shown"));
    app.action("mnuFileSaveAsDisplay")->trigger();
    QVERIFY(!QFile::exists(in(app, "shown")));
    QVERIFY(readAll(in(app, "shown.bmp")).startsWith("BM"));
    QVERIFY(app.services.errors.isEmpty());
    QCOMPARE(app.label("lblFN")->text(), QStringLiteral("File name: shot1.bmp"));
}

// Runs the same three rules through both settings commands: another extension is refused, a
// missing one is completed with .txt, and .txt in capitals is accepted with its spelling kept.
void SavePrintSettingsTest::settingsSaveAsExtensionRules() {
    TestApp app;
    openShot(app);
    struct Case {
        const char* item;
        const char* name;
        const char* written;  // "": refused with the message
    };
    const Case cases[] = {
        {"mnuImageDisplaySettingsSaveAs", "d.bmp", ""},
        {"mnuImageDisplaySettingsSaveAs", "dnoext", "dnoext.txt"},
        {"mnuImageDisplaySettingsSaveAs", "d.TXT", "d.TXT"},
        {"mnuAnalysisAnalysisSettingsSaveAs", "a.csv", ""},
        {"mnuAnalysisAnalysisSettingsSaveAs", "anoext", "anoext.txt"},
        {"mnuAnalysisAnalysisSettingsSaveAs", "a.txt", "a.txt"},
    };
    // Every case opens exactly one save dialog, so the entry number in the recorded presets and
    // filters equals the case number.
    for (const Case& c : cases) {
        app.services.errors.clear();
        app.services.saveAnswers.push_back(in(app, c.name));
        app.action(c.item)->trigger();
        const bool refused = *c.written == '\0';
        QVERIFY2(refused ? !QFile::exists(in(app, c.name)) : QFile::exists(in(app, c.written)), c.name);
        QCOMPARE(app.services.errors,
                 refused ? QStringList{"Error - output file does not have the extension .txt"} : QStringList{});
    }
    // Entry 0 is the first display case and entry 3 the first analysis case; inserting or
    // reordering cases shifts these numbers.
    QCOMPARE(app.services.savePresets[0], in(app, "shot1-Display.txt"));
    QCOMPARE(app.services.saveFilters[0], QStringLiteral("Display Settings Files (*.txt)"));
    QCOMPARE(app.services.savePresets[3], in(app, "shot1-Analysis.txt"));
    QCOMPARE(app.services.saveFilters[3], QStringLiteral("Analysis Settings Files (*.txt)"));
}

// Saves the display and the analysis settings to separate files, changes both groups, and reads
// the files back one after the other.
void SavePrintSettingsTest::settingsFilesRoundTrip() {
    TestApp app;
    openShot(app);
    app.action("mnuImageZoom200")->trigger();
    app.action("mnuImageInvertDisplay")->trigger();
    QVERIFY(app.action("mnuImageInvertDisplay")->isChecked());
    ImageBox* box = imageBox(app);
    // Kept from before the zoom changes, as the size that reading the file must bring back.
    const QSize zoomed = box->size();
    app.services.saveAnswers.push_back(in(app, "view.txt"));
    app.action("mnuImageDisplaySettingsSaveAs")->trigger();

    app.action("mnuAnalysisInvertIntensity")->trigger();
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseMove(box, QPoint(200, 150));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(200, 150));
    // A copy, so that the click which later clears the region can't alter the values to compare
    // with.
    const RoiRect drawn = app.session->roi.roi1;
    app.services.saveAnswers.push_back(in(app, "regions.txt"));
    app.action("mnuAnalysisAnalysisSettingsSaveAs")->trigger();

    // Change everything, then read both files back.
    app.action("mnuImageZoom50")->trigger();
    // Triggering a checked item again unchecks it, so this and the next line switch both
    // inversions off.
    app.action("mnuImageInvertDisplay")->trigger();
    app.action("mnuAnalysisInvertIntensity")->trigger();
    // A click without a drag turns region 1 off, so the region seen later can only come from the
    // file.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(60, 60));
    QVERIFY(!app.session->roi.roi1.on);

    app.services.openAnswers.push_back(in(app, "view.txt"));
    app.action("mnuImageDisplaySettingsOpen")->trigger();
    QCOMPARE(app.session->mainZoom.zoomText, std::string("200"));
    QCOMPARE(box->size(), zoomed);
    QVERIFY(app.action("mnuImageInvertDisplay")->isChecked());
    QCOMPARE(app.services.openFilters.last(), QStringLiteral("Display Settings Files (*.txt);;All files (*.*)"));

    app.services.openAnswers.push_back(in(app, "regions.txt"));
    app.action("mnuAnalysisAnalysisSettingsOpen")->trigger();
    QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join(u'\n')));
    QCOMPARE(app.session->roi.roi1.minX, drawn.minX);
    QCOMPARE(app.session->roi.roi1.maxY, drawn.maxY);
    QVERIFY(app.session->roi.roi1.on);
    QVERIFY(app.child<RectangleShape>("shpRoI1Rectangle")->isVisible());
    QVERIFY(app.action("mnuAnalysisInvertIntensity")->isChecked());
    // Both inversions on: the picture is shown uninverted.
    QVERIFY(app.session->display.displayInverted && app.session->analysis.intensityInverted);
}

// Prints three times in one session: cancelled, written to a PDF, and cancelled again to see what
// the dialog offers.
void SavePrintSettingsTest::printToPdfKeepsTheChosenSettings() {
    TestApp app;
    openShot(app);
    app.action("mnuFilePrint")->trigger();  // cancelled: nothing printed, nothing said
    QVERIFY(app.services.errors.isEmpty());
    // The whole list is compared, so this also shows that the dialog came up just once.
    QCOMPARE(app.services.offeredOrientations, QList<QPageLayout::Orientation>{QPageLayout::Landscape});
    QCOMPARE(app.services.offeredCopies, QList<int>{1});

    // A set path makes the print service write a PDF; with an empty path the dialog counts as
    // cancelled.
    app.services.pdfPath = in(app, "page.pdf");
    app.services.chosenOrientation = QPageLayout::Portrait;
    app.services.chosenCopies = 2;
    app.action("mnuFilePrint")->trigger();
    QVERIFY(readAll(in(app, "page.pdf")).startsWith("%PDF"));
    QCOMPARE(app.services.printSettings.orientation, int(PrintSettings::Portrait));
    QCOMPARE(app.services.printSettings.copies, 2);

    // The next print offers what was chosen.
    app.services.pdfPath.clear();
    // Cancelled, but the offered values are recorded before that.
    app.action("mnuFilePrint")->trigger();
    QCOMPARE(app.services.offeredOrientations.last(), QPageLayout::Portrait);
    QCOMPARE(app.services.offeredCopies.last(), 2);
    QVERIFY(app.services.errors.isEmpty());
}

// Supplies main() with a QApplication. The .moc include after it is needed because a class with
// Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(SavePrintSettingsTest)
#include "SavePrintSettingsTest.moc"
