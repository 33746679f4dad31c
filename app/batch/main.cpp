// quorvix-batch: the open pipeline and the analyses for many images, without a window.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "BatchMessages.h"
#include "BatchOptions.h"
#include "BatchRun.h"

// Parses the command line and turns the outcome into an exit code: 0 for the help and version
// texts, 2 for a usage error, otherwise whatever the run returns. An exception that leaves the run
// is reported on stderr and gives 1.
int main(int argc, char** argv) {
    namespace bm = quorvix::batch_messages;
    // Skips the program name; argc can be 0, and then there is none to skip.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const quorvix::ParsedCommand command = quorvix::parseCommandLine(args);
    switch (command.kind) {
        case quorvix::CommandKind::Help:
            std::fputs(std::string(bm::kHelpText).c_str(), stdout);
            return 0;
        case quorvix::CommandKind::Version:
            std::printf("%s %s\n", std::string(bm::kProgramName).c_str(), quorvix::batchVersionText());
            return 0;
        case quorvix::CommandKind::UsageError:
            std::fprintf(stderr, "%s: %s\n%s\n", std::string(bm::kProgramName).c_str(), command.problem.c_str(),
                         std::string(bm::kUsageLine).c_str());
            return 2;
        case quorvix::CommandKind::Run:
            break;
    }
    try {
        return quorvix::runBatch(command.options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: Error - %s\n", std::string(bm::kProgramName).c_str(), e.what());
        return 1;
    }
}
