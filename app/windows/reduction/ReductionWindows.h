// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Image > Reduction Frames (frmImageReductionFramesfrm): the master bias, dark and flat chosen or
// built from frames, and whether every image opened is calibrated by them.
// Image > Stack Images (frmImageStackImagesfrm): frames combined, aligned or not, into a
// FITS file that is then opened.
#include <QDialog>

#include <functional>
#include <string>

#include "OpenFrame.h"
#include "Session.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;

namespace quorvix {

class UiServices;

class ReductionWindow : public QDialog {
    Q_OBJECT

public:
    ReductionWindow(reduction::ProgramMasters& masters, Session& session, UiServices& services, QWidget* parent = nullptr);

private:
    void chooseMaster(reduction::MasterRole role);
    void buildMaster(reduction::MasterRole role);
    void showMasters();

    reduction::ProgramMasters& masters_;
    Session& session_;
    UiServices& services_;
    QLabel* values_[3] = {};
    QListWidget* frames_ = nullptr;
    QComboBox* method_ = nullptr;
    QCheckBox* apply_ = nullptr;
};

class StackWindow : public QDialog {
    Q_OBJECT

public:
    // openStack opens the written stack in the main window (as it is: its frames were
    // calibrated already when the masters are applied).
    StackWindow(const reduction::ProgramMasters& masters, UiServices& services,
                std::function<bool(const std::string&)> openStack, QWidget* parent = nullptr);

private:
    void stack();

    const reduction::ProgramMasters& masters_;
    UiServices& services_;
    std::function<bool(const std::string&)> openStack_;
    QListWidget* frames_ = nullptr;
    QComboBox* method_ = nullptr;
    QComboBox* align_ = nullptr;
};

}  // namespace quorvix
