// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "FileKinds.h"

#include <sys/stat.h>
#include <unistd.h>

namespace quorvix {

// Answers yes-or-no questions about a path or an open descriptor from the mode, owner and link
// count the stat calls report. A failed call gives false, so a missing path and an unreachable one
// look alike.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool existsButIsNotRegularFile(const std::string& path) {
    struct stat st {};
    // For a dangling link lstat succeeds but isRegularFile's stat fails, so the result is true.
    return ::lstat(path.c_str(), &st) == 0 && !isRegularFile(path);
}

bool isExecutableRegularFile(const std::string& path) {
    return isRegularFile(path) && ::access(path.c_str(), X_OK) == 0;
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isPrivateFolder(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    // Mode 0750 leaves 0750 & 077 = 050, so group access alone makes the folder not private.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

bool isSoleOwnRegularFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

}  // namespace quorvix
