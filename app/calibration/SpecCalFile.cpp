#include "SpecCalFile.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

#include "AtomicFile.h"
#include "CalibrationTexts.h"
#include "CalibrationMessages.h"

namespace quorvix {
namespace {

namespace cm = calibration_messages;

// Nine significant digits identify a float32; to_chars ignores the locale.
std::string coefficientText(float value) {
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 8);
    std::string text(buf, result.ptr);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

// The whole of an existing file; nothing when it cannot be read.
std::optional<std::string> wholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

}  // namespace

std::string pathInFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string fitNote(const std::string& fittedBy, const std::string& imageName, const CalibrationFit& fit) {
    return fittedBy + " from " + imageName + ": degree " + std::to_string(fit.degree) + ", " +
           std::to_string(fit.residuals.size()) + " lines, RMS " + residualText(fit.rms) + " nm";
}

std::string specCalText(const CalibrationFit& fit, const std::string& note) {
    std::string text = coefficientText(fit.coefficients[0]);
    for (int k = 1; k <= fit.degree; ++k) {
        text += ',';
        text += coefficientText(fit.coefficients[static_cast<std::size_t>(k)]);
    }
    text += "\r\n";
    if (!note.empty()) {
        text += note;
        text += "\r\n";
    }
    return text;
}

std::optional<std::string> writeSpecCal(const std::string& folder, const CalibrationFit& fit, const std::string& note) {
    const std::string path = pathInFolder(folder, kSpecCalName);
    if (isRegularFile(path)) {
        const std::string backup = pathInFolder(folder, kSpecCalBackupName);
        const std::optional<std::string> previous = wholeFile(path);
        if (!previous || !writeFileAtomically(backup, *previous)) return cm::cannotWrite(backup);
    }
    if (!writeFileAtomically(path, specCalText(fit, note))) return cm::cannotWrite(path);
    return std::nullopt;
}

}  // namespace quorvix
