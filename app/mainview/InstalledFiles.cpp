// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "InstalledFiles.h"

#include <filesystem>
#include <system_error>

#include "ProgramInfo.h"

namespace quorvix {
namespace {

namespace fs = std::filesystem;

// Derives the installed folders from the program's own folder and looks for single items in them.
// The data folder serves the logo and samples lookups, the doc folder the guide lookup. An unknown
// folder travels through as an empty string, and a failed disk query counts as "not there" instead
// of throwing.
bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

}  // namespace

InstalledFolders installedFolders(const std::string& programFolder) {
    if (programFolder.empty()) return {};
    // "<prefix>/bin/" and "<prefix>/bin" both have <prefix>/bin as the folder.
    fs::path bin(programFolder);
    // A trailing separator leaves the file name empty; without this step ".." would only undo the
    // separator.
    if (!bin.has_filename()) bin = bin.parent_path();
    // Normalising works on the text alone, so the folders need not exist.
    const fs::path share = (bin / ".." / "share").lexically_normal();
    return {(share / "quorvixlite").string(), (share / "doc" / "quorvixlite").string()};
}

std::string logoPath(const std::string& dataFolder) {
    const std::string bare(kLogoFileName);
    if (isFile(bare) || dataFolder.empty()) return bare;
    const fs::path installed = fs::path(dataFolder) / bare;
    return isFile(installed) ? installed.string() : bare;
}

std::string samplesFolder(const std::string& dataFolder) {
    if (dataFolder.empty()) return {};
    const fs::path samples = fs::path(dataFolder) / "samples";
    return isFolder(samples) ? samples.string() : std::string();
}

std::string userGuidePath(const std::string& docFolder) {
    if (docFolder.empty()) return {};
    const fs::path guide = fs::path(docFolder) / "README.md";
    return isFile(guide) ? guide.string() : std::string();
}

}  // namespace quorvix
