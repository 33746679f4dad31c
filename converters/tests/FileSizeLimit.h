// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Runs a built converter whose written files may not grow beyond a given size, so
// that its writes fail (with EFBIG) at a chosen byte, as on a full disk.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "ConverterTestSupport.h"

namespace convtest {

// The exit code of the program, or -1 when it did not exit normally. Its standard
// error is discarded.
inline int runWithFileSizeLimit(const std::string& program, const std::vector<std::string>& args,
                                rlim_t limitBytes) {
    std::string path = binaryPath(program);
    std::vector<std::string> argStrings{path};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        struct rlimit limit {limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing
        int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) ::dup2(devNull, 2);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace convtest
