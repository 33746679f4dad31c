// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ValuesCsv.h"

#include "AtomicFile.h"
#include "AxisPlan.h"
#include "PlotsMessages.h"
#include "NumberFormat.h"
#include "Wavelengths.h"

namespace quorvix {

namespace {

// Builds the text of one plot from the projections, limits and histogram held in the session, and
// writes it to disk. saveValues settles the name first, then has valuesCsvText build the whole
// content in memory, and only then opens the file, so a refused name touches no file. Projection
// rows follow the range the plot shows, while the histogram writes its bins in full.
template <std::size_t N>
bool validRange(std::int32_t first, std::int32_t last) {
    // With first at least 1 and last not below it, last is positive by the time it is cast, so the
    // cast keeps its value.
    return first >= 1 && first <= last && static_cast<std::size_t>(last) <= N;
}

void appendRow(std::string& out, const std::string& first, const std::string& second) {
    out += first;
    out += ',';
    out += second;
    out += "\r\n";
}

template <std::size_t N>
void projectionRows(std::string& out, const Projection<N>& p, const ProjectionLimits& limits, std::int32_t first,
                    std::int32_t last, const Calibration* wavelengths) {
    // An invalid range gives no rows at all rather than a clipped part of them.
    if (!validRange<N>(first, last)) return;
    for (std::int32_t k = first; k <= last; ++k) {
        // Elements are stored at their 1-based number, so k indexes mean and sum directly;
        // wavelengthOfColumn takes the same k and subtracts 1 itself.
        const auto i = static_cast<std::size_t>(k);
        const double value = limits.scaleIsMean ? p.mean[i] : p.sum[i];
        appendRow(out, wavelengths ? csvSingleText(wavelengthOfColumn(*wavelengths, k)) : csvIntegerText(k),
                  csvDoubleText(value));
    }
}

}  // namespace

std::string csvIntegerText(std::int64_t value) { return std::to_string(value); }

std::string proposedValuesFileName(const Session& session, ValuesPlot plot) {
    const char* suffix = plot == ValuesPlot::Spectrum  ? "-XAxisProjection"
                         : plot == ValuesPlot::Profile ? "-YAxisProjection"
                                                       : "-Histogram";
    return session.names.folder + session.names.baseName + suffix;
}

std::string valuesCsvText(const Session& session, ValuesPlot plot) {
    std::string out;
    const RoiRect& r = session.roi.roi1;
    const AnalysisState& a = session.analysis;
    switch (plot) {
        case ValuesPlot::Spectrum: {
            // The first field follows the X units setting, not what the plot fell back to.
            const bool wavelength = session.roi.xUnitsWavelength && session.calibration.available;
            // A zoom kept in the limits narrows the export too: with columns 3 to 7 shown, five
            // rows are written.
            const ElementRange shown = shownRange(a.xLimits, r.minX, r.maxX);
            projectionRows(out, session.xProjection, a.xLimits, shown.first, shown.last,
                           wavelength ? &session.calibration : nullptr);
            break;
        }
        case ValuesPlot::Profile: {
            const ElementRange shown = shownRange(a.yLimits, r.minY, r.maxY);
            projectionRows(out, session.yProjection, a.yLimits, shown.first, shown.last, nullptr);
            break;
        }
        case ValuesPlot::Histogram:
            // Bins count from 0, unlike columns and rows. The first field is the bin number, not
            // an intensity, and the second is the plain count even when the window shows the log
            // scale.
            for (std::size_t k = 0; k < session.roiHistogram.counts.size(); ++k)
                appendRow(out, csvIntegerText(static_cast<std::int64_t>(k)),
                          csvIntegerText(session.roiHistogram.counts[k]));
            break;
    }
    return out;
}

SaveValuesResult saveValues(Session& session, ValuesPlot plot, const std::string& chosenPath) {
    const auto path = resolveSaveName(session, chosenPath, kValuesSaveRule);
    if (!path) return SaveValuesResult::Refused;
    const std::string content = valuesCsvText(session, plot);
    // Written beside the final name and renamed over it when complete: a failed write
    // keeps the previous file, and a link planted at the name is replaced.
    AtomicFile file;
    if (!file.open(*path)) {
        session.showError(plots_messages::kCsvInvalidFileHandle);
        return SaveValuesResult::Failed;
    }
    // commit runs only after a complete write, because the condition stops at the first failure.
    if (!file.write(content.data(), content.size()) || !file.commit()) {
        session.showError(plots_messages::kCsvWriteFailed);
        return SaveValuesResult::Failed;
    }
    return SaveValuesResult::Written;
}

}  // namespace quorvix
