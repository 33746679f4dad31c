// SPDX-License-Identifier: LicenseRef-QuorvixLite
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

// What decides whether the windowing system can reach a screen: Qt's platform (the
// "-platform NAME" argument, else QT_QPA_PLATFORM, which may list several names with
// ";"), the X display ("-display NAME", else DISPLAY) and WAYLAND_DISPLAY.
struct DisplayEnvironment {
    std::string platform;
    std::string display;
    std::string waylandDisplay;
};

// The environment with the arguments' "-platform" and "-display" (also spelt with
// "--") taking the place of the variables.
DisplayEnvironment displayEnvironment(std::span<const std::string> args, const char* qpaPlatform,
                                      const char* display, const char* waylandDisplay);

// False when no platform named (or Qt's default, X or Wayland) has a screen to go to:
// Qt would abort there. Platforms without a screen (offscreen, minimal, vnc, the frame
// buffers) and names unknown here always pass; Qt judges those itself.
bool displayAvailable(const DisplayEnvironment& environment);

}  // namespace quorvix
