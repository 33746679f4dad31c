// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "BatchProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "ConverterTestSupport.h"

// Starts programs for the tests, with a chosen environment, and collects what they print. A
// command object first builds the argument and environment arrays that posix_spawn needs. A
// program can then either be started in the background, to be waited for by its pid, or run to its
// end with its exit code, standard output and error output returned. The error output can go to a
// pseudo-terminal in place of a file.
extern char** environ;

namespace quorvix::batchtest {
namespace {

// A temporary file that collects one output stream.
class CaptureFile {
public:
    CaptureFile() {
        // mkstemp replaces the X's in path_ with the name it chose, so path_ must be a writable
        // array.
        fd_ = ::mkstemp(path_);
        if (fd_ < 0) throw std::runtime_error("mkstemp failed");
    }
    ~CaptureFile() {
        if (fd_ >= 0) ::close(fd_);
        ::unlink(path_);
    }
    int fd() const { return fd_; }
    std::string text() const { return convtest::readText(path_); }

private:
    char path_[32] = "/tmp/quorvix-batch-out-XXXXXX";
    int fd_ = -1;
};

// Inherited variables starting with "WNX_" are dropped, so the caller's shell cannot influence a
// test. A pair in env replaces the inherited variable, and one with an empty value removes it.
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& env) {
    std::vector<std::string> entries;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        if (entry.rfind("WNX_", 0) == 0) continue;
        bool replaced = false;
        for (const auto& [name, value] : env)
            if (entry.rfind(name + "=", 0) == 0) replaced = true;
        if (!replaced) entries.push_back(entry);
    }
    for (const auto& [name, value] : env)
        if (!value.empty()) entries.push_back(name + "=" + value);
    return entries;
}

// The pointers lead into strings, which must neither change nor go away while they are used. The
// closing null marks the end of the array for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // end of file, or EIO once the terminal's other side is closed
        }
    }
    return text;
}

// The program's path, argument vector and environment, kept alive for posix_spawn.
struct Command {
    // argv and envp are filled last, once their strings are in place. They point into this object,
    // so a copy of it would still refer to the original's strings.
    Command(const std::string& program, const std::vector<std::string>& args,
            const std::vector<std::pair<std::string, std::string>>& env)
        : path(convtest::binaryPath(program)), envStrings(environmentWith(env)) {
        argStrings.push_back(path);
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        argv = pointers(argStrings);
        envp = pointers(envStrings);
    }
    std::string path;
    std::vector<std::string> envStrings;
    std::vector<std::string> argStrings;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

}  // namespace

// Returns without waiting: the pid, or -1 when the start failed. Pass the pid to waitForProgram,
// which also reaps the process.
int startProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& env, const std::string& stdoutPath) {
    Command command(program, args, env);
    const std::string& path = command.path;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened without O_CREAT, so stdoutPath must already exist.
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.empty() ? "/dev/null" : stdoutPath.c_str(), O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, command.argv.data(), command.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int waitForProgram(int pid) {
    int status = 0;
    // waitpid treats 0 and negative values as "any child" or a group, so the -1 of a failed start
    // must not reach it. A program ended by a signal also gives -1.
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Output goes to files, not pipes, so the program cannot block on a full pipe while it is being
// waited for. If it does not start or is ended by a signal, exitCode keeps its initial value.
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env, bool errorOnTerminal) {
    Command command(program, args, env);
    const std::string& path = command.path;

    CaptureFile out;
    CaptureFile err;
    int master = -1;
    int slave = -1;
    if (errorOnTerminal) {
        // O_NOCTTY keeps the terminal from becoming the test process's own controlling terminal.
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        if (slave < 0) throw std::runtime_error("cannot open the pseudo-terminal");
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.fd(), 1);
    posix_spawn_file_actions_adddup2(&actions, errorOnTerminal ? slave : err.fd(), 2);
    ProcessResult result;
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, command.argv.data(), command.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // This copy must be closed before drain: while it is open, reading the master side would wait
    // for more data and never see the end.
    if (slave >= 0) ::close(slave);
    if (rc == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    }
    result.out = out.text();
    if (errorOnTerminal) {
        result.err = drain(master);
        ::close(master);
    } else {
        result.err = err.text();
    }
    return result;
}

}  // namespace quorvix::batchtest
