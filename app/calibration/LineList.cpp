// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "LineList.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Folders.h"
#include "CalibrationMessages.h"
#include "NumberFormat.h"

namespace quorvix {
namespace {

namespace cm = calibration_messages;

// The result is a view into the caller's buffer, so it lasts only as long as that text. A carriage
// return is stripped at the end only, because getline leaves one there when a file has CR LF line
// ends.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

bool isLampName(std::string_view name) {
    return std::find(kLampNames.begin(), kLampNames.end(), name) != kLampNames.end();
}

Outcome<LineList> readLineList(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        return Refusal{cm::cannotReadLineList(path)};
    }
    LineList list;
    std::string text;
    std::size_t number = 0;
    // Blank and comment lines are counted too, so the number in a refusal is the line an editor
    // shows.
    while (std::getline(in, text)) {
        ++number;
        const std::string_view line = trimmed(text);
        if (line.empty()) continue;
        if (line.front() == '#') {
            if (!list.source.empty()) list.source += '\n';
            list.source += trimmed(line.substr(1));
            continue;
        }
        // Without a comma, find gives npos and substr(0, npos) takes the whole line as the
        // wavelength; the intensity is then 1. "585.25" alone reads as 585.25 with intensity 1.
        const auto comma = line.find(',');
        const auto wavelength = parseNumber(line.substr(0, comma));
        const auto intensity = comma == std::string_view::npos ? std::optional<double>(1.0)
                                                               : parseNumber(line.substr(comma + 1));
        // Written as !(x > 0) so that a NaN is refused along with zero and negative wavelengths.
        if (!wavelength || !intensity || !(*wavelength > 0)) {
            return Refusal{cm::badLineListEntry(path, number)};
        }
        list.lines.push_back(ReferenceLine{*wavelength, *intensity});
    }
    // Reaching the end of the file sets the fail bit in the normal course, so only bad() tells of
    // a read error. A file with nothing but comments is refused here as well.
    if (in.bad() || list.lines.empty()) {
        return Refusal{cm::cannotReadLineList(path)};
    }
    std::sort(list.lines.begin(), list.lines.end(),
              [](const ReferenceLine& a, const ReferenceLine& b) { return a.wavelength < b.wavelength; });
    return list;
}

std::string lineListFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("QUORVIX_LINES_DIR"); dir != nullptr && *dir != '\0') return dir;
    // Beside the program's bin folder, installed or in the build tree.
    return (std::filesystem::path(programFolder()) / "../share/quorvixlite/lines").lexically_normal().string();
}

Outcome<LineList> readLampList(std::string_view lamp) {
    // The name is checked before it becomes part of a path, so only the names in kLampNames are
    // ever looked up as files.
    if (!isLampName(lamp)) return Refusal{cm::unknownLamp(lamp)};
    return readLineList(lineListFolder() + "/" + std::string(lamp) + ".txt");
}

}  // namespace quorvix
