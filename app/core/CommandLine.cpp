// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "CommandLine.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdio>
#include <thread>

#include "NumberFormat.h"

namespace quorvix {

// Holds the argument handling shared by the command-line programs: a walk that hands operands and
// options to callbacks, strict parsers for option values, the processor count and the final check
// of standard output. Problems come back as text or an empty optional, and nothing here ends the
// process. findInfoRequest looks at the raw arguments without knowing the options, so it also
// reacts to a --help that stands where a value belongs; the first match wins.
InfoRequest findInfoRequest(std::span<const std::string> args) {
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg == "--help") return InfoRequest::Help;
        if (arg == "--version") return InfoRequest::Version;
    }
    return InfoRequest::None;
}

std::optional<std::string> walkCommandLine(
    std::span<const std::string> args, const OptionRules& rules,
    const std::function<void(const std::string& operand)>& onOperand,
    const std::function<std::optional<std::string>(const std::string& name, const std::string& value)>& onOption) {
    namespace clm = command_line_messages;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The size test sends a lone "-" and an empty argument to the operands, and keeps front()
        // off an empty string.
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            onOperand(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // isFlag may be left unset, takesValue may not. A flag must match whole: "--flag=x" is
        // treated as an option with a value.
        if (rules.isFlag && rules.isFlag(arg)) {
            if (auto problem = onOption(arg, std::string())) return problem;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        if (!rules.takesValue(name)) return clm::unknownOption(name);
        std::string value;
        if (equals != std::string::npos)
            value = arg.substr(equals + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        // Without "=", the next argument is the value even if it starts with "-". "--name=" is
        // refused here and does not reach for the next argument.
        if (value.empty()) return clm::missingValue(name);
        if (auto problem = onOption(name, value)) return problem;
    }
    return std::nullopt;
}

unsigned usableProcessors() {
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    // Used when the mask cannot be read, for example because it does not fit cpu_set_t.
    // hardware_concurrency may return 0, hence the minimum of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

std::optional<std::array<std::int32_t, 4>> parseRegion(std::string_view value) {
    std::array<std::int32_t, 4> roi{};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t comma = value.find(',');
        // A comma must follow the first three numbers and not the fourth: "1,2,3" fails at the
        // third, "1,2,3,4,5" at the fourth.
        if ((comma == std::string_view::npos) != (i == 3)) return std::nullopt;
        const auto number = parseNumber(value.substr(0, comma));
        // The range first: converting a double beyond int32 is undefined.
        if (!number || !(*number >= 1 && *number <= INT32_MAX) || *number != std::trunc(*number)) return std::nullopt;
        roi[i] = static_cast<std::int32_t>(*number);
        if (comma != std::string_view::npos) value.remove_prefix(comma + 1);
    }
    if (roi[0] > roi[2] || roi[1] > roi[3]) return std::nullopt;
    return roi;
}

std::optional<unsigned> parseJobCount(std::string_view value) {
    // Four digits at most keep the sum below 10000, so it cannot overflow; "0008" gives 8, "00008"
    // is refused.
    if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    unsigned jobs = 0;
    for (char c : value) jobs = jobs * 10 + static_cast<unsigned>(c - '0');
    if (jobs < 1 || jobs > 1024) return std::nullopt;
    return jobs;
}

int finishStandardOutput(std::string_view programName) {
    // fflush reports only what is still buffered; ferror also remembers a write that failed
    // earlier.
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
    std::fprintf(stderr, "%.*s: Error - cannot write to standard output\n", static_cast<int>(programName.size()),
                 programName.data());
    return 1;
}

}  // namespace quorvix
