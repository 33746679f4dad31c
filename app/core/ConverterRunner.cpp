#include "ConverterRunner.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <vector>

#include "AtomicFile.h"
#include "ErrorMessageTable.h"
#include "Messages.h"

extern char** environ;

namespace quorvix {
namespace {

std::string executableName(std::string_view name) {
#ifdef _WIN32
    return std::string(name) + ".exe";
#else
    return std::string(name);
#endif
}

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The folder of the running program, with its trailing separator; empty when unknown.
std::string programFolder() {
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    std::string path(buf.data(), static_cast<std::size_t>(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::optional<std::string> findConverter(std::string_view name) {
    const std::string file = executableName(name);
    if (std::string folder = programFolder(); !folder.empty() && isExecutableFile(folder + file))
        return folder + file;
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::string_view rest(path);
    while (true) {
        auto colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        // An empty entry would mean the current folder; it is not searched.
        if (!dir.empty()) {
            std::string candidate = std::string(dir) + "/" + file;
            if (isExecutableFile(candidate)) return candidate;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

namespace {

// The output the protocol's variables name for the converter: the input converters
// (bmp2zvq, fit2zvq, ...) write a ZVQ file.
std::string outputOf(std::string_view name) {
    const char* value = std::getenv(name.ends_with("2zvq") ? "WNX_ZVQOUTFN" : "WNX_OUTFN");
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

int runConverter(Session& session, std::string_view name) {
    if (session.stopping()) return kConverterInterrupted;
    auto path = findConverter(name);
    if (!path) {
        session.showError(msg::converterCannotRun(name));
        return kConverterRunFailed;
    }
    std::string arg0 = executableName(name);
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, path->c_str(), nullptr, nullptr, argv, environ) != 0) {
        session.showError(msg::converterCannotRun(name));
        return kConverterRunFailed;
    }
    int status = 0;
    pid_t waited;
    bool stopped = false;
    while (true) {
        waited = ::waitpid(pid, &status, 0);
        if (waited != -1 || errno != EINTR) break;
        // A signal that asks the session to stop ends the converter too.
        if (session.stopping() && !stopped) {
            ::kill(pid, SIGTERM);
            stopped = true;
        }
    }
    // A converter that finished before it was asked to stop keeps its result.
    if (waited != pid || !WIFEXITED(status)) {
        // A converter that did not finish may have left its unfinished output under a
        // temporary name beside the real one.
        if (const std::string output = outputOf(name); !output.empty()) removeTemporaryFilesOf(output, pid);
        if (stopped || session.stopping()) return kConverterInterrupted;
        session.showError(msg::converterAbnormalEnd(name));
        return kConverterRunFailed;
    }
    int code = WEXITSTATUS(status);
    if (code >= zvq::kErrorRowCount) {
        session.showError(msg::converterUnknownCode(name, code));
        return kConverterRunFailed;
    }
    return code;
}

bool runConverterReporting(Session& session, std::string_view name) {
    int code = runConverter(session, name);
    if (code > 0) session.showError(zvq::errorMessage(code));
    return code == 0;
}

}  // namespace quorvix
