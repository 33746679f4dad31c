// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// One image of a batch: the Open command's steps, the analysis settings, the three value
// files, the centroid and area, and optionally the ROI image.
#include <optional>
#include <string>
#include <vector>

#include "BatchOptions.h"
#include "OutputNames.h"
#include "Session.h"

namespace quorvix {

// One line of the summary file, every field already as text.
struct SummaryRow {
    std::string file;
    std::string width;
    std::string height;
    std::string dataType;
    std::string minimum;
    std::string maximum;
    std::string roi1MinX, roi1MinY, roi1MaxX, roi1MaxY;
    std::string operation;
    std::string centroidX;
    std::string centroidY;
    std::string centroidWavelength;
    std::string area;
    std::string saturatedPixels;  // in RoI 1; empty when the image has no saturation level
    std::optional<std::string> masters;  // the masters applied ("bias+dark+flat"), when any were given
    std::optional<std::string> geometry;  // the SpecGeom.txt parts applied ("tilt+slant"), when any were
    std::vector<std::string> lineFields;  // the --lines measurements, lineFieldTexts per interval
};

// "RoI 1" when RoI 2 takes no part, otherwise "RoI 1 - RoI 2" or "RoI 1 + RoI 2" (the
// captions of the coordinates dialog's operation options).
std::string operationText(const RoiState& roi);

// The summary line for the current state after the analyses. The centroid texts are the
// centroid window's ("###0.00", the wavelength "###0.0", the area "#######0"); the
// wavelength is that of the centroid's column whenever a calibration was read, whatever
// the X units, and empty without one.
SummaryRow summaryRowFor(Session& session, const std::string& file);

// Opens image number `image` of the options (bmp2zvq, calibration, post-load reset,
// initial display thresholds), applies the analysis settings file, chooses the X units
// and, when the ROI image's minimum differs from its maximum, writes the three value
// files (and the spectrum FITS), computes the centroid, measures the line intervals and
// saves the ROI image as asked; written receives each
// file as it is (about to be) written. Every problem has been shown through the
// session's error sink. Returns the summary line when the analyses ran (a value file or
// the ROI image that could not be written does not take it away), nothing when the
// image was skipped. With masters, the image is first calibrated by them (through a
// FITS file in the temporary folder, opened as any image) and keeps its own names.
// claimOnly: stops after claiming the output stem (for a shard that must know whether
// an earlier image outside its block holds it), writing nothing and returning nothing.
std::optional<SummaryRow> analyseImage(Session& session, const BatchOptions& options, std::size_t image,
                                       OutputRegistry& outputs, std::vector<std::string>& written,
                                       const reduction::LoadedMasters* masters = nullptr, bool claimOnly = false);

// Whether any of the images has a SpecGeom.txt beside it that the run applies: the
// summary then has a Geometry column (the same answer in every shard of a list).
bool anyGeometryBeside(const BatchOptions& options);

// Nothing reads the image or its ROI image once the image's files are written: the
// image's array goes back to the image store as the storage the next open reads into,
// and the ROI image keeps its own (a smaller one of a region) for the next image, or
// hands it over when it is the larger. The image store then holds no pixels. A run so
// holds one pixel block per job (and one of the ROI image when that is a copy), and
// the next image's open writes into pages already in use.
void recyclePixelBlocks(Session& session);

}  // namespace quorvix
