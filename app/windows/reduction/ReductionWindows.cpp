// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ReductionWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cstdio>
#include <memory>

#include "DialogControls.h"
#include "ImagePath.h"
#include "ProgramInfo.h"
#include "ReduceRun.h"
#include "UiServices.h"

namespace quorvix {
namespace {

namespace r = reduction;

// Two modeless dialogs gather frame paths and settings into a ReduceOptions, which
// runReduceShowing passes to runReduce. Both build their frame list and method box with the same
// helpers, and a button click reads those widgets back, asks for an output name and starts the
// run. Only a successful run hands its file on: ReductionWindow makes it the role's master in the
// shared ProgramMasters, while StackWindow closes itself and gives the path to its openStack
// callback. ReductionWindow changes that ProgramMasters, and StackWindow only reads it.
constexpr std::string_view kFitsFilter = "FITS Files (*.fits)|*.fits|All files (*.*)|*.*";
// Runs parallel to kRoleCaptions and to the window's values_ labels, so one index means the same
// role in all three. buildMaster also indexes the captions by the enumerator's own value, so the
// order here has to follow MasterRole.
constexpr r::MasterRole kRoles[] = {r::MasterRole::Bias, r::MasterRole::Dark, r::MasterRole::Flat};
constexpr const char* kRoleCaptions[] = {"Bias", "Dark", "Flat"};

// Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
// of them. The object name is what findChild looks a button up by.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Each item carries its enumerator as data, so chosenMethod depends on neither the captions nor
// their order. The preset has to be one of the methods listed, because findData gives -1 for any
// other and the box would start with nothing selected.
QComboBox* methodBox(QWidget* parent, r::CombineMethod preset) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cboMethod"));
    for (const r::CombineMethod m : {r::CombineMethod::Mean, r::CombineMethod::Median, r::CombineMethod::SigmaClip})
        box->addItem(QString::fromUtf8(r::combineMethodName(m)), static_cast<int>(m));
    box->setCurrentIndex(box->findData(static_cast<int>(preset)));
    return box;
}

// The frame list with its Add and Remove All buttons, in a group.
QGroupBox* frameList(QWidget* parent, const QString& caption, QListWidget*& list, UiServices& services) {
    // The caller's pointer is filled in through the reference parameter, so it is usable as soon
    // as this returns. The group owns the widgets, and services is held by reference in the Add
    // handler, so it must outlive the group.
    auto* group = new QGroupBox(caption, parent);
    auto* layout = new QGridLayout(group);
    list = new QListWidget(group);
    list->setObjectName(QStringLiteral("lstFrames"));
    list->setFixedHeight(120);
    QPushButton* add = button(group, QStringLiteral("cmdAddFrame"), QStringLiteral("&Add Frame..."));
    QPushButton* clear = button(group, QStringLiteral("cmdRemoveFrames"), QStringLiteral("&Remove All"));
    layout->addWidget(list, 0, 0, 3, 1);
    layout->addWidget(add, 0, 1);
    layout->addWidget(clear, 1, 1);
    // The empty third row takes the spare height, which keeps both buttons at the top beside the
    // list spanning rows 0 to 2.
    layout->setRowStretch(2, 1);
    QListWidget* l = list;
    // A cancelled file dialog gives no value and adds nothing. A file picked twice is listed
    // twice.
    QObject::connect(add, &QPushButton::clicked, group, [l, &services, group] {
        if (auto file = services.openFileName(group, QStringLiteral("*.*"), dialogFilter(kOpenImageFilter)))
            l->addItem(*file);
    });
    QObject::connect(clear, &QPushButton::clicked, l, &QListWidget::clear);
    return group;
}

// Keeps the order shown in the list, which matters for stacking because the frames are aligned to
// the first. An empty list gives an empty vector.
std::vector<std::string> listedFiles(const QListWidget* list) {
    std::vector<std::string> files;
    for (int i = 0; i < list->count(); ++i) files.push_back(list->item(i)->text().toStdString());
    return files;
}

// quorvix-reduce's run with its messages in message boxes and its report dropped.
bool runReduceShowing(const ReduceOptions& options, UiServices& services) {
    ServicesErrorSink sink(services);
    // The unique_ptr closes the stream on every way out. If the stream can't be opened, the run is
    // not started and the result is false, the same as for a failed run.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> report(std::fopen("/dev/null", "w"), &std::fclose);
    if (!report) return false;
    // runReduce signals success with 0, turned here into true.
    return runReduce(options, report.get(), &sink) == 0;
}

// The counterpart of methodBox: reads the enumerator back from the selected item's data.
r::CombineMethod chosenMethod(const QComboBox* box) { return static_cast<r::CombineMethod>(box->currentData().toInt()); }

}  // namespace

// Keeps references to masters, session and services, so all three must outlive the window. Each
// role gets one row with a label and three buttons, and showMasters fills the labels at the end,
// once they all exist.
ReductionWindow::ReductionWindow(r::ProgramMasters& masters, Session& session, UiServices& services, QWidget* parent)
    : QDialog(parent), masters_(masters), session_(session), services_(services) {
    setObjectName(QStringLiteral("frmImageReductionFramesfrm"));
    setWindowTitle(QStringLiteral("Reduction Frames"));
    setModal(false);
    setWindowFlags(kFixedDialogFlags);

    auto* layout = new QGridLayout(this);
    auto* mastersBox = new QGroupBox(QStringLiteral("Masters"), this);
    auto* grid = new QGridLayout(mastersBox);
    for (int i = 0; i < 3; ++i) {
        const QString role = QString::fromUtf8(kRoleCaptions[i]);
        grid->addWidget(new QLabel(role + QStringLiteral(":"), mastersBox), i, 0);
        values_[i] = new QLabel(mastersBox);
        // The caption becomes part of the object names, so the first row gives lblvalBias,
        // cmdChooseBias, cmdBuildBias and cmdClearBias. Changing a caption changes the names that
        // widgets are looked up by.
        values_[i]->setObjectName(QStringLiteral("lblval") + role);
        values_[i]->setMinimumWidth(360);
        values_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(values_[i], i, 1);
        QPushButton* choose = button(mastersBox, QStringLiteral("cmdChoose") + role, QStringLiteral("Choose..."));
        QPushButton* build = button(mastersBox, QStringLiteral("cmdBuild") + role, QStringLiteral("Build..."));
        QPushButton* clear = button(mastersBox, QStringLiteral("cmdClear") + role, QStringLiteral("Clear"));
        grid->addWidget(choose, i, 2);
        grid->addWidget(build, i, 3);
        grid->addWidget(clear, i, 4);
        // The handlers run long after the loop has ended, so each captures its own copy of the
        // role instead of the loop index.
        const r::MasterRole which = kRoles[i];
        connect(choose, &QPushButton::clicked, this, [this, which] { chooseMaster(which); });
        connect(build, &QPushButton::clicked, this, [this, which] { buildMaster(which); });
        connect(clear, &QPushButton::clicked, this, [this, which] {
            masters_.clear(which);
            showMasters();
        });
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(mastersBox, 0, 0, 1, 2);

    layout->addWidget(frameList(this, QStringLiteral("Frames to build a master from"), frames_, services_), 1, 0, 1, 2);
    auto* methodRow = new QHBoxLayout;
    methodRow->addWidget(new QLabel(QStringLiteral("Combine by:"), this));
    method_ = methodBox(this, r::CombineMethod::Median);
    methodRow->addWidget(method_);
    methodRow->addStretch(1);
    layout->addLayout(methodRow, 2, 0, 1, 2);

    apply_ = new QCheckBox(QStringLiteral("Apply when opening"), this);
    apply_->setObjectName(QStringLiteral("chkApplyWhenOpening"));
    apply_->setChecked(masters_.applyWhenOpening);
    // Writes straight to the shared masters, so a change counts from the next reader on without
    // any confirming button. The box was set before this connection, so its initial state does not
    // run the handler.
    connect(apply_, &QCheckBox::toggled, this, [this](bool on) { masters_.applyWhenOpening = on; });
    layout->addWidget(apply_, 3, 0);
    QPushButton* close = button(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(close, 3, 1, Qt::AlignRight);
    // Ties the dialog to its size hint, so it resizes by itself when a label gains or loses its
    // file name line.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    showMasters();
}

// Reads everything back from masters_, so it has to be called after each change to a master. A
// chosen file gives two lines, its name and then its description; without one the description
// stands alone.
void ReductionWindow::showMasters() {
    for (int i = 0; i < 3; ++i) {
        const auto& file = masters_.file(kRoles[i]);
        QString text = QString::fromStdString(masters_.description(kRoles[i]));
        if (file) text = QString::fromStdString(splitImagePath(*file).fileName) + QStringLiteral("\n") + text;
        values_[i]->setText(text);
        // The label shows only the file name, so the full path goes in the tooltip. The empty
        // string removes the tooltip of a master that has been cleared.
        values_[i]->setToolTip(file ? QString::fromStdString(*file) : QString());
    }
}

// Cancelling leaves the role's master as it was. After a choice the labels come from masters_ and
// not from the picked path, so they show what it really holds.
void ReductionWindow::chooseMaster(r::MasterRole role) {
    const auto file = services_.openFileName(this, QStringLiteral("*.*"), dialogFilter(kOpenImageFilter));
    if (!file) return;
    masters_.choose(session_, role, file->toStdString());
    showMasters();
}

// Builds one master from the listed frames and then selects it for its role. The masters already
// chosen feed the run whether or not "Apply when opening" is checked.
void ReductionWindow::buildMaster(r::MasterRole role) {
    ReduceOptions options;
    options.step = ReduceStep::Master;
    options.master = role == r::MasterRole::Bias ? MasterKind::Bias : role == r::MasterRole::Dark ? MasterKind::Dark : MasterKind::Flat;
    options.method = chosenMethod(method_);
    options.files = listedFiles(frames_);
    // A dark is made free of the bias, a flat of the bias and the dark.
    if (role != r::MasterRole::Bias) options.bias = masters_.file(r::MasterRole::Bias);
    if (role == r::MasterRole::Flat) options.dark = masters_.file(r::MasterRole::Dark);
    // For a dark this suggests MasterDark.fits.
    const QString preset = QStringLiteral("Master") + QString::fromUtf8(kRoleCaptions[static_cast<int>(role)]) +
                           QStringLiteral(".fits");
    const auto output = services_.saveFileName(this, preset, dialogFilter(kFitsFilter));
    if (!output) return;
    options.output = output->toStdString();
    // The role's master is replaced only after a successful run, so a failure keeps the earlier
    // one.
    if (runReduceShowing(options, services_)) masters_.choose(session_, role, options.output);
    showMasters();
}

// Holds masters and services by reference, so both must outlive the window, while the callback is
// moved in and owned.
StackWindow::StackWindow(const r::ProgramMasters& masters, UiServices& services,
                         std::function<bool(const std::string&)> openStack, QWidget* parent)
    : QDialog(parent), masters_(masters), services_(services), openStack_(std::move(openStack)) {
    setObjectName(QStringLiteral("frmImageStackImagesfrm"));
    setWindowTitle(QStringLiteral("Stack Images"));
    setModal(false);
    setWindowFlags(kFixedDialogFlags);

    auto* layout = new QGridLayout(this);
    layout->addWidget(frameList(this, QStringLiteral("Frames to stack (aligned to the first)"), frames_, services_), 0, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("Combine by:"), this), 1, 0);
    method_ = methodBox(this, r::CombineMethod::SigmaClip);
    layout->addWidget(method_, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Align:"), this), 2, 0);
    align_ = new QComboBox(this);
    align_->setObjectName(QStringLiteral("cboAlign"));
    align_->addItem(QStringLiteral("none"), static_cast<int>(r::AlignAxes::None));
    align_->addItem(QStringLiteral("y"), static_cast<int>(r::AlignAxes::Y));
    align_->addItem(QStringLiteral("xy"), static_cast<int>(r::AlignAxes::XY));
    // Index 1 is "y", the alignment preselected. stack() reads the item's data, so reordering the
    // items affects only this line.
    align_->setCurrentIndex(1);
    layout->addWidget(align_, 2, 1);
    auto* note = new QLabel(this);
    note->setObjectName(QStringLiteral("lblMasters"));
    note->setText(masters_.applying() ? QStringLiteral("The frames are calibrated by the masters first.")
                                      : QStringLiteral("The frames are stacked as they are."));
    layout->addWidget(note, 3, 0, 1, 4);
    QPushButton* go = button(this, QStringLiteral("cmdStack"), QStringLiteral("&Stack..."));
    QPushButton* close = button(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    connect(go, &QPushButton::clicked, this, &StackWindow::stack);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(go, 4, 2);
    layout->addWidget(close, 4, 3);
    layout->setColumnStretch(1, 1);
    // frames_ is set by the frameList call above, so this can't move ahead of it.
    frames_->setMinimumWidth(380);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Collects the settings, asks for the output and runs the stack. Cancelling or a failed run
// returns early with the window still open and its list intact, so the user can try again.
void StackWindow::stack() {
    ReduceOptions options;
    options.step = ReduceStep::Stack;
    options.method = chosenMethod(method_);
    options.align = static_cast<r::AlignAxes>(align_->currentData().toInt());
    options.files = listedFiles(frames_);
    // When the masters are not applied, bias, dark, flat and dark scale keep the defaults of
    // ReduceOptions.
    if (masters_.applying()) {
        const r::MasterFiles files = masters_.files();
        options.bias = files.bias;
        options.dark = files.dark;
        options.flat = files.flat;
        options.darkScale = masters_.darkScale;
    }
    const auto output = services_.saveFileName(this, QStringLiteral("Stack.fits"), dialogFilter(kFitsFilter));
    if (!output) return;
    options.output = output->toStdString();
    if (!runReduceShowing(options, services_)) return;
    const std::string written = options.output;
    close();  // the open closes the image windows; this one goes first
    // The callback is a member, so the window object must still exist after close() returns.
    openStack_(written);
}

}  // namespace quorvix
