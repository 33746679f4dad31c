#pragma once
// The command-line programs answer --help and --version wherever either stands among
// the options (before a "--", which ends them), whatever else the line holds.
#include <span>
#include <string>

namespace quorvix {

enum class InfoRequest { None, Help, Version };

inline InfoRequest findInfoRequest(std::span<const std::string> args) {
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg == "--help") return InfoRequest::Help;
        if (arg == "--version") return InfoRequest::Version;
    }
    return InfoRequest::None;
}

}  // namespace quorvix
