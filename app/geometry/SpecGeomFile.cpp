// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SpecGeomFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "AtomicFile.h"
#include "GeometryMessages.h"
#include "SpecCalFile.h"

namespace quorvix::geometry {
namespace {

namespace gm = geometry_messages;

// Writes a Transform as lines of text and reads it back strictly. Writing goes from specGeomText
// to writeSpecGeom, which saves the previous file as a backup first; reading goes from
// readSpecGeom through wholeFile to parseSpecGeom, which has numbersAfter take each line apart.
// Both directions share the first line and the order of the fields, so a change to one side needs
// the other. A missing file gives neither transform nor error, while a file with the first line
// alone gives an empty transform.
constexpr std::string_view kFirstLine = "SpecGeom 1";

// Nine significant digits; to_chars ignores the locale.
std::string numberText(double value) {
    char buf[40];
    // 1.2345 becomes 1.23450000E+00. The longest result is 16 characters, so the buffer always
    // suffices and the error code is not looked at.
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 8);
    std::string text(buf, result.ptr);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

// "name,v1,...,vN" with exactly count finite numbers.
std::optional<std::vector<double>> numbersAfter(std::string_view line, std::string_view name, std::size_t count) {
    // The size is tested before the character after the name is read. Requiring a comma there
    // keeps a longer word such as "tilted" from passing as "tilt".
    if (line.substr(0, name.size()) != name || line.size() == name.size() || line[name.size()] != ',')
        return std::nullopt;
    std::string_view rest = line.substr(name.size() + 1);
    std::vector<double> values;
    while (true) {
        const std::size_t comma = rest.find(',');
        std::string_view field = rest.substr(0, comma);
        while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
        while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
        // from_chars does not accept a leading plus sign.
        if (!field.empty() && field.front() == '+') field.remove_prefix(1);
        double v = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
        // The number must fill its field, so "1.5x" is refused, and so is the empty field after a
        // trailing comma. from_chars accepts "inf" and "nan", hence the test for finite values.
        if (field.empty() || ec != std::errc{} || end != field.data() + field.size() || !std::isfinite(v))
            return std::nullopt;
        values.push_back(v);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (values.size() != count) return std::nullopt;
    return values;
}

// The whole of a regular file, opened without blocking; nothing when it cannot be read
// or holds more than limit bytes.
std::optional<std::string> wholeFile(const std::string& path, std::size_t limit) {
    std::FILE* file = openRegularFileForReading(path);
    if (file == nullptr) return std::nullopt;
    // Reading stops once the data exceeds the limit, at most one buffer beyond it, which is enough
    // to tell that the file is too long. A limit of npos never takes effect.
    std::string data;
    char buf[4096];
    std::size_t got = 0;
    while (data.size() <= limit && (got = std::fread(buf, 1, sizeof buf, file)) > 0) data.append(buf, got);
    // Asked before fclose, after which the stream may no longer be used.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || data.size() > limit) return std::nullopt;
    return data;
}

}  // namespace

std::string specGeomText(const Transform& t, const std::string& note) {
    std::string text(kFirstLine);
    text += "\r\n";
    if (t.tilt) {
        text += "tilt," + numberText(t.tilt->xc) + ',' + numberText(t.tilt->y0) + ',' + numberText(t.tilt->slope) +
                ',' + numberText(t.tilt->curve) + "\r\n";
    }
    if (t.slant) {
        text += "slant," + numberText(t.slant->yc) + ',' + numberText(t.slant->slant) + ',' +
                numberText(t.slant->smile) + "\r\n";
    }
    // The note must be a single line: text after a line break would lack the # and be parsed as a
    // line of its own.
    if (!note.empty()) text += "# " + note + "\r\n";
    return text;
}

std::optional<std::string> writeSpecGeom(const std::string& folder, const Transform& transform,
                                         const std::string& note) {
    const std::string path = pathInFolder(folder, kSpecGeomName);
    if (isRegularFile(path)) {
        const std::string backup = pathInFolder(folder, kSpecGeomBackupName);
        const std::optional<std::string> previous = wholeFile(path, std::string::npos);
        // Without a complete backup the function returns here and the existing file stays
        // untouched.
        if (!previous || !writeFileAtomically(backup, *previous)) return gm::cannotWrite(backup);
    }
    if (!writeFileAtomically(path, specGeomText(transform, note))) return gm::cannotWrite(path);
    return std::nullopt;
}

// Returns the transform, or the number of the first line not understood, counted from 1 with blank
// and comment lines included.
std::variant<Transform, std::size_t> parseSpecGeom(std::string_view text) {
    Transform t;
    std::size_t number = 0;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        // Lines may end in CR LF, as written here, or in LF alone.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            if (line != kFirstLine) return number;
            first = false;
            continue;
        }
        if (line.empty() || line.front() == '#') continue;
        // "tilt,512,300.5,0.01,0" sets xc, y0, slope and curve in that order. A second tilt line
        // fails the test on t.tilt, does not match slant either and so is refused; a second slant
        // line likewise.
        if (auto v = numbersAfter(line, "tilt", 4); v && !t.tilt) {
            t.tilt = TiltModel{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
        } else if (auto w = numbersAfter(line, "slant", 3); w && !t.slant) {
            t.slant = SlantModel{(*w)[0], (*w)[1], (*w)[2]};
        } else {
            return number;
        }
    }
    if (first) return std::size_t{1};
    return t;
}

SpecGeomRead readSpecGeom(const std::string& path) {
    if (!isRegularFile(path)) return {};
    const std::optional<std::string> data = wholeFile(path, kMaxSpecGeomBytes);
    if (!data) return {std::nullopt, gm::cannotReadGeometryFile(path)};
    auto parsed = parseSpecGeom(*data);
    if (const auto* line = std::get_if<std::size_t>(&parsed)) return {std::nullopt, gm::badGeometryFile(path, *line)};
    return {std::get<Transform>(parsed), std::nullopt};
}

}  // namespace quorvix::geometry
