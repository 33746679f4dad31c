// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// frmAnalysisGeometryCorrectionfrm: measures the geometry of the instrument on the open
// image, as it was opened (before any SpecGeom.txt correction): the trace of a star or
// continuum in RoI 1 (tilt, straight or curved) or the lamp lines in RoI 1 (slant and
// smile, with the tilt of the SpecGeom.txt beside the image taken out first). Shows the
// measured points with the fitted curve, their residuals, and a preview of the image
// corrected by the whole new geometry; "Write SpecGeom.txt" puts the file beside the
// image and the open image is shown corrected at once.
#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

#include "Geometry.h"
#include "GeometryView.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace quorvix {

struct Session;

struct GeometryWindowLinks {
    std::function<std::vector<float>()> pixelsAsOpened;
    // Called (from the event loop) after SpecGeom.txt was written.
    std::function<void()> written;
};

class GeometryWindow : public QDialog {
    Q_OBJECT

public:
    GeometryWindow(Session& session, GeometryWindowLinks links, QWidget* parent = nullptr);

    const std::optional<geometry::PartMeasurement>& measurement() const { return measurement_; }

private:
    // The preview of the corrected image, in pixels.
    static constexpr int kPreviewWidth = 420, kPreviewHeight = 200;

    // Creates the controls and lays them out (GeometryWindowLayout.cpp).
    void buildControls();
    void measure();
    void write();
    void showResult();

    Session& session_;
    GeometryWindowLinks links_;
    std::optional<geometry::PartMeasurement> measurement_;
    geometry::FitPlot plot_;

    QRadioButton* traceChoice_ = nullptr;
    QRadioButton* linesChoice_ = nullptr;
    QCheckBox* curvedCheck_ = nullptr;
    QLabel* regionLabel_ = nullptr;
    QLabel* resultText_ = nullptr;
    QLabel* statusLine_ = nullptr;
    QPushButton* measureButton_ = nullptr;
    QPushButton* writeButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QWidget* fitPlot_ = nullptr;
    QLabel* previewPicture_ = nullptr;
};

}  // namespace quorvix
