#include "StartupArguments.h"

#include "CommandLine.h"
#include "MainViewMessages.h"

namespace quorvix {

StartupArguments parseStartupArguments(std::span<const std::string> args) {
    StartupArguments out;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && (arg == "--help" || arg == "-h")) return {StartupKind::Help, std::nullopt, {}};
        if (!optionsEnded && arg == "--version") return {StartupKind::Version, std::nullopt, {}};
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is a file name like any other.
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (out.kind == StartupKind::Run)
                out = {StartupKind::UsageError, std::nullopt, command_line_messages::unknownOption(arg)};
            continue;
        }
        if (out.kind != StartupKind::Run) continue;
        if (out.imagePath) {
            out = {StartupKind::UsageError, std::nullopt, std::string(mainmsg::kOneImageOnly)};
            continue;
        }
        if (arg.empty()) {
            out = {StartupKind::UsageError, std::nullopt, std::string(mainmsg::kEmptyImageName)};
            continue;
        }
        out.imagePath = arg;
    }
    return out;
}

}  // namespace quorvix
