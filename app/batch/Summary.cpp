// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Summary.h"

#include <string_view>
#include <vector>

#include "AtomicFile.h"
#include "LineIntervals.h"

namespace quorvix {
namespace {

// Builds the summary's CSV text: the header and each row are gathered as a list of field views,
// and one helper quotes them, puts commas between them and ends the line with CR LF. The header
// and the rows list their columns separately, so a column added or moved in one must be changed in
// the other. The whole text is put together in memory before it is written to the file in one
// call.
std::string joinLine(const std::vector<std::string_view>& fields) {
    std::string line;
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) line += ',';
        line += summaryField(field);
        first = false;
    }
    line += "\r\n";
    return line;
}

}  // namespace

// A quote inside is doubled and the field wrapped in quotes: a"b,c becomes "a""b,c". Text without
// special characters passes unchanged.
std::string summaryField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string summaryHeaderLine(bool withMasters, bool withGeometry, const std::vector<std::string>& lineNames) {
    std::vector<std::string_view> fields = {"File", "Width", "Height", "Data Type", "Minimum", "Maximum",
                                            "RoI 1 Min X", "RoI 1 Min Y", "RoI 1 Max X", "RoI 1 Max Y", "Operation",
                                            "Centroid X", "Centroid Y", "Centroid Wavelength", "Area (Pixels)",
                                            "saturated_pixels"};
    // Owns the generated names that fields only views. It must be filled completely before the
    // views are taken, as growing it moves the strings.
    std::vector<std::string> lineFields;
    for (const std::string& name : lineNames)
        for (std::string& field : spectra::lineFieldNames(name)) lineFields.push_back(std::move(field));
    fields.insert(fields.end(), lineFields.begin(), lineFields.end());
    if (withMasters) fields.push_back("Masters");
    if (withGeometry) fields.push_back("Geometry");
    return joinLine(fields);
}

std::string summaryLine(const SummaryRow& r, bool withGeometry) {
    std::vector<std::string_view> fields = {r.file, r.width, r.height, r.dataType, r.minimum, r.maximum,
                                            r.roi1MinX, r.roi1MinY, r.roi1MaxX, r.roi1MaxY, r.operation,
                                            r.centroidX, r.centroidY, r.centroidWavelength, r.area,
                                            r.saturatedPixels};
    fields.insert(fields.end(), r.lineFields.begin(), r.lineFields.end());
    // The column follows the row's own value, so rows must carry masters exactly when the header
    // was built with withMasters.
    if (r.masters) fields.push_back(*r.masters);
    // A row without geometry still gets an empty field, which keeps its column count equal to the
    // header's.
    if (withGeometry) fields.push_back(r.geometry ? std::string_view(*r.geometry) : std::string_view());
    return joinLine(fields);
}

std::string summaryText(const std::vector<SummaryRow>& rows, bool withMasters, bool withGeometry,
                        const std::vector<std::string>& lineNames) {
    std::string content = summaryHeaderLine(withMasters, withGeometry, lineNames);
    for (const SummaryRow& row : rows) content += summaryLine(row, withGeometry);
    return content;
}

bool writeSummaryFile(const std::string& path, const std::vector<SummaryRow>& rows, bool withMasters,
                      bool withGeometry, const std::vector<std::string>& lineNames) {
    return writeFileAtomically(path, summaryText(rows, withMasters, withGeometry, lineNames));
}

}  // namespace quorvix
