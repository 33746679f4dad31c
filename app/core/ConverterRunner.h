// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Starting a converter as a child process: lookup, start with the inherited
// environment plus the run's own file-name variables, wait, exit code.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Session.h"

namespace quorvix {

inline constexpr std::string_view kBmpToZvq = "bmp2zvq";
inline constexpr std::string_view kZvqToBmp = "zvq2bmp";
inline constexpr std::string_view kZvqToFit = "zvq2fit";
inline constexpr std::string_view kZvqToPgm = "zvq2pgm";

// Returned by runConverter when the converter was not found or could not be started,
// was killed by a signal or exited with a code outside the message table; its own
// message has then been shown.
inline constexpr int kConverterRunFailed = -1;

// Returned by runConverter when the session was asked to stop: the converter was not
// started, or was stopped and its unfinished output removed. No message is shown.
inline constexpr int kConverterInterrupted = -2;

// Variables set for one converter run on top of the program's environment, which is
// itself never changed (so that sessions on several threads can run converters).
using ConverterVariables = std::vector<std::pair<std::string_view, std::string>>;

// The file names an input converter (bmp2zvq) reads: WNX_INFN, WNX_ZVQOUTFN, WNX_ERROUTFN.
ConverterVariables toZvqVariables(const std::string& input, const std::string& zvqOutput,
                                  const std::string& errorFile);
// The file names an output converter (zvq2bmp, zvq2fit, zvq2pgm) reads: WNX_ZVQINFN,
// WNX_OUTFN, WNX_ERROUTFN.
ConverterVariables fromZvqVariables(const std::string& zvqInput, const std::string& output,
                                    const std::string& errorFile);

// The folders a converter is looked for in, in order: the running program's own folder,
// then the absolute entries of PATH (relative ones are never searched).
std::vector<std::string> converterFolders();

// The full path of a converter: the first of converterFolders() that holds it as an
// executable regular file.
std::optional<std::string> findConverter(std::string_view name);

// Runs the converter with no arguments and the variables in its environment, and waits
// for it. Returns its exit code (0 success, 1...50 a row of the converter message
// table) or kConverterRunFailed (also after "cannot set variable" for a variable
// that cannot be passed: a name with "=" or a value with a NUL character).
int runConverter(Session& session, std::string_view name, const ConverterVariables& variables = {});

// runConverter, then the caller's side of a nonzero code: a table row shows its
// message, except that an image too large shows the program's own message for it.
// True only when the converter succeeded.
bool runConverterReporting(Session& session, std::string_view name, const ConverterVariables& variables = {});

}  // namespace quorvix
