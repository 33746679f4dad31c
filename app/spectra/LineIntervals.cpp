// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "LineIntervals.h"

#include <charconv>
#include <cmath>

#include "NumberFormat.h"

namespace quorvix::spectra {
namespace {

// Reads a list of line intervals from text, names and formats the result fields, and picks the
// spectrum an interval is measured on. Parsing splits each line into views of the caller's text
// and copies the name into the list, so the result does not depend on that text. The first bad
// line ends parsing with a message and no partial list. Field names and field texts are built
// separately and must keep the same order and count.
std::string_view trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
    return t;
}

// The whole field has to be a finite number: "589.0x" leaves a rest and fails, as do an empty
// field and "inf".
bool number(std::string_view t, double& value) {
    t = trimmed(t);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), value);
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(value);
}

}  // namespace

std::optional<LineIntervals> parseLineIntervals(const std::string& text, std::string& problem) {
    LineIntervals list;
    std::size_t at = 0;
    int lineNumber = 0;
    // With <=, a text ending in a newline yields one more empty line, which is skipped.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = trimmed(std::string_view(text).substr(at, end - at));
        at = end + 1;
        // Blank and comment lines count too, so the number in a message matches the line in the
        // file.
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        for (std::size_t comma; (comma = line.find(',', start)) != std::string_view::npos; start = comma + 1)
            fields.push_back(trimmed(line.substr(start, comma - start)));
        fields.push_back(trimmed(line.substr(start)));
        // After the first interval a units line falls through to the check below and is refused
        // for having two fields.
        if (fields.size() == 2 && fields[0] == "units" && list.lines.empty()) {
            if (fields[1] == "nm")
                list.units = IntervalUnits::Nanometres;
            else if (fields[1] == "columns")
                list.units = IntervalUnits::Columns;
            else {
                problem = "line " + std::to_string(lineNumber) + ": units are nm or columns";
                return std::nullopt;
            }
            continue;
        }
        LineInterval interval;
        // Equal ends are refused, but reversed ones pass and keep their order.
        if (fields.size() != 3 || fields[0].empty() || !number(fields[1], interval.from) ||
            !number(fields[2], interval.to) || interval.from == interval.to) {
            problem = "line " + std::to_string(lineNumber) + ": expected NAME,W1,W2";
            return std::nullopt;
        }
        interval.name = std::string(fields[0]);
        list.lines.push_back(std::move(interval));
    }
    if (list.lines.empty()) {
        problem = "no line interval";
        return std::nullopt;
    }
    return list;
}

std::vector<std::string> lineFieldNames(const std::string& name) {
    std::vector<std::string> names;
    for (const char* field : {"Centroid", "Centroid (Gaussian)", "FWHM (Gaussian)", "FWHM (direct)", "EW"}) {
        names.push_back(name + " " + field);
        names.push_back(name + " " + field + " Error");
    }
    return names;
}

std::vector<std::string> lineFieldTexts(const std::optional<LineMeasurement>& m) {
    // Ten blanks match the five fields and their errors, keeping columns aligned.
    if (!m) return std::vector<std::string>(10);
    std::vector<std::string> texts;
    for (double v : {m->centroidMoment, m->centroidMomentError, m->centroidGauss, m->centroidGaussError, m->fwhmGauss,
                     m->fwhmGaussError, m->fwhmDirect, m->fwhmDirectError, m->equivalentWidth,
                     m->equivalentWidthError})
        texts.push_back(std::isfinite(v) ? csvDoubleText(v) : std::string());
    return texts;
}

std::optional<LineMeasurement> measureInterval(const Spectrum& wavelengths, const Spectrum& columns,
                                               IntervalUnits units, const LineInterval& line, int edge) {
    if (units == IntervalUnits::Automatic)
        units = wavelengths.calibrated ? IntervalUnits::Nanometres : IntervalUnits::Columns;
    // Wavelengths need a calibrated spectrum; columns work with either kind.
    if (units == IntervalUnits::Nanometres && !wavelengths.calibrated) return std::nullopt;
    return measureLine(units == IntervalUnits::Nanometres ? wavelengths : columns, line.from, line.to, edge);
}

}  // namespace quorvix::spectra
