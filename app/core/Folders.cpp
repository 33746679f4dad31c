// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Folders.h"

#include <pwd.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "FileKinds.h"
#include "CoreMessages.h"

namespace quorvix {
namespace {

// The folder variables are used in full: a path cut short would name another folder.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string homeFolder() {
    std::string home = variable("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
    return {};
}

// ensureFolder with the start-up message for a level that cannot be made.
bool ensureFolderReporting(Session& session, const std::string& path) {
    if (ensureFolder(path)) return true;
    session.showError(msg::notCreated(path));
    return false;
}

}  // namespace

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool ensureFolder(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) ::mkdir(path.c_str(), 0700);
    return isFolder(path);
}

bool setUpTempFolder(Session& session) {
    session.tempFolder.clear();
    session.ownTempFolder.reset();
    // A fresh folder of this session's own inside parent, named prefix-XXXXXX.
    const auto useFreshFolder = [&session](const std::string& parent, const std::string& prefix,
                                           const std::string& reported) {
        auto made = std::make_shared<RunTempFolder>();
        if (!made->create(parent, prefix)) {
            session.showError(reported);
            return false;
        }
        session.tempFolder = made->path();
        session.ownTempFolder = std::move(made);
        return true;
    };
    if (std::string tmp = variable("TMP"); !tmp.empty()) {
        if (isPrivateFolder(withoutTrailingSlashes(tmp))) {
            session.tempFolder = tmp;
            return true;
        }
        // Another user could plant or read Pic.Bmp and Tmp.zvq in a shared folder.
        const std::string parent = withoutTrailingSlashes(tmp);
        return useFreshFolder(parent, "quorvix", msg::notCreated(parent + "/quorvix-XXXXXX"));
    }
    std::string base = variable("TMPDIR");
    if (base.empty()) base = "/tmp";
    const std::string uid = std::to_string(::geteuid());
    const std::string folder = withoutTrailingSlashes(base) + "/quorvix-" + uid;
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // The umask may have taken away the owner's own rights.
        ::chmod(folder.c_str(), 0700);
    } else if (errno != EEXIST) {
        session.showError(msg::notCreated(folder));
        return false;
    }
    if (!isPrivateFolder(folder)) {
        // The name is taken (by another user, a link or a folder open to others): a
        // fresh folder beside it, never the taken one.
        return useFreshFolder(withoutTrailingSlashes(base), "quorvix-" + uid, msg::tempFolderRefused(folder));
    }
    session.tempFolder = folder;
    return true;
}

bool setUpAppDataFolder(Session& session) {
    std::string base = variable("AppData");
    if (base.empty()) {
        base = variable("XDG_CONFIG_HOME");
        // A relative XDG_CONFIG_HOME is invalid and ignored.
        if (base.empty() || base.front() != '/') {
            base = homeFolder() + "/.config";
            ensureFolderReporting(session, base);
        }
    }
    const std::string vendor = withoutTrailingSlashes(base) + "/Drovanik";
    ensureFolderReporting(session, vendor);
    const std::string program = vendor + "/Quorvix";
    bool ok = ensureFolderReporting(session, program);
    session.appDataFolder = program;
    return ok;
}

std::string tempZvqPath(Session& session) {
    if (session.tempFolder.empty()) {
        session.showError(msg::kNoTempFolder);
        return {};
    }
    return session.tempFolder + "/Tmp.zvq";
}

namespace {

// The running program's full path: the kernel's link, else the name it was started by
// (which the kernel records even without /proc) made absolute while the current
// folder is still the one it was started in.
std::string resolveProgramPath() {
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n > 0) return std::string(buf.data(), static_cast<std::size_t>(n));
    const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (started == nullptr) return {};
    char resolved[PATH_MAX];
    if (::realpath(started, resolved) == nullptr) return {};
    return resolved;
}

std::string resolveProgramFolder() {
    const std::string path = resolveProgramPath();
    if (!path.starts_with('/')) return {};
    return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

std::string programFolder() {
    static const std::string folder = resolveProgramFolder();
    return folder;
}

bool RunTempFolder::create(const std::string& parent, const std::string& prefix) {
    remove();
    std::string pattern = parent + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return false;
    path_ = pattern;
    return true;
}

void RunTempFolder::remove() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    path_.clear();
}

}  // namespace quorvix
