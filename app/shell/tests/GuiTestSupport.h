// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// What the window tests share: dialog and message services that answer from a script,
// a private TMP / AppData / current folder per test, a main window built on them, and
// small helpers to find controls and write pictures.
#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "MainWindow.h"
#include "Session.h"
#include "UiServices.h"

namespace quorvix::testing {

class FakeServices : public UiServices {
public:
    void showError(const QString& text) override { errors << text; }
    void showNote(const QString& text) override { notes << text; }
    bool askYesNo(const QString& text) override;
    bool openDocument(const QString& path) override {
        documents << path;
        return documentOpens;
    }
    bool printDialog(QWidget*, QPrinter& printer) override;

    QStringList errors;
    QStringList notes;
    // Questions asked and the answers given, first in first out; nothing left means No.
    QStringList questions;
    std::deque<bool> yesNoAnswers;
    // Documents shown in the desktop's viewer, and whether the viewer starts.
    QStringList documents;
    bool documentOpens = true;
    // Answers of the folder dialog, as the file dialogs'; the captions it was shown with.
    std::deque<std::optional<QString>> folderAnswers;
    QStringList folderCaptions, folderFolders;
    // Answers of the file dialogs, first in first out; nothing left means cancel.
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    // What each dialog was started with; a folder is empty for the current folder.
    QStringList openPresets, openFilters, openFolders, savePresets, saveFilters, saveFolders;

    // The print dialog: cancelled unless pdfPath is set; the printer then writes that
    // PDF file, with the orientation and copies below when given.
    QString pdfPath;
    std::optional<QPageLayout::Orientation> chosenOrientation;
    std::optional<int> chosenCopies;
    QList<QPageLayout::Orientation> offeredOrientations;
    QList<int> offeredCopies;

protected:
    std::optional<QString> runOpenDialog(QWidget*, const QString& folder, const QString& presetName,
                                         const QString& filter) override;
    std::optional<QString> runSaveDialog(QWidget*, const QString& folder, const QString& presetName,
                                         const QString& filter) override;
    std::optional<QString> runFolderDialog(QWidget*, const QString& folder, const QString& caption) override;
};

// Points TMP, AppData and the current folder at a fresh temporary folder for the
// lifetime of the object, and restores them afterwards.
class TestFolders {
public:
    // withAppData false: AppData is unset and XDG_CONFIG_HOME points into the folder.
    explicit TestFolders(bool withAppData = true);
    ~TestFolders();
    TestFolders(const TestFolders&) = delete;
    TestFolders& operator=(const TestFolders&) = delete;

    QString path(const QString& relative = {}) const;
    QString tempFolder() const { return path(QStringLiteral("tmp")); }
    QString settingsFolder() const;  // <AppData or config>/Drovanik/Quorvix
    QString initialValuesFile() const { return settingsFolder() + QStringLiteral("/InitialValues.txt"); }

private:
    QTemporaryDir dir_;
    QString previousCurrent_;
    bool withAppData_;
};

// A session, the scripted services and the main window, shown and exposed.
struct TestApp {
    explicit TestApp(bool withAppData = true, const std::function<void(TestFolders&)>& beforeStart = {});
    ~TestApp();

    QAction* action(const char* name) const;
    QLabel* label(const char* name) const;
    template <typename T>
    T* child(const char* name) const {
        return window->findChild<T*>(QString::fromUtf8(name));
    }
    // Opens a picture through File > Open (bmp2zvq).
    bool open(const QString& file);
    // Shuts the program down and starts it afresh in the same folders, with the same
    // services (their records, and the last folder used, are kept).
    void restart();

    std::unique_ptr<TestFolders> folders;
    FakeServices services;
    std::unique_ptr<ServicesErrorSink> sink;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

// A 24-bit BMP whose grey level at (x, y), y = 0 the top row, is grey(x, y).
bool writeGreyBmp(const QString& path, int width, int height, const std::function<int(int x, int y)>& grey);

}  // namespace quorvix::testing
