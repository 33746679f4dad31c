// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The Information window and the About box.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "GuiTestSupport.h"
#include "WindowNames.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

// A label that is not found gives a visible marker, so a failed comparison shows what is wrong
// instead of dereferencing null.
QString text(QWidget* window, const char* label) {
    auto* l = window->findChild<QLabel*>(QString::fromUtf8(label));
    return l != nullptr ? l->text() : QStringLiteral("<missing>");
}

}  // namespace

// Both tests work through the menu actions and ask the registry for the resulting window, and so
// check the two together. They cover opposite rules for choosing an entry whose window is already
// open.
class InfoAboutTest : public QObject {
    Q_OBJECT

private slots:
    void informationShowsTheImageAndFollowsTheReopenRule();
    void aboutShowsTheCaptionAndIsOnlyBroughtForward();
};

// Checks the values shown for a known picture, then each way of closing the window: the menu
// entry, the button, close() and Escape. The check mark must follow the window every time.
void InfoAboutTest::informationShowsTheImageAndFollowsTheReopenRule() {
    TestApp app;
    const QString file = app.folders->path(QStringLiteral("shot1.bmp"));
    // The sum x + y runs from 0 to 1790, so every remainder of 248 occurs and the greys span
    // exactly 3 to 250, the minimum and maximum expected below.
    QVERIFY(writeGreyBmp(file, 1024, 768, [](int x, int y) { return 3 + (x + y) % 248; }));
    QVERIFY(app.open(file));

    app.action("mnuImageInformation")->trigger();
    QWidget* info = app.window->registry().window(windows::kInformation);
    QVERIFY(info != nullptr);
    QCOMPARE(info->windowTitle(), QStringLiteral("Information"));
    QCOMPARE(text(info, "lblvalFn"), QStringLiteral("shot1.bmp"));
    QCOMPARE(text(info, "lblvalWidth"), QStringLiteral("1024"));
    QCOMPARE(text(info, "lblvalHeight"), QStringLiteral("768"));
    QCOMPARE(text(info, "lblvalType"), QStringLiteral("Unsigned byte"));
    QCOMPARE(text(info, "lblvalMin"), QStringLiteral("3"));
    QCOMPARE(text(info, "lblvalMax"), QStringLiteral("250"));
    QCOMPARE(text(info, "lblWidthPixels"), QStringLiteral("pixels"));
    QVERIFY(app.action("mnuImageInformation")->isChecked());

    // Choosing it again closes it and opens it afresh.
    app.action("mnuImageInformation")->trigger();
    QWidget* again = app.window->registry().window(windows::kInformation);
    // The old pointer is only compared, not used, since its window may already be deleted.
    QVERIFY(again != nullptr && again != info);
    QVERIFY(app.action("mnuImageInformation")->isChecked());

    // Its close button (or close box) removes the check mark.
    again->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    QVERIFY(!app.window->registry().isOpen(windows::kInformation));
    QVERIFY(!app.action("mnuImageInformation")->isChecked());
    app.action("mnuImageInformation")->trigger();
    // Closes the widget itself, as the close box does, without going through the button.
    app.window->registry().window(windows::kInformation)->close();
    QVERIFY(!app.action("mnuImageInformation")->isChecked());

    // Escape closes it as well, and the window goes away.
    app.action("mnuImageInformation")->trigger();
    // A QPointer becomes null when its object is deleted, which makes the deletion itself
    // testable.
    QPointer<QWidget> escaped = app.window->registry().window(windows::kInformation);
    QTest::keyClick(escaped.data(), Qt::Key_Escape);
    QVERIFY(!app.window->registry().isOpen(windows::kInformation));
    QVERIFY(!app.action("mnuImageInformation")->isChecked());
    // Retried while events are processed, because the deletion may come only after the key event
    // has returned.
    QTRY_VERIFY(escaped.isNull());
}

// Unlike the Information window, choosing About a second time must keep the window that is open.
void InfoAboutTest::aboutShowsTheCaptionAndIsOnlyBroughtForward() {
    TestApp app;
    app.action("mnuHelpAbout")->trigger();
    QWidget* about = app.window->registry().window(windows::kAbout);
    QVERIFY(about != nullptr);
    QCOMPARE(about->windowTitle(), QStringLiteral("About"));
    // The caption includes the version number, so this text has to change with it.
    QCOMPARE(text(about, "lbl4"), QStringLiteral("QuorvixLite 2.0.25"));
    for (const char* name : {"lbl1", "lbl2", "lbl3", "lbl5", "lbl6"}) QVERIFY2(!text(about, name).isEmpty(), name);
    app.action("mnuHelpAbout")->trigger();
    // The same pointer shows that no second window was made.
    QCOMPARE(app.window->registry().window(windows::kAbout), about);
    about->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    QVERIFY(!app.window->registry().isOpen(windows::kAbout));
}

// Supplies a main() that creates the application object and runs the slots. The moc file is
// included after it because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(InfoAboutTest)
#include "InfoAboutTest.moc"
