// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// frmAnalysisCentroidandAreaMeasurementfrm: the centroid of RoI 1 (column, row and, in
// wavelength units, its wavelength) and the area in pixels. Computed when the window
// loads, from what is out of date only; refreshed by being closed and loaded again.
#include <QDialog>

#include "Session.h"

namespace quorvix {

class CentroidWindow : public QDialog {
    Q_OBJECT

public:
    explicit CentroidWindow(Session& session, QWidget* parent = nullptr);
};

}  // namespace quorvix
