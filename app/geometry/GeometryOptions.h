// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The command line of quorvix-geometry:
//   quorvix-geometry IMAGE (--trace | --lines) [--curved] [--roi X1,Y1,X2,Y2] [--out DIR]
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "CommandLine.h"

namespace quorvix::geometry {

enum class Measure { Trace, Lines };

struct GeometryOptions {
    std::string image;
    Measure measure = Measure::Trace;
    bool curved = false;
    std::optional<std::array<std::int32_t, 4>> roi;  // X1, Y1, X2, Y2
    std::optional<std::string> outFolder;
};

struct GeometryCommand {
    CommandKind kind = CommandKind::UsageError;
    GeometryOptions options;
    std::string problem;  // for UsageError: what is wrong, one line
};

// args: the arguments after the program name.
GeometryCommand parseGeometryCommand(std::span<const std::string> args);

inline constexpr const char* kGeometryProgram = "quorvix-geometry";
inline constexpr const char* kGeometryUsage =
    "Usage: quorvix-geometry IMAGE (--trace | --lines) [--curved] [--roi X1,Y1,X2,Y2] [--out DIR]";

}  // namespace quorvix::geometry
