// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "StartupArguments.h"

#include <string_view>

#include "CommandLine.h"
#include "MainViewMessages.h"

namespace quorvix {

// Sorts the command line into one start-up action, and separately works out whether a screen can
// be reached. Parsing keeps the first usage error but reads on, since a later --help or --version
// before "--" still wins. For the screen check, displayEnvironment merges arguments over
// variables, and displayAvailable then tests each platform name in its result until one passes.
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
            // Only the first problem is kept, so its message is not replaced by that of a later
            // argument.
            if (out.kind == StartupKind::Run)
                out = {StartupKind::UsageError, std::nullopt, command_line_messages::unknownOption(arg)};
            continue;
        }
        // After an error, file names are skipped but the loop still looks for --help and
        // --version.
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

namespace {

// The value of "-NAME VALUE", "--NAME VALUE" or "-NAME=VALUE" among the arguments, if given.
std::optional<std::string> optionValue(std::span<const std::string> args, std::string_view name) {
    std::optional<std::string> value;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--") break;
        // Dropping one dash lets "--platform" and "-platform" share the test below.
        if (arg.starts_with("--")) arg.remove_prefix(1);
        if (!arg.starts_with("-") || !arg.substr(1).starts_with(name)) continue;
        const std::string_view rest = arg.substr(1 + name.size());
        // The name must be followed by nothing or by "=", so "-platformtheme" does not count as
        // "platform". When an option is repeated, the last value wins.
        if (rest.empty() && i + 1 < args.size()) {
            value = args[++i];
        } else if (rest.starts_with("=")) {
            value = std::string(rest.substr(1));
        }
    }
    return value;
}

bool platformReachable(std::string_view platform, const DisplayEnvironment& e) {
    // Options follow the name after a colon ("vnc:size=800x600").
    platform = platform.substr(0, platform.find(':'));
    // No name means Qt's own choice, for which either an X or a Wayland display will do.
    if (platform.empty()) return !e.display.empty() || !e.waylandDisplay.empty();
    if (platform == "xcb") return !e.display.empty();
    if (platform.starts_with("wayland")) return !e.waylandDisplay.empty();
    return true;
}

}  // namespace

DisplayEnvironment displayEnvironment(std::span<const std::string> args, const char* qpaPlatform,
                                      const char* display, const char* waylandDisplay) {
    // A variable that is not set arrives as null, which std::string must not be built from.
    auto text = [](const char* value) { return value != nullptr ? std::string(value) : std::string(); };
    DisplayEnvironment e{text(qpaPlatform), text(display), text(waylandDisplay)};
    // A value given as empty, as in "-platform=", still replaces the variable.
    if (auto platform = optionValue(args, "platform")) e.platform = *platform;
    if (auto x = optionValue(args, "display")) e.display = *x;
    return e;
}

bool displayAvailable(const DisplayEnvironment& e) {
    // Qt tries the listed platforms in turn; one that can start is enough.
    std::string_view list = e.platform;
    while (true) {
        const std::size_t end = list.find(';');
        // With "wayland;xcb" and only the X display set, the first name fails and the second
        // passes. An empty list is tested once, as an empty name.
        if (platformReachable(list.substr(0, end), e)) return true;
        if (end == std::string_view::npos) return false;
        list.remove_prefix(end + 1);
    }
}

}  // namespace quorvix
