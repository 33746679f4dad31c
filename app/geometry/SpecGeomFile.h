// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// SpecGeom.txt beside an image: the transform that straightens every frame of an
// instrument. Lines end in CR LF:
//   SpecGeom 1
//   tilt,XC,Y0,T,C       the trace y = Y0 + T (x - XC) + C (x - XC)^2   (optional)
//   slant,YC,A,B         the lines x - x_line = A (y - YC) + B (y - YC)^2 (optional)
//   # any note           ignored, as are empty lines
// Numbers have nine significant digits and a capital "E". Written whole or not at all;
// a previous SpecGeom.txt is kept as SpecGeom.txt.bak first.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Geometry.h"

namespace quorvix::geometry {

inline constexpr const char* kSpecGeomName = "SpecGeom.txt";
inline constexpr const char* kSpecGeomBackupName = "SpecGeom.txt.bak";
// A longer file is refused unread.
inline constexpr std::size_t kMaxSpecGeomBytes = 64 * 1024;

std::string specGeomText(const Transform& transform, const std::string& note);

// Writes SpecGeom.txt into folder; the error message on failure, nothing on success.
std::optional<std::string> writeSpecGeom(const std::string& folder, const Transform& transform,
                                         const std::string& note);

// The transform in text; a line number (1, 2, ...) of the first line not understood.
std::variant<Transform, std::size_t> parseSpecGeom(std::string_view text);

// Reads path: nothing when there is no such regular file; the error message when it
// cannot be read or is not understood.
struct SpecGeomRead {
    std::optional<Transform> transform;
    std::optional<std::string> error;
};
SpecGeomRead readSpecGeom(const std::string& path);

}  // namespace quorvix::geometry
