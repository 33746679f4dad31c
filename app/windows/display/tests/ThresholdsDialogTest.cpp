// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The three display-threshold windows: controls and captions, the buttons, the option
// buttons and every way of closing. Messages are recorded, never shown.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DisplayThresholds.h"
#include "ImageDerived.h"
#include "DisplayMessages.h"
#include "TestImages.h"
#include "ThresholdsDialog.h"

// Drives real threshold dialogs over an image of known values and compares their controls, the
// session's state, the recorded messages and the order of signals. For each data row init() builds
// a new session, image and temporary folder, and cleanup() closes what the test left open. In
// between, open() shows a dialog and logs its signals, while type() and press() act as the user.
// The dialogs work on the shared session, so they must be gone before init() replaces it. The
// metatype declaration lets the dialog kind be a column of the data tables.
Q_DECLARE_METATYPE(quorvix::ThresholdDialogKind)

namespace quorvix {
namespace {

namespace msg = display_messages;

// The length is passed along because a string_view need not end in a null character.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// What the receiver of applyRequested() sees at that moment.
struct AppliedState {
    // open() fills this struct by position, so the order of the members must match its push_back;
    // two swapped flags would still compile.
    bool lowerOn, upperOn;
    std::int32_t lowerInt, upperInt;
    std::string lowerText, lowerPerCentText;
};

}  // namespace

class ThresholdsDialogTest : public QObject {
    Q_OBJECT

private:
    // Declared before session_ and therefore destroyed after it, since the session reports its
    // messages here.
    RecordingErrorSink sink_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<QTemporaryDir> appData_;
    std::vector<AppliedState> applied_;
    std::vector<std::string> signals_;  // "apply" and "closed" in the order emitted

    // A type-8 image holding each value 3 ... 250 four times (minimum 3, maximum 250).
    void loadByteImage() {
        // Coordinates count from 1. Pixels (1, 1) to (4, 1) give 3 and (5, 1) gives 4; the last,
        // (32, 31), gives 3 + 991 / 4 = 250. The 992 pixels thus make 248 values of four pixels
        // each.
        testing::loadIntImage(*session_, 32, 31, [](int x, int y) { return 3 + ((y - 1) * 32 + (x - 1)) / 4; });
        QVERIFY(computeDerivedValues(*session_));
        DisplayThresholds& t = session_->display.thresholds;
        // The absolute limits start at the ends of the data, so a test that wants a narrower range
        // has to set it itself.
        t.lowerText = session_->image.minText;
        t.upperText = session_->image.maxText;
    }

    // The dialog has no parent and deletes itself after closing. A test that looks at it after a
    // close must hold it in a QPointer, not in the plain pointer returned here.
    ThresholdsDialog* open(ThresholdDialogKind kind) {
        auto* dialog = new ThresholdsDialog(*session_, kind);
        connect(dialog, &ThresholdsDialog::applyRequested, this, [this] {
            const DisplayThresholds& t = session_->display.thresholds;
            // The values are copied while the signal is being delivered. This shows whether the
            // session was already up to date when the receiver was told, which a look at the
            // session afterwards could not.
            applied_.push_back({t.lowerOn, t.upperOn, t.lowerInt, t.upperInt, t.lowerText, t.lowerPerCentText});
            signals_.push_back("apply");
        });
        connect(dialog, &ThresholdsDialog::closed, this, [this] { signals_.push_back("closed"); });
        dialog->show();
        return dialog;
    }

    template <typename W>
    static W* child(QWidget* dialog, const char* name) {
        // Returns null when no child has both this name and this type; controlsAndCaptions() uses
        // that to prove a label is absent.
        return dialog->findChild<W*>(QString::fromLatin1(name));
    }

    static void type(QWidget* dialog, const QString& lower, const QString& upper) {
        child<QLineEdit>(dialog, "txtLoThresholdValue")->setText(lower);
        child<QLineEdit>(dialog, "txtHiThresholdValue")->setText(upper);
    }

    static void press(QWidget* dialog, const char* name) {
        // The common base class lets one helper press both push buttons and option buttons.
        QAbstractButton* button = child<QAbstractButton>(dialog, name);
        QVERIFY2(button != nullptr, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static const char* setButton(ThresholdDialogKind kind) {
        // The button reads "&Set" in each kind, but its object name differs for the initial
        // values.
        return kind == ThresholdDialogKind::Initial ? "cmdFileSave" : "cmdApply";
    }

    std::string initialValuesFile() const {
        // Binary mode keeps the carriage returns that the expected strings spell out. A file that
        // cannot be opened reads as an empty string.
        std::ifstream in((appData_->path() + "/InitialValues.txt").toStdString(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // No event loop runs between the steps of a test, so the deletion asked for by a close has to
    // be delivered by hand.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void init() {
        sink_.messages.clear();
        applied_.clear();
        signals_.clear();
        session_ = testing::makeSession(sink_);
        appData_ = std::make_unique<QTemporaryDir>();
        QVERIFY(appData_->isValid());
        // Points the session at the temporary folder, so that InitialValues.txt is written there
        // and not among the user's own settings.
        session_->appDataFolder = appData_->path().toStdString();
        loadByteImage();
    }

    void cleanup() {
        // The windows go first, because an initial-values dialog writes its file again when it
        // closes and needs both the folder and the session for that.
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        flushDeletes();
        appData_.reset();
    }

    void controlsAndCaptions_data() {
        QTest::addColumn<ThresholdDialogKind>("kind");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("lowerLabel");
        QTest::addColumn<QString>("upperLabel");
        // Qt Test stores a plain string literal as a QString, which is why the text columns are
        // declared with that type.
        QTest::newRow("per-cent") << ThresholdDialogKind::PerCent << "frmImageDisplayThresholdsAsPerCentValuesfrm"
                                  << "Display Thresholds As % Values"
                                  << "% Below"
                                  << "% Above";
        QTest::newRow("absolute") << ThresholdDialogKind::Absolute << "frmImageDisplayThresholdsAsAbsoluteValuesfrm"
                                  << "Display Thresholds As Absolute Values"
                                  << "Value"
                                  << "Value";
        QTest::newRow("initial") << ThresholdDialogKind::Initial << "frmFileInitialDisplayThresholdsfrm"
                                 << "Initial Display Thresholds"
                                 << "% Below"
                                 << "% Above";
    }

    void controlsAndCaptions() {
        QFETCH(ThresholdDialogKind, kind);
        QFETCH(QString, window);
        QFETCH(QString, title);
        QFETCH(QString, lowerLabel);
        QFETCH(QString, upperLabel);
        // Lower on, upper off, distinct texts for every kind.
        DisplayThresholds& t = session_->display.thresholds;
        t.lowerOn = true;
        t.lowerPerCentText = "1.50";
        t.upperPerCentText = "2.50";
        t.lowerText = "20";
        t.upperText = "240";
        // The upper flags are not set here or above: the later check that the upper Off button is
        // checked relies on a new session having them off.
        session_->initialValues.lowerOn = true;
        session_->initialValues.lowerText = "3.00";
        session_->initialValues.upperText = "4.00";

        ThresholdsDialog* dialog = open(kind);
        QCOMPARE(dialog->objectName(), window);
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(child<QGroupBox>(dialog, "fraLoThreshhold")->title(), QString("Lower Threshold"));
        QCOMPARE(child<QGroupBox>(dialog, "fraHiThreshhold")->title(), QString("Upper Threshold"));
        for (const char* name : {"optLoThresholdOn", "optHiThresholdOn"})
            QCOMPARE(child<QRadioButton>(dialog, name)->text(), QString("On"));
        for (const char* name : {"optLoThresholdOff", "optHiThresholdOff"})
            QCOMPARE(child<QRadioButton>(dialog, name)->text(), QString("Off"));
        QCOMPARE(child<QLabel>(dialog, "lblLoThresholdValue")->text(), lowerLabel);
        QCOMPARE(child<QLabel>(dialog, "lblHiThresholdValue")->text(), upperLabel);
        // The texts are compared with their ampersands, so the keyboard shortcuts S, C and A are
        // checked as well.
        QCOMPARE(child<QPushButton>(dialog, setButton(kind))->text(), QString("&Set"));
        QCOMPARE(child<QPushButton>(dialog, "cmdClose")->text(), QString("&Close"));
        QCOMPARE(child<QPushButton>(dialog, "cmdCancel")->text(), QString("C&ancel"));

        QVERIFY(child<QRadioButton>(dialog, "optLoThresholdOn")->isChecked());
        QVERIFY(child<QRadioButton>(dialog, "optHiThresholdOff")->isChecked());
        const QString shownLower = child<QLineEdit>(dialog, "txtLoThresholdValue")->text();
        const QString shownUpper = child<QLineEdit>(dialog, "txtHiThresholdValue")->text();
        const bool absolute = kind == ThresholdDialogKind::Absolute;
        // One label from each frame is probed, the caption in the lower and the value in the
        // upper, as the two frames get their names separately.
        QCOMPARE(child<QLabel>(dialog, "lblMinimum") != nullptr, absolute);
        QCOMPARE(child<QLabel>(dialog, "lblMaxiimumValue") != nullptr, absolute);
        switch (kind) {
            case ThresholdDialogKind::PerCent:
                QCOMPARE(shownLower, QString("1.50"));
                QCOMPARE(shownUpper, QString("2.50"));
                break;
            case ThresholdDialogKind::Absolute:
                QCOMPARE(shownLower, QString("20"));
                QCOMPARE(shownUpper, QString("240"));
                QCOMPARE(child<QLabel>(dialog, "lblMinimum")->text(), QString("Minimum"));
                QCOMPARE(child<QLabel>(dialog, "lblMaximum")->text(), QString("Maximum"));
                QCOMPARE(child<QLabel>(dialog, "lblMiniimumValue")->text(), QString("3"));
                QCOMPARE(child<QLabel>(dialog, "lblMaxiimumValue")->text(), QString("250"));
                break;
            case ThresholdDialogKind::Initial:
                QCOMPARE(shownLower, QString("3.00"));
                QCOMPARE(shownUpper, QString("4.00"));
                break;
        }
        // Filling the controls must not look like a change by the user.
        QVERIFY(signals_.empty());
    }

    void setChecksAndStores_data() {
        QTest::addColumn<ThresholdDialogKind>("kind");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("message");  // empty: accepted
        QTest::addColumn<QString>("shownLower");
        const auto perCent = ThresholdDialogKind::PerCent;
        const auto absolute = ThresholdDialogKind::Absolute;
        const auto initial = ThresholdDialogKind::Initial;
        // The two per cents must add up to less than 100: 60 + 40 is refused here, while 99.99 + 0
        // passes below.
        QTest::newRow("per-cent sum 100") << perCent << "60" << "40" << q(msg::kPerCentSum) << "60";
        QTest::newRow("initial sum 100") << initial << "60" << "40" << q(msg::kPerCentSum) << "60";
        // An accepted text comes back with two decimals, so "5" is shown as "5.00".
        QTest::newRow("per-cent 5") << perCent << "5" << "0" << QString() << "5.00";
        QTest::newRow("initial 5") << initial << "5" << "0" << QString() << "5.00";
        QTest::newRow("per-cent 99.99") << perCent << "99.99" << "0" << QString() << "99.99";
        // Here 100 + 0 breaks the sum rule, and the sum message is the one expected, so that check
        // has to run before the range check.
        QTest::newRow("per-cent sum before range") << perCent << "100" << "0" << q(msg::kPerCentSum) << "100";
        // The sum of -1 passes, which leaves the range check to refuse the upper value. The upper
        // threshold is off in these rows, yet its text is checked all the same.
        QTest::newRow("per-cent upper range") << perCent << "0" << "-1" << q(msg::kUpperPerCentRange) << "0";
        QTest::newRow("per-cent not numeric") << perCent << "five" << "0" << q(msg::kLowerNotNumeric) << "five";
        // The smallest value in the image is 3, so 2 lies just outside the data.
        QTest::newRow("absolute below minimum") << absolute << "2" << "100" << q(msg::kLowerRange) << "2";
        QTest::newRow("absolute greater than") << absolute << "200" << "100" << q(msg::kLowerAboveUpper) << "200";
        // Absolute limits are whole numbers for this image: 10.6 is rounded to 11, not cut to 10.
        QTest::newRow("absolute rounded") << absolute << "10.6" << "100" << QString() << "11";
    }

    void setChecksAndStores() {
        QFETCH(ThresholdDialogKind, kind);
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QFETCH(QString, message);
        QFETCH(QString, shownLower);
        ThresholdsDialog* dialog = open(kind);
        type(dialog, lower, upper);
        press(dialog, setButton(kind));

        // An empty message column means acceptance. A refused row expects exactly one message and
        // the typed text still in its field.
        const bool accepted = message.isEmpty();
        const std::vector<std::string> expectedMessages =
            accepted ? std::vector<std::string>{} : std::vector<std::string>{message.toStdString()};
        QCOMPARE(sink_.messages, expectedMessages);
        QCOMPARE(child<QLineEdit>(dialog, "txtLoThresholdValue")->text(), shownLower);
        // Set leaves the window open whether or not the texts are accepted.
        QVERIFY(dialog->isVisible());
        const bool applies = accepted && kind != ThresholdDialogKind::Initial;
        QCOMPARE(applied_.size(), applies ? std::size_t{1} : std::size_t{0});
        // The literal 11 fits because "absolute rounded" is the only accepted absolute row;
        // another such row would need an expected value of its own.
        if (applies && kind == ThresholdDialogKind::Absolute) QCOMPARE(applied_.back().lowerText, std::string("11"));
    }

    // An option button changes the flag at once; nothing is applied until Set, and the
    // text of a threshold that is off is kept as typed.
    void offThenSetKeepsTheTypedText() {
        session_->display.thresholds.lowerOn = true;
        ThresholdsDialog* dialog = open(ThresholdDialogKind::Absolute);
        press(dialog, "optLoThresholdOff");
        QVERIFY(!session_->display.thresholds.lowerOn);
        press(dialog, "optHiThresholdOn");
        QVERIFY(session_->display.thresholds.upperOn);
        QVERIFY(applied_.empty());

        // Both limits get texts inside the data range, but the lower one is off. Its number
        // therefore falls back to the minimum while its text stays "200"; the upper one is on and
        // takes 220.
        type(dialog, "200", "220");
        press(dialog, "cmdApply");
        QVERIFY(sink_.messages.empty());
        QCOMPARE(child<QLineEdit>(dialog, "txtLoThresholdValue")->text(), QString("200"));
        QCOMPARE(applied_.size(), std::size_t{1});
        QCOMPARE(applied_[0].lowerInt, 3);  // the data minimum
        QCOMPARE(applied_[0].upperInt, 220);
        QCOMPARE(applied_[0].lowerText, std::string("200"));

        // Opened while the absolute dialog is still up, on the same session. The two kinds keep
        // separate flags, so the button pressed here must reach initialValues and leave the
        // display's flags as they were.
        ThresholdsDialog* initial = open(ThresholdDialogKind::Initial);
        press(initial, "optHiThresholdOn");
        QVERIFY(session_->initialValues.upperOn);
        QVERIFY(!session_->display.thresholds.lowerOn);
    }

    // Every way of closing without Close puts back the thresholds of the opening and
    // asks for Apply with them, then reports the close.
    void setThenCloseWithoutCloseRestores_data() {
        QTest::addColumn<ThresholdDialogKind>("kind");
        QTest::addColumn<bool>("viaCancel");
        QTest::newRow("per-cent, Cancel") << ThresholdDialogKind::PerCent << true;
        QTest::newRow("per-cent, close box") << ThresholdDialogKind::PerCent << false;
        QTest::newRow("absolute, Cancel") << ThresholdDialogKind::Absolute << true;
        QTest::newRow("absolute, close box") << ThresholdDialogKind::Absolute << false;
    }

    void setThenCloseWithoutCloseRestores() {
        QFETCH(ThresholdDialogKind, kind);
        QFETCH(bool, viaCancel);
        DisplayThresholds& t = session_->display.thresholds;
        t.lowerOn = true;
        // Gives the opening state a lower limit above the data minimum. With a limit of 3, a
        // restored threshold could not be told from one that is switched off.
        perCentToAbsolute(*session_, 2.0f, 0.0f);
        t.lowerPerCentText = "2.00";
        // A copy, not a reference: t follows the session, which the dialog is about to change.
        const DisplayThresholds opening = t;
        QVERIFY(opening.lowerInt > 3);

        QPointer<ThresholdsDialog> dialog = open(kind);
        // Changes a flag as well as the numbers, so the restoring close has to bring back both.
        press(dialog, "optHiThresholdOn");
        if (kind == ThresholdDialogKind::PerCent)
            type(dialog, "20", "30");
        else
            type(dialog, "50", "60");
        press(dialog, "cmdApply");
        QCOMPARE(applied_.size(), std::size_t{1});
        // Makes sure Set really moved the limit; otherwise the comparison after the close would
        // pass without anything being restored.
        QVERIFY(applied_[0].lowerInt != opening.lowerInt);
        QVERIFY(applied_[0].upperOn);

        if (viaCancel)
            press(dialog, "cmdCancel");
        else
            dialog->close();
        // The first apply is from Set, the second from the restoring close, and closed comes last.
        QCOMPARE(signals_, (std::vector<std::string>{"apply", "apply", "closed"}));
        // Taken from the second apply, so it shows that the opening values were back before the
        // signal went out.
        const AppliedState& restored = applied_.back();
        QCOMPARE(restored.lowerOn, opening.lowerOn);
        QCOMPARE(restored.upperOn, opening.upperOn);
        QCOMPARE(restored.lowerInt, opening.lowerInt);
        QCOMPARE(restored.upperInt, opening.upperInt);
        QCOMPARE(restored.lowerText, opening.lowerText);
        QCOMPARE(restored.lowerPerCentText, opening.lowerPerCentText);
        flushDeletes();
        QVERIFY(dialog.isNull());
        QVERIFY(sink_.messages.empty());
    }

    void closeButtonKeepsWhatItStored() {
        QPointer<ThresholdsDialog> dialog = open(ThresholdDialogKind::PerCent);
        press(dialog, "optLoThresholdOn");
        // The sum of 100 is refused, so this first press must neither store, signal nor close.
        type(dialog, "60", "40");
        press(dialog, "cmdClose");  // refused: stays open
        QCOMPARE(sink_.messages, std::vector<std::string>{std::string(msg::kPerCentSum)});
        QVERIFY(dialog->isVisible());
        QVERIFY(signals_.empty());

        type(dialog, "5", "0");
        press(dialog, "cmdClose");
        // A single apply: once Close has stored its texts, the closing that follows must not put
        // the opening copy back and ask for a second one.
        QCOMPARE(signals_, (std::vector<std::string>{"apply", "closed"}));
        QVERIFY(session_->display.thresholds.lowerOn);
        QCOMPARE(session_->display.thresholds.lowerPerCentText, std::string("5.00"));
        QCOMPARE(session_->display.thresholds.lowerInt, applied_.back().lowerInt);
        // The lower threshold is on at 5 per cent, so its limit has to lie above the data minimum
        // of 3.
        QVERIFY(applied_.back().lowerInt > 3);
        flushDeletes();
        QVERIFY(dialog.isNull());
    }

    void initialValuesAreWrittenOnSetAndOnARestoringClose() {
        QPointer<ThresholdsDialog> dialog = open(ThresholdDialogKind::Initial);
        press(dialog, "optLoThresholdOn");
        type(dialog, "5", "0.5");
        press(dialog, "cmdFileSave");
        QCOMPARE(child<QLineEdit>(dialog, "txtHiThresholdValue")->text(), QString("0.50"));
        // Four lines: lower flag, lower per cent, upper flag, upper per cent, each with a leading
        // space and ending in two carriage returns and a line feed. Only the lower On button was
        // pressed, hence 1 and 0.
        QCOMPARE(initialValuesFile(), std::string(" 1\r\r\n 5.00\r\r\n 0\r\r\n 0.50\r\r\n"));

        dialog->close();  // the window's close box
        // Closing without Close writes the file again with the values of the opening, so what Set
        // had saved does not outlast the dialog.
        QCOMPARE(initialValuesFile(), std::string(" 0\r\r\n 0.00\r\r\n 0\r\r\n 0.00\r\r\n"));
        // Neither the Set nor the restoring close asks for an apply, because the initial values do
        // not touch the current display.
        QCOMPARE(signals_, std::vector<std::string>{"closed"});
        QVERIFY(!session_->initialValues.lowerOn);
        QVERIFY(sink_.messages.empty());
    }
};

}  // namespace quorvix

// The test class sits in a .cpp file, so its moc output has to be included below for Q_OBJECT to
// link.
QTEST_MAIN(quorvix::ThresholdsDialogTest)
#include "ThresholdsDialogTest.moc"
