// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Save As > Values of the plot windows: the save dialog with the proposed name and the
// CSV filter, then the engine's export of what the window plots.
#include "ValuesCsv.h"

class QWidget;

namespace quorvix {

class UiServices;

// A cancelled dialog writes nothing; a name without an extension is written with
// ".csv" added; another extension and a file that cannot be written are reported by
// the engine.
void saveValuesAs(Session& session, UiServices& services, QWidget* parent, ValuesPlot plot);

}  // namespace quorvix
