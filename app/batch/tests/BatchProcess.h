// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Running the built quorvix-batch from the test's own folder (build/bin) with chosen
// arguments and environment, capturing its output.
#include <string>
#include <utility>
#include <vector>

namespace quorvix::batchtest {

struct ProcessResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;    // standard output
    std::string err;    // standard error
};

// env: variables to set on top of the test's environment (the converter variables
// WNX_* are removed). With errorOnTerminal, standard error is a pseudo-terminal and its
// text comes back as the terminal shows it (line ends CR LF).
// Starts the program without waiting for it; its standard output goes to stdoutPath
// (or /dev/null) and its standard error is discarded. Returns the process id, or -1.
int startProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& env, const std::string& stdoutPath = {});

// Waits for a started program: its exit code, or -1 when it did not exit normally.
int waitForProgram(int pid);

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env, bool errorOnTerminal = false);

}  // namespace quorvix::batchtest
