// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SpecCalFile.h"

#include <cerrno>
#include <cstdio>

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

// What a previous calibration file holds, read through one non-blocking open that is
// checked as opened (a FIFO put at the name is never waited on): nothing to keep when
// there is no regular file at path, the text when it was read, an error otherwise.
struct PreviousFile {
    bool exists = false;
    bool readable = false;
    std::string text;
};

PreviousFile previousFile(const std::string& path) {
    PreviousFile previous;
    std::FILE* in = openRegularFileForReading(path);
    if (in == nullptr) {
        // Missing, or no regular file (EINVAL): nothing to keep. Any other failure is a
        // file that exists but cannot be read, which must not be replaced unkept.
        previous.exists = errno != ENOENT && errno != EINVAL;
        return previous;
    }
    previous.exists = true;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) previous.text.append(buffer, n);
    previous.readable = !std::ferror(in);
    std::fclose(in);
    return previous;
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

Outcome<Done> writeSpecCal(const std::string& folder, const CalibrationFit& fit, const std::string& note) {
    const std::string path = pathInFolder(folder, kSpecCalName);
    if (const PreviousFile previous = previousFile(path); previous.exists) {
        const std::string backup = pathInFolder(folder, kSpecCalBackupName);
        if (!previous.readable || !writeFileAtomically(backup, previous.text)) return Refusal{cm::cannotWrite(backup)};
    }
    if (!writeFileAtomically(path, specCalText(fit, note))) return Refusal{cm::cannotWrite(path)};
    return Done{};
}

}  // namespace quorvix
