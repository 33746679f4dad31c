#include "BatchOptions.h"

#include <string_view>

#include "BatchMessages.h"
#include "InfoRequest.h"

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
    return name == "--analysis" || name == "--out" || name == "--units" || name == "--save-roi" || name == "--jobs";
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
        // A whole number from 1 to 1024, digits only.
        if (value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos) return std::string(bm::kBadJobs);
        const unsigned jobs = static_cast<unsigned>(std::stoul(value));
        if (jobs < 1 || jobs > 1024) return std::string(bm::kBadJobs);
        options.jobs = jobs;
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
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg.front() != '-') {
            options.images.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--quiet") {
            options.quiet = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        if (!takesValue(name)) return usageError(bm::unknownOption(name));
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return usageError(bm::missingValue(name));
        }
        if (value.empty()) return usageError(bm::missingValue(name));
        if (auto problem = storeValue(options, name, value)) return usageError(*problem);
    }
    if (options.images.empty()) return usageError(std::string(bm::kNoImage));
    return command;
}

}  // namespace quorvix
