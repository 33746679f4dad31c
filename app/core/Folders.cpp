#include "Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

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

bool isPrivateFolder(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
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
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool setUpTempFolder(Session& session) {
    session.tempFolder.clear();
    if (std::string tmp = variable("TMP"); !tmp.empty()) {
        session.tempFolder = tmp;
        return true;
    }
    std::string base = variable("TMPDIR");
    if (base.empty()) base = "/tmp";
    const std::string folder = withoutTrailingSlashes(base) + "/quorvix-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // The umask may have taken away the owner's own rights.
        ::chmod(folder.c_str(), 0700);
    } else if (errno != EEXIST) {
        session.showError(msg::notCreated(folder));
        return false;
    }
    if (!isPrivateFolder(folder)) {
        session.showError(msg::tempFolderRefused(folder));
        return false;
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

std::string programFolder() {
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    std::string path(buf.data(), static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool RunTempFolder::create(const std::string& parent, const std::string& program) {
    std::string pattern = parent + "/" + program + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return false;
    path_ = pattern;
    return true;
}

RunTempFolder::~RunTempFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace quorvix
