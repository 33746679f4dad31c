// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "CalibrateRun.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "AutoAssign.h"
#include "CalibrationTexts.h"
#include "Folders.h"
#include "LampSpectrum.h"
#include "LineFinding.h"
#include "LineList.h"
#include "CalibrationMessages.h"
#include "NumberFormat.h"
#include "OpenFrame.h"
#include "PolynomialFit.h"
#include "PostLoadReset.h"
#include "RoiChange.h"
#include "SaturatedLines.h"
#include "SpecCalFile.h"
#include "StderrErrorSink.h"

namespace quorvix {
namespace {

namespace cm = calibration_messages;
namespace fs = std::filesystem;

struct Pairing {
    std::vector<CalibrationPair> pairs;
    std::vector<const FoundLine*> lines;  // the found line of each pair
};

// "COLUMN,WAVELENGTH" lines; blank lines and "#" comments are skipped. Each column is
// moved to the centre of the found line nearest to it.
Outcome<Pairing> pairsFromFile(const std::string& path, const std::vector<FoundLine>& found,
                               const std::vector<FoundLine>& leftOut) {
    std::ifstream in(path);
    if (!in) return Refusal{cm::cannotReadPairs(path)};
    Pairing pairing;
    std::string text;
    for (std::size_t number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const auto start = text.find_first_not_of(" \t");
        if (start == std::string::npos || text[start] == '#') continue;
        const auto comma = text.find(',');
        const auto column = parseNumber(std::string_view(text).substr(0, comma));
        const auto wavelength =
            comma == std::string::npos ? std::nullopt : parseNumber(std::string_view(text).substr(comma + 1));
        if (!column || !wavelength) return Refusal{cm::badPairsLine(path, number)};
        if (!(*wavelength > 0)) return Refusal{cm::badPairsWavelength(path, number)};
        const FoundLine* line = nearestLine(found, *column, kPairsSnapPixels);
        // A pair of a line left out for its saturated peak is passed over (the lines
        // left out have been named).
        if (const FoundLine* saturated = nearestLine(leftOut, *column, kPairsSnapPixels);
            saturated != nullptr &&
            (line == nullptr || std::fabs(saturated->column - *column) < std::fabs(line->column - *column)))
            continue;
        if (line == nullptr)
            return Refusal{cm::noLineNear(generalNumberText(*column), formatPattern(kPairsSnapPixels, "0"), path, number)};
        pairing.pairs.push_back(CalibrationPair{line->column, *wavelength});
        pairing.lines.push_back(line);
    }
    if (in.bad()) return Refusal{cm::cannotReadPairs(path)};
    return pairing;
}

// The automatic assignment, used only when its check accepts it; says how many of the
// strongest lines it explains.
Outcome<Pairing> pairsFromLamp(const CalibrateOptions& o, const LampSpectrum& spectrum,
                               const std::vector<FoundLine>& found, int degree, std::int32_t width, std::FILE* out) {
    const Outcome<LineList> list = readLampList(*o.lamp);
    if (const Refusal* refusal = refusalOf(list)) return *refusal;
    const Outcome<Proposal> proposed =
        proposeCalibration(found, std::get<LineList>(list), spectrum.firstColumn, spectrum.lastColumn(), o.rangeFirst,
                           o.rangeLast, degree, width);
    if (const Refusal* refusal = refusalOf(proposed)) return *refusal;
    const Proposal& proposal = std::get<Proposal>(proposed);
    std::fprintf(out, "Lines explained: %zu of the %zu strongest\n", proposal.explained, proposal.strongLines);
    Pairing pairing;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (proposal.assigned[i]) {
            pairing.pairs.push_back(CalibrationPair{found[i].column, *proposal.assigned[i]});
            pairing.lines.push_back(&found[i]);
        }
    return pairing;
}

// The lamp spectrum's region: --roi, or the whole image; refused when --roi reaches
// beyond the image.
Outcome<RoiRect> lampRegion(const ImageStore& image, const CalibrateOptions& o) {
    RoiRect r;
    r.on = true;
    r.minX = 1;
    r.minY = 1;
    r.maxX = static_cast<std::int16_t>(image.width);
    r.maxY = static_cast<std::int16_t>(image.height);
    if (o.roi) {
        const auto& [x1, y1, x2, y2] = *o.roi;
        if (x2 > image.width || y2 > image.height) {
            const std::string region = std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
                                       std::to_string(y2);
            return Refusal{cm::regionOutsideImage(region, image.width, image.height)};
        }
        r.minX = static_cast<std::int16_t>(x1);
        r.minY = static_cast<std::int16_t>(y1);
        r.maxX = static_cast<std::int16_t>(x2);
        r.maxY = static_cast<std::int16_t>(y2);
    }
    return r;
}

// A refusal goes to standard error through the session's sink; true when there was one.
template <typename T>
bool refused(Session& s, const Outcome<T>& outcome) {
    const Refusal* refusal = refusalOf(outcome);
    if (refusal != nullptr) s.showError(refusal->reason);
    return refusal != nullptr;
}

void printTable(std::FILE* out, const Pairing& pairing, const CalibrationFit& fit) {
    std::fprintf(out, "%4s %10s %10s %12s %10s\n", "Line", "Column", "Intensity", "Wavelength", "Residual");
    for (std::size_t i = 0; i < pairing.pairs.size(); ++i)
        std::fprintf(out, "%4zu %10s %10s %12s %10s\n", i + 1, columnText(pairing.pairs[i].column).c_str(),
                     intensityText(pairing.lines[i]->height).c_str(),
                     wavelengthText(pairing.pairs[i].wavelength).c_str(), residualText(fit.residuals[i]).c_str());
    std::fprintf(out, "RMS: %s nm (%s px)\n", residualText(fit.rms).c_str(), rmsPixelsText(fit.rmsPixels).c_str());
}

int calibrate(Session& s, const CalibrateOptions& o, std::FILE* out) {
    RunTempFolder runTemp;
    if (!setUpTempFolder(s)) return 1;
    if (!runTemp.create(s.tempFolder, kCalibrateProgram)) {
        s.showError(cm::noPrivateFolder(s.tempFolder));
        return 1;
    }
    s.tempFolder = runTemp.path();
    if (!reduction::openInputImage(s, o.lampImage)) return 1;
    postLoadReset(s);
    if (o.saturation) s.saturation.userLevel = o.saturation;
    const Outcome<RoiRect> region = lampRegion(s.image, o);
    if (refused(s, region)) return 1;
    s.roi.roi1 = std::get<RoiRect>(region);
    s.roi.roi2.on = false;
    applyRoiChange(s);
    const Outcome<LampSpectrum> found = lampSpectrum(s, s.roi);
    if (refused(s, found)) return 1;
    const LampSpectrum* spectrum = &std::get<LampSpectrum>(found);
    const LineSearch search = findLines(spectrum->values, spectrum->firstColumn);
    const LineSelection selection = leaveOutSaturatedLines(s, s.roi, search.lines);
    if (!selection.leftOut.empty())
        std::fprintf(stderr, "%s: %s\n", kCalibrateProgram, saturatedLinesNote(selection.leftOut).c_str());
    if (selection.kept.empty()) {
        s.showError(cm::kNoLines);
        return 1;
    }
    std::fprintf(out, "Lines found: %zu (columns %d to %d)\n", selection.kept.size(), spectrum->firstColumn,
                 spectrum->lastColumn());

    int degree = o.degree ? *o.degree : 2;
    const Outcome<Pairing> paired = o.pairsFile
                                        ? pairsFromFile(*o.pairsFile, selection.kept, selection.leftOut)
                                        : pairsFromLamp(o, *spectrum, selection.kept, degree, s.image.width, out);
    if (refused(s, paired)) return 1;
    const Pairing& pairing = std::get<Pairing>(paired);

    if (o.degree) {
        std::fprintf(out, "Degree: %d\n", degree);
    } else if (pairing.pairs.size() < 3) {
        degree = 1;
        std::fprintf(out, "Degree: 1 (%zu lines support no more)\n", pairing.pairs.size());
    } else {
        std::fprintf(out, "Degree: 2 (default)\n");
    }
    const Outcome<CalibrationFit> fitted = fitCalibration(pairing.pairs, degree, s.image.width);
    if (refused(s, fitted)) return 1;
    const CalibrationFit& fit = std::get<CalibrationFit>(fitted);
    printTable(out, pairing, fit);

    const std::string folder = o.outFolder ? *o.outFolder : s.names.folder;
    if (o.outFolder) {
        std::error_code ec;
        fs::create_directories(folder, ec);
    }
    const std::string note = fitNote(std::string("Fitted by ") + kCalibrateProgram, s.names.fileName, fit);
    if (refused(s, writeSpecCal(folder, fit, note))) return 1;
    std::fprintf(out, "Written: %s\n", pathInFolder(folder, kSpecCalName).c_str());
    return 0;
}

}  // namespace

int runCalibrate(const CalibrateOptions& options, std::FILE* out) {
    StderrErrorSink sink(kCalibrateProgram);
    auto session = std::make_unique<Session>(sink);
    return calibrate(*session, options, out);
}

}  // namespace quorvix
