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
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env, bool errorOnTerminal = false);

}  // namespace quorvix::batchtest
