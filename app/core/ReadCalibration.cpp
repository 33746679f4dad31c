// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ReadCalibration.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "AtomicFile.h"
#include "FileHandle.h"
#include "CoreMessages.h"
#include "NumberFormat.h"

namespace quorvix {
namespace {

enum class ScanResult { Good, BadCharacter, ReadFailed };

bool isLineCharacter(unsigned char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'E' || c == ' ';
}

// Scans from the start of the file up to the first CR or the end of the file. Commas
// are counted and the line's bytes collected; any other byte outside the accepted set
// ends the scan as a bad line.
ScanResult scanFirstLine(std::FILE* file, std::string& line, int& commas) {
    char buf[4096];
    while (true) {
        std::size_t got = std::fread(buf, 1, sizeof buf, file);
        for (std::size_t i = 0; i < got; ++i) {
            const auto c = static_cast<unsigned char>(buf[i]);
            if (c == '\r') return ScanResult::Good;
            if (c == ',') {
                ++commas;
            } else if (!isLineCharacter(c)) {
                return ScanResult::BadCharacter;
            }
            if (line.size() >= kMaxCalibrationLineBytes) return ScanResult::ReadFailed;
            line += static_cast<char>(c);
        }
        if (got < sizeof buf) return std::ferror(file) ? ScanResult::ReadFailed : ScanResult::Good;
    }
}

// A field as a float32 coefficient; nothing when it is not a number or does not fit.
std::optional<float> fieldValue(std::string_view field) {
    auto value = parseNumber(field);
    if (!value) return std::nullopt;
    const auto stored = static_cast<float>(*value);
    if (!std::isfinite(*value) || !std::isfinite(stored)) return std::nullopt;
    return stored;
}

}  // namespace

float wavelengthAt(const std::array<float, 5>& c, double column) {
    const double x = column;
    const double w = static_cast<double>(c[0]) + static_cast<double>(c[1]) * x + static_cast<double>(c[2]) * x * x +
                     static_cast<double>(c[3]) * x * x * x + static_cast<double>(c[4]) * x * x * x * x;
    return static_cast<float>(w);
}

float calibratedWavelength(const Calibration& cal, int x) {
    return wavelengthAt({cal.c0, cal.a[0], cal.a[1], cal.a[2], cal.a[3]}, x);
}

Outcome<Done> readCalibration(OpenImagePart& open, RoiState& roi, const std::string& path) {
    Calibration& cal = open.calibration;
    cal.available = false;
    roi.xUnitsWavelength = false;
    cal.c0 = 0.0f;
    cal.a = {1.0f, 0.0f, 0.0f, 0.0f};

    std::string line;
    int commas = 0;
    ScanResult scan;
    try {
        // Opened once and checked as opened: a FIFO or device is refused without waiting
        // on it, even one swapped in for the file after a look at its name.
        FileHandle file(openRegularFileForReading(path));
        if (!file) return Done{};
        struct stat st {};
        if (::fstat(::fileno(file.get()), &st) != 0 || st.st_size == 0) return Done{};
        scan = scanFirstLine(file.get(), line, commas);
    } catch (...) {
        return Done{};
    }
    if (scan == ScanResult::ReadFailed) return Done{};
    if (scan == ScanResult::BadCharacter) {
        return Refusal{std::string(msg::kCalibrationCharacters)};
    }
    if (commas == 0 || commas > 4) {
        return Refusal{std::string(msg::kCalibrationCommas)};
    }

    // The fields of the first line: the first one, then one after each comma.
    std::vector<std::string_view> fields;
    std::string_view rest(line);
    for (int i = 0; i < commas; ++i) {
        auto comma = rest.find(',');
        fields.push_back(rest.substr(0, comma));
        rest.remove_prefix(comma + 1);
    }
    fields.push_back(rest);

    auto c0 = fieldValue(fields[0]);
    if (!c0) {
        return Refusal{std::string(msg::kCalibrationNotNumeric)};
    }
    cal.c0 = *c0;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        auto coefficient = fieldValue(fields[i]);
        if (!coefficient) {
            return Refusal{std::string(msg::kCalibrationNotNumeric)};
        }
        cal.a[i - 1] = *coefficient;
    }

    cal.available = true;
    roi.xUnitsWavelength = true;
    const int width = std::clamp(open.image.width, 0, kMaxImageWidth);
    for (int x = 1; x <= width; ++x) cal.wavelength[static_cast<std::size_t>(x - 1)] = calibratedWavelength(cal, x);
    return Done{};
}

}  // namespace quorvix
