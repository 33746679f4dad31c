// SPDX-License-Identifier: LicenseRef-QuorvixLite
// quorvix-batch: the open pipeline and the analyses for many images, without a window.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "BatchMessages.h"
#include "BatchOptions.h"
#include "BatchRun.h"

namespace {

// The signal that asked the run to stop, 0 while none did. The one piece of state a
// signal handler shares with the program's threads.
quorvix::StopSignal stopSignal{0};

void requestStop(int signal) { stopSignal.store(signal); }

// Interrupt, terminate and hang-up stop the run in an orderly way. The handler is
// installed without SA_RESTART, so that waiting for a converter is interrupted.
void stopOnSignals() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    namespace bm = quorvix::batch_messages;
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const quorvix::ParsedCommand command = quorvix::parseCommandLine(args);
    switch (command.kind) {
        case quorvix::CommandKind::Help:
            std::fputs(std::string(bm::kHelpText).c_str(), stdout);
            return quorvix::finishStandardOutput(bm::kProgramName);
        case quorvix::CommandKind::Version:
            std::printf("%s %s\n", std::string(bm::kProgramName).c_str(), quorvix::batchVersionText());
            return quorvix::finishStandardOutput(bm::kProgramName);
        case quorvix::CommandKind::UsageError:
            std::fprintf(stderr, "%s: %s\n%s\n", std::string(bm::kProgramName).c_str(), command.problem.c_str(),
                         std::string(bm::kUsageLine).c_str());
            return 2;
        case quorvix::CommandKind::Run:
            break;
    }
    try {
        stopOnSignals();
        return quorvix::runBatch(command.options, &stopSignal);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: Error - %s\n", std::string(bm::kProgramName).c_str(), e.what());
        return 1;
    }
}
