// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The command lines of quorvix-batch and quorvix-calibrate: --help and --version
// wherever they stand, options as "--name VALUE" or "--name=VALUE", "--" ending them.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvix {

enum class CommandKind { Run, Help, Version, UsageError };

enum class InfoRequest { None, Help, Version };

// --help or --version anywhere among the options (before a "--"), whatever else the
// line holds.
InfoRequest findInfoRequest(std::span<const std::string> args);

struct OptionRules {
    std::function<bool(std::string_view name)> takesValue;
    std::function<bool(std::string_view name)> isFlag;  // an option without a value
};

// Walks the arguments after the program name in order. An argument that does not start
// with "-", a lone "-" and everything after "--" go to onOperand; an option goes to
// onOption with its value ("" for a flag). Returns the first problem: an unknown option,
// a missing or empty value, or the text onOption returns for a value it refuses.
std::optional<std::string> walkCommandLine(
    std::span<const std::string> args, const OptionRules& rules,
    const std::function<void(const std::string& operand)>& onOperand,
    const std::function<std::optional<std::string>(const std::string& name, const std::string& value)>& onOption);

// The processors this process may run on (the default number of jobs): a CPU set or
// affinity mask can allow fewer than the machine has, and each job holds an image's
// memory.
unsigned usableProcessors();

// The value of --jobs: a whole number from 1 to 1024, digits only.
std::optional<unsigned> parseJobCount(std::string_view value);
inline constexpr std::string_view kBadJobCount = "--jobs takes a whole number from 1 to 1024";

// The value of --roi X1,Y1,X2,Y2: whole numbers from 1, X1 <= X2 and Y1 <= Y2.
std::optional<std::array<std::int32_t, 4>> parseRegion(std::string_view value);
inline constexpr std::string_view kBadRegion = "--roi needs X1,Y1,X2,Y2: whole numbers from 1, X1 <= X2 and Y1 <= Y2";

// Flushes standard output at the end of a command: output that could not be written (a
// closed pipe, a full disk) is an error like any other. 0, or 1 after the message.
int finishStandardOutput(std::string_view programName);

namespace command_line_messages {
inline std::string unknownOption(std::string_view option) { return "unknown option '" + std::string(option) + "'"; }
inline std::string missingValue(std::string_view option) {
    return "option '" + std::string(option) + "' needs a value";
}
}  // namespace command_line_messages

}  // namespace quorvix
