#pragma once
// The command line of the QuorvixLite program: at most one image to open after the
// start-up, or --help / --version.
#include <optional>
#include <span>
#include <string>

namespace quorvix {

enum class StartupKind { Run, Help, Version, UsageError };

struct StartupArguments {
    StartupKind kind = StartupKind::Run;
    std::optional<std::string> imagePath;  // for Run: the image named, if any
    std::string problem;                   // for UsageError: what is wrong, one line
};

// args: the arguments after the program name. --help (-h) and --version win over
// everything else; "--" ends the options, so a file whose name starts with "-" can be
// named after it. Any other option, or more than one file, is a usage error.
StartupArguments parseStartupArguments(std::span<const std::string> args);

}  // namespace quorvix
