// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The command line of quorvix-calibrate:
//   quorvix-calibrate LAMP (--pairs FILE | --lamp NAME --range W1:W2) [--degree N]
//                     [--roi X1,Y1,X2,Y2] [--saturation V] [--out DIR]
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "CommandLine.h"

namespace quorvix {

struct CalibrateOptions {
    std::string lampImage;
    std::optional<std::string> pairsFile;
    std::optional<std::string> lamp;
    double rangeFirst = 0, rangeLast = 0;    // --range W1:W2
    std::optional<int> degree;
    std::optional<std::array<std::int32_t, 4>> roi;  // X1, Y1, X2, Y2
    std::optional<std::string> outFolder;
    std::optional<double> saturation;  // the level of saturated pixels, over the image's own
};

struct CalibrateCommand {
    CommandKind kind = CommandKind::UsageError;
    CalibrateOptions options;
    std::string problem;  // for UsageError: what is wrong, one line
};

// args: the arguments after the program name; "--name VALUE" or "--name=VALUE".
CalibrateCommand parseCalibrateCommand(std::span<const std::string> args);

inline constexpr const char* kCalibrateProgram = "quorvix-calibrate";
inline constexpr const char* kCalibrateUsage =
    "Usage: quorvix-calibrate LAMP (--pairs FILE | --lamp NAME --range W1:W2) [--degree N] "
    "[--roi X1,Y1,X2,Y2] [--saturation V] [--out DIR]";

}  // namespace quorvix
