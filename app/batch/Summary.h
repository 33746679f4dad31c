// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The summary file of a batch: a header line, then one line per analysed image, fields
// separated by commas, lines ended by CR LF.
#include <string>
#include <string_view>
#include <vector>

#include "ImageAnalysis.h"

namespace quorvix {

// A field as it goes into the file: quoted (with inner quotes doubled) only when it holds
// a comma, a quote, CR or LF, which only a file name can.
std::string summaryField(std::string_view text);

// The measurement columns of the named line intervals follow the fixed ones; with
// masters, a column says which were applied; with geometry, a last column says which
// parts of SpecGeom.txt were (empty for an image without one).
std::string summaryHeaderLine(bool withMasters = false, bool withGeometry = false,
                              const std::vector<std::string>& lineNames = {});
std::string summaryLine(const SummaryRow& row, bool withGeometry = false);

// The file's whole text.
std::string summaryText(const std::vector<SummaryRow>& rows, bool withMasters = false, bool withGeometry = false,
                        const std::vector<std::string>& lineNames = {});

// Creates or replaces path with the header and the rows. False when the file could not
// be written in full; an incomplete file is removed.
bool writeSummaryFile(const std::string& path, const std::vector<SummaryRow>& rows, bool withMasters = false,
                      bool withGeometry = false, const std::vector<std::string>& lineNames = {});

}  // namespace quorvix
