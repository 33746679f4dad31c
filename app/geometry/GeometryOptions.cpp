// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "GeometryOptions.h"

#include <string_view>
#include <vector>

namespace quorvix::geometry {
namespace {

// Turns the arguments into a GeometryCommand. walkCommandLine hands images and options to two
// callbacks that collect them; combinations are checked only afterwards, when all are known, so
// the order of the options does not matter. A request for help or version is answered before
// anything else is looked at. Errors leave through usageError, which fills in the text and relies
// on UsageError being the default kind.
GeometryCommand usageError(std::string problem) {
    GeometryCommand command;
    command.problem = std::move(problem);
    return command;
}

// A name added to either list also needs its branch in the option callback of
// parseGeometryCommand, or it has no effect.
bool takesValue(std::string_view name) { return name == "--roi" || name == "--out"; }
bool isFlag(std::string_view name) { return name == "--trace" || name == "--lines" || name == "--curved"; }

}  // namespace

GeometryCommand parseGeometryCommand(std::span<const std::string> args) {
    if (const InfoRequest info = findInfoRequest(args); info != InfoRequest::None)
        return GeometryCommand{info == InfoRequest::Help ? CommandKind::Help : CommandKind::Version, {}, {}};
    GeometryCommand command;
    command.kind = CommandKind::Run;
    GeometryOptions& o = command.options;
    std::vector<std::string> images;
    bool trace = false, lines = false;
    const auto problem = walkCommandLine(
        args, OptionRules{takesValue, isFlag}, [&](const std::string& image) { images.push_back(image); },
        [&](const std::string& name, const std::string& value) -> std::optional<std::string> {
            if (name == "--trace") trace = true;
            if (name == "--lines") lines = true;
            if (name == "--curved") o.curved = true;
            if (name == "--out") o.outFolder = value;
            if (name == "--roi") {
                o.roi = parseRegion(value);
                if (!o.roi) return std::string(kBadRegion);
            }
            return std::nullopt;
        });
    if (problem) return usageError(*problem);
    if (images.size() != 1) return usageError(images.empty() ? "no image given" : "give one image");
    o.image = images.front();
    // Equal means both given or neither, so one test refuses both cases.
    if (trace == lines) return usageError("give either --trace or --lines");
    if (lines && o.curved) return usageError("--curved goes with --trace");
    o.measure = lines ? Measure::Lines : Measure::Trace;
    return command;
}

}  // namespace quorvix::geometry
