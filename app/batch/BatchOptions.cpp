#include "BatchOptions.h"

#include <string_view>

#include "BatchMessages.h"
#include "CommandLine.h"

namespace quorvix {
namespace {

namespace bm = batch_messages;

ParsedCommand usageError(std::string problem) {
    ParsedCommand command;
    command.kind = CommandKind::UsageError;
    command.problem = std::move(problem);
    return command;
}

bool takesValue(std::string_view name) {
    return name == "--analysis" || name == "--out" || name == "--units" || name == "--save-roi" || name == "--jobs" ||
           name == "--bias" || name == "--dark" || name == "--flat" || name == "--dark-scale";
}

// Stores one option with its value; a problem text when the value is not accepted.
std::optional<std::string> storeValue(BatchOptions& options, std::string_view name, const std::string& value) {
    if (name == "--analysis") {
        options.analysisFile = value;
    } else if (name == "--out") {
        options.outFolder = value;
    } else if (name == "--units") {
        if (value == "pixel")
            options.units = UnitsChoice::Pixel;
        else if (value == "wavelength")
            options.units = UnitsChoice::Wavelength;
        else
            return std::string(bm::kBadUnits);
    } else if (name == "--jobs") {
        const auto jobs = parseJobCount(value);
        if (!jobs) return std::string(bm::kBadJobs);
        options.jobs = *jobs;
    } else if (name == "--bias") {
        options.masters.bias = value;
    } else if (name == "--dark") {
        options.masters.dark = value;
    } else if (name == "--flat") {
        options.masters.flat = value;
    } else if (name == "--dark-scale") {
        const auto choice = reduction::parseDarkScale(value);
        if (!choice) return std::string(reduction::kBadDarkScale);
        options.darkScale = *choice;
    } else if (name == "--save-roi") {
        if (value != "bmp" && value != "fit" && value != "pgm") return std::string(bm::kBadRoiFormat);
        options.roiExtension = "." + value;
    }
    return std::nullopt;
}

}  // namespace

ParsedCommand parseCommandLine(std::span<const std::string> args) {
    if (const InfoRequest info = findInfoRequest(args); info != InfoRequest::None)
        return ParsedCommand{info == InfoRequest::Help ? CommandKind::Help : CommandKind::Version, {}, {}};

    ParsedCommand command;
    command.kind = CommandKind::Run;
    BatchOptions& options = command.options;
    const OptionRules rules{takesValue, [](std::string_view name) { return name == "--quiet"; }};
    const auto problem = walkCommandLine(
        args, rules, [&](const std::string& image) { options.images.push_back(image); },
        [&](const std::string& name, const std::string& value) -> std::optional<std::string> {
            if (name == "--quiet") {
                options.quiet = true;
                return std::nullopt;
            }
            return storeValue(options, name, value);
        });
    if (problem) return usageError(*problem);
    if (options.images.empty()) return usageError(std::string(bm::kNoImage));
    return command;
}

}  // namespace quorvix
