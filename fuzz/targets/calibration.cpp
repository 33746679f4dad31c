// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The calibration file SpecCal.txt on arbitrary bytes, read for an open 40 x 3 image.
// The outcome is checked against the file format: an empty file is silently no
// calibration; a first line (up to the first CR) with a byte outside digits, ".", "+",
// "-", "E", space and "," gets the unexpected-character message; 0 or more than 4
// commas the commas message; otherwise either every field is a number and the
// calibration is available with one wavelength per column, or the non-numeric message.
// A calibration that was read then goes through the spectrum plot in wavelengths.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "AnalysisPass.h"
#include "FuzzCheck.h"
#include "CoreMessages.h"
#include "NumberFormat.h"
#include "PrivateFolder.h"
#include "ReadCalibration.h"
#include "ReusedSession.h"
#include "Session.h"
#include "TestImages.h"

namespace {

using namespace quorvix;

bool acceptedByte(unsigned char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'E' || c == ' ' || c == ',';
}

enum class Expected { Silent, BadCharacter, BadCommas, NumbersOrNotNumeric };

Expected expectedOutcome(std::string_view bytes, std::vector<std::string_view>& fields) {
    if (bytes.empty()) return Expected::Silent;
    const std::string_view line = bytes.substr(0, bytes.find('\r'));
    for (unsigned char c : line)
        if (!acceptedByte(c)) return Expected::BadCharacter;
    if (line.size() > kMaxCalibrationLineBytes) return Expected::Silent;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (fields.size() < 2 || fields.size() > 5) return Expected::BadCommas;
    return Expected::NumbersOrNotNumeric;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RecordingErrorSink sink;
    static fuzzing::ReusedSession slot;
    Session& session = slot.fresh(sink);
    session.tempFolder = fuzzing::privateFolder();
    testing::loadIntImage(session, 40, 3, [](int x, int y) { return x * 3 + y; });
    session.roi.xUnitsWavelength = true;  // a read switches back to pixels first

    const std::string path = fuzzing::writePrivateFile("SpecCal.txt", data, size);
    readCalibration(session, path);
    const Calibration& cal = session.calibration;
    FUZZ_CHECK(session.roi.xUnitsWavelength == cal.available);

    std::vector<std::string_view> fields;
    const Expected expected = expectedOutcome(std::string_view(reinterpret_cast<const char*>(data), size), fields);
    const std::vector<std::string>& messages = sink.messages;
    switch (expected) {
        case Expected::Silent:
            FUZZ_CHECK(messages.empty() && !cal.available);
            return 0;
        case Expected::BadCharacter:
            FUZZ_CHECK(messages == std::vector<std::string>{std::string(msg::kCalibrationCharacters)});
            FUZZ_CHECK(!cal.available);
            return 0;
        case Expected::BadCommas:
            FUZZ_CHECK(messages == std::vector<std::string>{std::string(msg::kCalibrationCommas)});
            FUZZ_CHECK(!cal.available);
            return 0;
        case Expected::NumbersOrNotNumeric:
            break;
    }
    bool allNumbers = true;
    for (std::string_view field : fields) {
        const auto value = parseNumber(field);
        allNumbers = allNumbers && value && std::isfinite(static_cast<float>(*value));
    }
    if (!allNumbers) {
        FUZZ_CHECK(messages == std::vector<std::string>{std::string(msg::kCalibrationNotNumeric)});
        FUZZ_CHECK(!cal.available);
        return 0;
    }
    FUZZ_CHECK(messages.empty() && cal.available);
    FUZZ_CHECK(cal.c0 == static_cast<float>(*parseNumber(fields[0])));
    for (std::size_t i = 0; i < 4; ++i)
        FUZZ_CHECK(cal.a[i] == (i + 1 < fields.size() ? static_cast<float>(*parseNumber(fields[i + 1])) : 0.0f));
    for (int x = 1; x <= session.image.width; ++x)
        FUZZ_CHECK(cal.wavelength[static_cast<std::size_t>(x - 1)] == calibratedWavelength(cal, x) ||
                   (std::isnan(cal.wavelength[static_cast<std::size_t>(x - 1)]) &&
                    std::isnan(calibratedWavelength(cal, x))));
    fuzzing::runAnalyses(session);
    return 0;
}
