// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "CalibrateOptions.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "LineList.h"
#include "NumberFormat.h"
#include "PolynomialFit.h"

namespace quorvix {
namespace {

// Turns the arguments into a command to run, a help or version request, or a usage problem.
// parseCalibrateCommand walks the arguments, with takesValue naming the options that carry a value
// and storeValue converting and checking each one. Rules that span several options are checked
// after the walk, because they depend on everything that was given. Any problem yields a fresh
// command holding just the text, so half-filled options never leave with it.
CalibrateCommand usageError(std::string problem) {
    CalibrateCommand command;
    command.problem = std::move(problem);
    return command;
}

// The parts are views into the text, which must outlive them. Empty parts are kept: "500:" gives
// "500" and "", and a text without the separator gives itself as the single part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// The range test is a negated "inside", so NaN, which fails every comparison, is refused too. A
// value of 2.5 is refused because truncation changes it.
std::optional<std::int32_t> wholeNumber(std::string_view text) {
    const auto value = parseNumber(text);
    // The range first: converting a double beyond int32 is undefined.
    if (!value || !(*value >= INT32_MIN && *value <= INT32_MAX) || *value != std::trunc(*value)) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

// Stores one option; a problem text when its value is not accepted.
std::optional<std::string> storeValue(CalibrateOptions& o, std::string_view name, const std::string& value) {
    if (name == "--pairs") {
        o.pairsFile = value;
    } else if (name == "--lamp") {
        if (!isLampName(value))
            return "unknown lamp \"" + value + "\" (neon, argon, mercury, krypton, xenon, helium, hydrogen)";
        o.lamp = value;
    } else if (name == "--range") {
        // Anything but two parts leaves both ends empty and so is refused, as with "400:500:600".
        const auto parts = split(value, ':');
        const auto first = parts.size() == 2 ? parseNumber(parts[0]) : std::nullopt;
        const auto last = parts.size() == 2 ? parseNumber(parts[1]) : std::nullopt;
        // Only equal ends are refused, not falling ones: 700:400 is accepted and keeps its order.
        if (!first || !last || *first == *last || !(*first > 0) || !(*last > 0))
            return "--range needs two different wavelengths W1:W2 in nm";
        o.rangeFirst = *first;
        o.rangeLast = *last;
    } else if (name == "--degree") {
        const auto degree = wholeNumber(value);
        if (!degree || *degree < kMinDegree || *degree > kMaxDegree) return "--degree must be 1, 2, 3 or 4";
        o.degree = *degree;
    } else if (name == "--roi") {
        o.roi = parseRegion(value);
        if (!o.roi) return std::string(kBadRegion);
    } else if (name == "--out") {
        o.outFolder = value;
    } else if (name == "--saturation") {
        const auto level = parseNumber(value);
        if (!level) return std::string("--saturation needs a number: the level of a saturated pixel");
        o.saturation = *level;
    }
    return std::nullopt;
}

// Keep these names in step with the branches of storeValue: a name without a branch there falls
// through to its end and is dropped with no problem reported.
bool takesValue(std::string_view name) {
    return name == "--pairs" || name == "--lamp" || name == "--range" || name == "--degree" || name == "--roi" ||
           name == "--out" || name == "--saturation";
}

}  // namespace

CalibrateCommand parseCalibrateCommand(std::span<const std::string> args) {
    // Looked for before anything else, so a help or version request is answered even when the lamp
    // image is missing.
    if (const InfoRequest info = findInfoRequest(args); info != InfoRequest::None)
        return CalibrateCommand{info == InfoRequest::Help ? CommandKind::Help : CommandKind::Version, {}, {}};
    CalibrateCommand command;
    command.kind = CommandKind::Run;
    CalibrateOptions& o = command.options;
    std::vector<std::string> images;
    bool rangeGiven = false;
    const auto problem = walkCommandLine(
        args, OptionRules{takesValue, {}}, [&](const std::string& image) { images.push_back(image); },
        [&](const std::string& name, const std::string& value) {
            if (name == "--range") rangeGiven = true;
            return storeValue(o, name, value);
        });
    if (problem) return usageError(*problem);
    if (images.size() != 1) return usageError(images.empty() ? "no lamp image given" : "give one lamp image");
    o.lampImage = images.front();
    // The two are equal when both or neither are given; past this line exactly one is set, which
    // the range rules below rely on.
    if (o.pairsFile.has_value() == o.lamp.has_value()) return usageError("give either --pairs or --lamp");
    if (o.lamp && !rangeGiven) return usageError("--lamp needs --range W1:W2");
    if (o.pairsFile && rangeGiven) return usageError("--range goes with --lamp, not with --pairs");
    return command;
}

}  // namespace quorvix
