#pragma once
// Starting a converter as a child process: lookup, start with the inherited
// environment, wait, exit code.
#include <optional>
#include <string>
#include <string_view>

#include "Session.h"

namespace quorvix {

inline constexpr std::string_view kBmpToZvq = "bmp2zvq";
inline constexpr std::string_view kZvqToBmp = "zvq2bmp";
inline constexpr std::string_view kZvqToFit = "zvq2fit";
inline constexpr std::string_view kZvqToPgm = "zvq2pgm";

// Returned by runConverter when the converter could not be started, was killed by a
// signal or exited with a code outside 0...50; its own message has then been shown.
inline constexpr int kConverterRunFailed = -1;

// Returned by runConverter when the session was asked to stop: the converter was not
// started, or was stopped and its unfinished output removed. No message is shown.
inline constexpr int kConverterInterrupted = -2;

// The full path of a converter: the running program's own folder first, then PATH.
std::optional<std::string> findConverter(std::string_view name);

// Runs the converter with no arguments and waits for it. Returns its exit code
// (0 success, 1...50 a row of the converter message table) or kConverterRunFailed.
int runConverter(Session& session, std::string_view name);

// runConverter, then the caller's side of a nonzero code: a table row shows its
// message. True only when the converter succeeded.
bool runConverterReporting(Session& session, std::string_view name);

}  // namespace quorvix
