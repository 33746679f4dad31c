// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The list of recently opened images behind File > Open Recent: the full paths of the
// last images opened successfully, most recent first, kept in a file of its own in the
// per-user settings folder (one path a line, UTF-8, LF line ends).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvix {

inline constexpr std::size_t kRecentFilesCapacity = 10;
inline constexpr std::string_view kRecentFilesName = "RecentFiles.txt";

// settingsFolder + "/RecentFiles.txt"; empty when there is no settings folder.
std::string recentFilesPath(const std::string& settingsFolder);

// Whether a path can be an entry: absolute, valid UTF-8 without control characters
// (a line end inside a name would split it into two entries) and at most 4096 bytes.
bool isRecentFileEntry(std::string_view path);

// The stored list. A missing, unreadable or non-regular file is an empty list; lines
// that are no entry, and repeats of an earlier line, are dropped; a CR before the LF
// is ignored; reading stops at the capacity.
std::vector<std::string> readRecentFiles(const std::string& path);

// Writes the list whole or not at all; false when it could not be written.
bool writeRecentFiles(const std::string& path, const std::vector<std::string>& list);

// Puts path at the top, removing an earlier occurrence, and drops what lies beyond
// the capacity. A path that is no entry leaves the list as it is.
void addRecentFile(std::vector<std::string>& list, const std::string& path);

}  // namespace quorvix
