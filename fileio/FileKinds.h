// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// What kind of thing a path or an open file is: the one place the system asks, so that
// a FIFO, a device, a folder or a file planted by someone else is told apart the same
// way everywhere.
#include <string>

namespace quorvix {

// True when path exists and is a regular file (links followed). Other kinds (a FIFO,
// a device, a folder) would block or mislead a reader.
bool isRegularFile(const std::string& path);

// True when something exists at path (links not followed) that is not a regular file
// once links are followed: a FIFO, a device, a folder or a dangling link.
bool existsButIsNotRegularFile(const std::string& path);

// True when path is a regular file (links followed) that this user may run.
bool isExecutableRegularFile(const std::string& path);

// True when path is a folder (links followed).
bool isFolder(const std::string& path);

// True when path itself (not through a link) is a folder of this user that nobody else
// may read, write or enter.
bool isPrivateFolder(const std::string& path);

// True when the open file is a regular file of this user with no second name: a file
// the program made itself, not one planted or linked beside it.
bool isSoleOwnRegularFile(int fd);

}  // namespace quorvix
