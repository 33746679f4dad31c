// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ConverterRunner.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <vector>

#include "AtomicFile.h"
#include "ErrorMessageTable.h"
#include "Folders.h"
#include "CoreMessages.h"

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

bool isExecutableFile(const std::string& path) { return isExecutableRegularFile(path); }

}  // namespace

std::vector<std::string> converterFolders() {
    std::vector<std::string> folders;
    if (std::string own = programFolder(); !own.empty()) folders.push_back(std::move(own));
    const char* path = std::getenv("PATH");
    if (path == nullptr) return folders;
    std::string_view rest(path);
    while (true) {
        auto colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        // A relative entry ("", ".", "bin") names a folder below wherever the program
        // happens to be, such as the folder of an image received from someone else.
        if (dir.starts_with('/')) folders.emplace_back(dir);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return folders;
}

std::optional<std::string> findConverter(std::string_view name) {
    const std::string file = executableName(name);
    for (std::string folder : converterFolders()) {
        if (!folder.ends_with('/')) folder += '/';
        if (isExecutableFile(folder + file)) return folder + file;
    }
    return std::nullopt;
}

ConverterVariables toZvqVariables(const std::string& input, const std::string& zvqOutput,
                                  const std::string& errorFile) {
    return {{"WNX_INFN", input}, {"WNX_ZVQOUTFN", zvqOutput}, {"WNX_ERROUTFN", errorFile}};
}

ConverterVariables fromZvqVariables(const std::string& zvqInput, const std::string& output,
                                    const std::string& errorFile) {
    return {{"WNX_ZVQINFN", zvqInput}, {"WNX_OUTFN", output}, {"WNX_ERROUTFN", errorFile}};
}

namespace {

// The output the run's variables name: the ZVQ file of an input converter, the
// file of an output converter.
std::string outputOf(const ConverterVariables& variables) {
    for (const auto& [name, value] : variables)
        if (name == "WNX_ZVQOUTFN" || name == "WNX_OUTFN") return value;
    return {};
}

// The child's environment: the program's own, with the run's variables added or
// replacing those of the same name. The entries point into environ and into texts.
class ChildEnvironment {
public:
    bool build(const ConverterVariables& variables) {
        for (const auto& [name, value] : variables) {
            // A NUL inside the value would silently cut it short in the child.
            if (name.empty() || name.find('=') != std::string_view::npos ||
                value.find('\0') != std::string::npos)
                return false;
            texts_.push_back(std::string(name) + "=" + value);
        }
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view text(*entry);
            const std::string_view name = text.substr(0, text.find('='));
            const bool replaced = std::any_of(variables.begin(), variables.end(),
                                              [&](const auto& variable) { return variable.first == name; });
            if (!replaced) entries_.push_back(*entry);
        }
        for (std::string& text : texts_) entries_.push_back(text.data());
        entries_.push_back(nullptr);
        return true;
    }
    char* const* entries() { return entries_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> entries_;
};

}  // namespace

int runConverter(Session& session, std::string_view name, const ConverterVariables& variables) {
    if (session.stopping()) return kConverterInterrupted;
    ChildEnvironment environment;
    if (!environment.build(variables)) {
        session.showError(msg::kCannotSetVariable);
        return kConverterRunFailed;
    }
    auto path = findConverter(name);
    if (!path) {
        session.showError(msg::converterNotFound(name, converterFolders()));
        return kConverterRunFailed;
    }
    std::string arg0 = executableName(name);
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, path->c_str(), nullptr, nullptr, argv, environment.entries()) != 0) {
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
        if (const std::string output = outputOf(variables); !output.empty()) removeTemporaryFilesOf(output, pid);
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

bool runConverterReporting(Session& session, std::string_view name, const ConverterVariables& variables) {
    int code = runConverter(session, name, variables);
    // An image beyond the image store's limit keeps the program's own message, whichever
    // side refused it.
    if (code == zvq::kImageTooLarge)
        session.showError(msg::kImageTooLarge);
    else if (code > 0)
        session.showError(zvq::errorMessage(code));
    return code == 0;
}

}  // namespace quorvix
