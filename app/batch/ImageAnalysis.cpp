// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ImageAnalysis.h"

#include <unistd.h>

#include <algorithm>

#include "AtomicFile.h"
#include "FitsFrame.h"
#include "GeometryOnOpen.h"
#include "ImagePath.h"
#include "ReadCalibration.h"

#include "AnalysisSettingsFile.h"
#include "BatchMessages.h"
#include "Centroid.h"
#include "InitialValuesFile.h"
// Several subsystems name their message header Messages.h: take the plot engine's.
#include "PlotsMessages.h"
#include "InProcessOpen.h"
#include "PostLoadReset.h"
#include "Projection.h"
#include "RoiChange.h"
#include "RoiImageBuild.h"
#include "RoiSave.h"
#include "SpectrumFits.h"
#include "Saturation.h"
#include "ValuesCsv.h"

namespace quorvix {
namespace {

namespace bm = batch_messages;

// The Open command after the dialog: the open itself (the converter's library decoding
// in this process: the same bytes without a process and a temporary file per image),
// the post-load reset and the initial-values file (read as the program reads it, with its messages). The display
// thresholds and picture are not made: no output of the batch depends on them, and
// their whole-image histogram would cost a pass over every frame.
bool openLikeFileOpen(Session& s, const std::string& path, const BatchOptions& options,
                      const reduction::LoadedMasters* masters, std::optional<std::string>& geometryApplied) {
    // With masters, the same pixels as quorvix-reduce calibrate writes.
    const bool opened = masters ? reduction::openCalibratedImage(s, path, masters->masters, masters->history,
                                                                 options.darkScale, bm::mastersRefused,
                                                                 &convertImageToZvqInMemory, &openImageInProcess)
                                : reduction::openInputImage(s, path, &openImageInProcess);
    if (!opened) return false;
    if (options.saturation) s.saturation.userLevel = options.saturation;
    // Straightened by the instrument's geometry, as the program shows it.
    if (options.geometry)
        if (const auto applied = geometry::applyGeometryBeside(s)) geometryApplied = geometry::transformParts(*applied);
    postLoadReset(s);
    ensureInitialValuesFile(s);
    readInitialValues(s, initialValuesPath(s));
    return true;
}

bool chooseUnits(Session& s, UnitsChoice units) {
    switch (units) {
        case UnitsChoice::Automatic:
            break;  // the calibration read has chosen them
        case UnitsChoice::Pixel:
            s.roi.xUnitsWavelength = false;
            break;
        case UnitsChoice::Wavelength:
            if (!s.calibration.available) {
                s.showError(bm::kNoCalibrationForWavelength);
                return false;
            }
            s.roi.xUnitsWavelength = true;
            break;
    }
    return true;
}

void writeValues(Session& s, ValuesPlot plot, const std::string& folder, std::vector<std::string>& written) {
    const std::string path = valuesCsvPath(s, plot, folder);
    if (saveValues(s, plot, path) == SaveValuesResult::Written) written.push_back(path);
}

// NAME-spectrum.fits beside the value files; the keywords from the image's own FITS
// header where it has them.
void writeSpectrumFits(Session& s, spectra::FitsForm form, const std::string& path, const std::string& folder,
                       const OutputRegistry& outputs, std::vector<std::string>& written) {
    const std::string fitsPath = spectrumFitsPath(s.names, folder);
    if (outputs.isInput(fitsPath)) {
        s.showError(bm::spectrumWouldReplaceInput(fitsPath));
        return;
    }
    spectra::SpectrumMetadata meta;
    if (reduction::isFitsExtension(s.names.extension)) meta = spectra::metadataFromFits(path);
    const spectra::Spectrum spectrum = spectra::spectrumFromSession(s, s.analysis.xLimits.scaleIsMean);
    const spectra::WriteResult result = spectra::writeSpectrumFits(fitsPath, spectrum, meta, {form, false});
    for (const std::string& message : result.messages) s.showError(message);
    if (result.written) written.push_back(fitsPath);
}

// The summary fields of every interval, measured on the spectrum as the analysis shows it.
std::vector<std::string> measureLines(const Session& s, const spectra::LineIntervals& lines) {
    const bool mean = s.analysis.xLimits.scaleIsMean;
    const spectra::Spectrum wavelengths = spectra::spectrumFromSession(s, mean);
    const spectra::Spectrum columns = spectra::spectrumFromSession(s, mean, true);
    std::vector<std::string> fields;
    for (const spectra::LineInterval& line : lines.lines)
        for (std::string& text :
             spectra::lineFieldTexts(spectra::measureInterval(wavelengths, columns, lines.units, line)))
            fields.push_back(std::move(text));
    return fields;
}

std::string centroidWavelengthText(Session& s) {
    if (!s.calibration.available) return {};
    // The centroid window shows the wavelength only in wavelength units; the summary
    // always has it when there is a calibration.
    const bool units = s.roi.xUnitsWavelength;
    s.roi.xUnitsWavelength = true;
    std::string text = centroidTexts(s).wavelength;
    s.roi.xUnitsWavelength = units;
    return text;
}

// The image's array becomes the spare when it is the larger; what is left holds nothing.
template <typename T>
void giveToSpare(PixelVector<T>& image, PixelVector<T>& spare) {
    if (image.capacity() > spare.capacity()) image.swap(spare);
    PixelVector<T>().swap(image);
}

template <typename T>
void handOverIfLarger(PixelVector<T>& roi, PixelVector<T>& spare) {
    if (roi.capacity() > spare.capacity()) roi.swap(spare);
}

}  // namespace

bool anyGeometryBeside(const BatchOptions& options) {
    if (!options.geometry) return false;
    std::vector<std::string> folders;
    for (const std::string& image : options.images) {
        const std::string folder = splitImagePath(image).folder;
        if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
        folders.push_back(folder);
        if (geometry::geometryBeside(folder).transform) return true;
    }
    return false;
}

void recyclePixelBlocks(Session& s) {
    ImageStore& image = s.image;
    s.regionChanged();
    // The image first: the ROI image's block, smaller, then stays with the ROI image.
    giveToSpare(image.intPixels, image.spareIntPixels);
    giveToSpare(image.floatPixels, image.spareFloatPixels);
    handOverIfLarger(s.roiImage.intPixels, image.spareIntPixels);
    handOverIfLarger(s.roiImage.floatPixels, image.spareFloatPixels);
}

std::string operationText(const RoiState& roi) {
    if (!(roi.roi1.on && roi.roi2.on)) return "RoI 1";
    return roi.subtract ? "RoI 1 - RoI 2" : "RoI 1 + RoI 2";
}

SummaryRow summaryRowFor(Session& s, const std::string& file) {
    const CentroidTexts texts = centroidTexts(s);
    const RoiRect& r = s.roi.roi1;
    SummaryRow row;
    row.file = file;
    row.width = csvIntegerText(s.image.width);
    row.height = csvIntegerText(s.image.height);
    row.dataType = s.image.dataTypeName;
    row.minimum = s.image.minText;
    row.maximum = s.image.maxText;
    row.roi1MinX = csvIntegerText(r.minX);
    row.roi1MinY = csvIntegerText(r.minY);
    row.roi1MaxX = csvIntegerText(r.maxX);
    row.roi1MaxY = csvIntegerText(r.maxY);
    row.operation = operationText(s.roi);
    row.centroidX = texts.x;
    row.centroidY = texts.y;
    row.centroidWavelength = centroidWavelengthText(s);
    row.area = texts.area;
    if (const auto saturated = saturatedInRoi1(s)) row.saturatedPixels = csvIntegerText(*saturated);
    return row;
}

std::optional<SummaryRow> analyseImage(Session& s, const BatchOptions& options, std::size_t image,
                                       OutputRegistry& outputs, std::vector<std::string>& written,
                                       const reduction::LoadedMasters* masters, bool claimOnly) {
    const std::string& path = options.images[image];
    std::optional<std::string> geometryApplied;
    if (!openLikeFileOpen(s, path, options, masters, geometryApplied)) return std::nullopt;
    if (options.analysisFile) {
        // The file's regions are checked against this image; a file that does not fit
        // is refused and the image skipped.
        if (!readAnalysisSettings(s, *options.analysisFile)) return std::nullopt;
        applyRoiChange(s);
    }
    if (!chooseUnits(s, options.units)) return std::nullopt;

    // The analysis windows' guard. A RoI 1 of whole rows (the whole image by default) is
    // read where it is, in the image store.
    buildRoiImage(s, RoiPixels::InStoreWherePlain);
    if (!s.roiImage.minMaxDiffer) {
        s.showError(plots_messages::kAnalysisNotPerformed);
        return std::nullopt;
    }

    const std::string folder = outputFolderFor(options, s.names);
    if (auto other = outputs.claim(image)) {
        s.showError(bm::sameOutputNames(*other));
        return std::nullopt;
    }
    if (claimOnly) return std::nullopt;

    // The loads of the spectrum, profile, histogram and centroid windows, in the
    // centroid window's order: the Area is the Y projection's count.
    computeXProjection(s);
    writeValues(s, ValuesPlot::Spectrum, folder, written);
    if (options.spectrumFits) writeSpectrumFits(s, *options.spectrumFits, path, folder, outputs, written);
    std::vector<std::string> lineFields;
    if (!options.lines.lines.empty()) lineFields = measureLines(s, options.lines);
    computeYProjection(s);
    writeValues(s, ValuesPlot::Profile, folder, written);
    buildRoiHistogram(s);
    writeValues(s, ValuesPlot::Histogram, folder, written);
    computeCentroidX(s);
    computeCentroidY(s);
    SummaryRow row = summaryRowFor(s, path);
    if (masters) row.masters = masters->appliedText();
    row.geometry = geometryApplied;
    row.lineFields = std::move(lineFields);

    if (!options.roiExtension.empty()) {
        // Last: the save makes the saved file's names the current ones, as in the window.
        const std::string roiPath = roiImagePath(s.names, folder, options.roiExtension);
        if (outputs.isInput(roiPath))
            s.showError(bm::roiSaveWouldReplaceInput(roiPath));
        else {
            // Noted before the converter runs: a converter stopped by a signal may
            // already have put the file in place.
            written.push_back(roiPath);
            saveRoiImage(s, roiPath);
        }
    }
    return row;
}

}  // namespace quorvix
