// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The services through which every window talks to the user outside its own controls:
// the error, note and question message boxes, the open, save and folder dialogs, the
// print dialog and the desktop's viewer of documents. Tests replace them; everything
// else in the windows is real.
#include <QString>

#include <functional>
#include <optional>
#include <string_view>

#include "ErrorSink.h"
#include "InstalledFiles.h"
#include "PrintLayout.h"

class QPrinter;
class QWidget;

namespace quorvix {

class UiServices {
public:
    virtual ~UiServices() = default;

    // An error message: stop icon, one OK button, title "QuorvixLite".
    virtual void showError(const QString& text) = 0;
    // A note that is no error: information icon, one OK button, title "QuorvixLite".
    virtual void showNote(const QString& text) = 0;
    // A question: question icon, Yes and No buttons (No is the default), title
    // "QuorvixLite". True for Yes. The base class answers No.
    virtual bool askYesNo(const QString& text);

    // Shows the file at path in the desktop's viewer for its type; false when none
    // could be started. The base class starts nothing.
    virtual bool openDocument(const QString& path);

    // The chosen file, or nothing when the user cancelled. presetName is the name the
    // dialog starts with ("*.*" to start without a name); filter is in the dialog's own
    // notation ("Bitmap Files (*.bmp);;All files (*.*)"). The dialog starts in
    // dialogFolder(); the folder of a chosen file becomes the last folder used.
    std::optional<QString> openFileName(QWidget* parent, const QString& presetName, const QString& filter);
    std::optional<QString> saveFileName(QWidget* parent, const QString& presetName, const QString& filter);

    // The chosen folder, or nothing when the user cancelled; started and remembered
    // like the file dialogs.
    std::optional<QString> existingFolder(QWidget* parent, const QString& caption);

    // The folder the file dialogs start in: the open image's folder, else the last
    // folder used, else the installed samples, else empty (the current folder).
    QString dialogFolder() const;
    // Makes the folder of path the last folder used (also for an image opened without
    // a dialog).
    void rememberFolderOf(const QString& path);
    // Set by the main window: the folder of the open image, empty while none is open.
    std::function<QString()> imageFolder;

    // Shows the print dialog for a printer that already carries the offered orientation
    // and copies. True when the user chose to print; the printer then carries the
    // choice.
    virtual bool printDialog(QWidget* parent, QPrinter& printer) = 0;

    // Orientation and copies shared by every print command of the run.
    PrintSettings printSettings;

    // Where the installation keeps the logo, the samples and the user guide: set by the
    // program from its own folder; empty (nothing installed) unless set.
    InstalledFolders installed;

protected:
    // The dialogs themselves, started in folder (empty: the current folder).
    virtual std::optional<QString> runOpenDialog(QWidget* parent, const QString& folder, const QString& presetName,
                                                 const QString& filter) = 0;
    virtual std::optional<QString> runSaveDialog(QWidget* parent, const QString& folder, const QString& presetName,
                                                 const QString& filter) = 0;
    // The base class answers as a cancelled dialog.
    virtual std::optional<QString> runFolderDialog(QWidget* parent, const QString& folder, const QString& caption);

private:
    QString lastFolder_;
};

// The real dialogs.
class QtUiServices : public UiServices {
public:
    void showError(const QString& text) override;
    void showNote(const QString& text) override;
    bool askYesNo(const QString& text) override;
    bool openDocument(const QString& path) override;
    bool printDialog(QWidget* parent, QPrinter& printer) override;

protected:
    std::optional<QString> runOpenDialog(QWidget* parent, const QString& folder, const QString& presetName,
                                         const QString& filter) override;
    std::optional<QString> runSaveDialog(QWidget* parent, const QString& folder, const QString& presetName,
                                         const QString& filter) override;
    std::optional<QString> runFolderDialog(QWidget* parent, const QString& folder, const QString& caption) override;
};

// The engine's messages shown through the services.
class ServicesErrorSink : public ErrorSink {
public:
    explicit ServicesErrorSink(UiServices& services) : services_(services) {}
    void showError(std::string_view text) override;

private:
    UiServices& services_;
};

// "Bitmap Files (*.bmp)|*.bmp|All files (*.*)|*.*" -> "Bitmap Files (*.bmp);;All files (*.*)".
QString dialogFilter(std::string_view pipeSeparatedFilter);

// Offers the stored orientation and copies in the print dialog and stores the user's
// choice back. False when the user cancelled (nothing is to be printed).
bool choosePrinter(UiServices& services, QWidget* parent, QPrinter& printer);

}  // namespace quorvix
