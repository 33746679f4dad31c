// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The texts of the geometry measurement and of SpecGeom.txt.
#include <string>
#include <string_view>

namespace quorvix::geometry_messages {

// Builds the error texts of the geometry code, each beginning with "Error - " and complete as it
// stands. The functions copy their path or count into a new string, so the result does not depend
// on how long the argument lives.
inline constexpr std::string_view kRegionOutside = "Error - the region is not inside the image";
// The minimum is written into the text and not passed in, so a changed limit in the measurement
// has to be repeated here.
inline std::string noTrace(std::size_t columns) {
    return "Error - no trace: the band stands out in " + std::to_string(columns) +
           " columns of the region, at least 5 are needed";
}
inline std::string tooFewLines(std::size_t lines) {
    return "Error - the slant needs at least 2 lamp lines followed along the slit, there are " +
           std::to_string(lines);
}
inline constexpr std::string_view kRegionTooShort =
    "Error - the region needs at least 10 rows to measure the lines along the slit";
inline std::string noPrivateFolder(std::string_view parent) {
    return "Error - cannot create a private folder in " + std::string(parent);
}
inline std::string cannotWrite(std::string_view path) {
    return "Error - cannot write the geometry file (" + std::string(path) + ")";
}
// The line is counted from 1 with blank and comment lines included, as parseSpecGeom counts it.
inline std::string badGeometryFile(std::string_view path, std::size_t line) {
    return "Error - line " + std::to_string(line) + " of the geometry file (" + std::string(path) +
           ") is not understood";
}
inline std::string cannotReadGeometryFile(std::string_view path) {
    return "Error - cannot read the geometry file (" + std::string(path) + ")";
}

}  // namespace quorvix::geometry_messages
