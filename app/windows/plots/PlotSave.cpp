// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "PlotSave.h"

#include <QString>

#include "UiServices.h"

namespace quorvix {

// Proposes a file name from the session and the kind of plot, then passes the same pair to the
// export, so name and values belong together.
void saveValuesAs(Session& session, UiServices& services, QWidget* parent, ValuesPlot plot) {
    const auto chosen = services.saveFileName(parent, QString::fromStdString(proposedValuesFileName(session, plot)),
                                              dialogFilter(kValuesFileFilter));
    if (!chosen) return;
    saveValues(session, plot, chosen->toStdString());
}

}  // namespace quorvix
