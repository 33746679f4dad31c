// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "InstrumentFiles.h"

#include <cstdio>
#include <filesystem>

#include "AtomicFile.h"
#include "MainViewMessages.h"

namespace quorvix {
namespace {

namespace fs = std::filesystem;

// The whole file, or nothing when it cannot be read or is too large.
std::optional<std::string> readSmallFile(const std::string& path) {
    std::FILE* f = openRegularFileForReading(path);
    if (f == nullptr) return std::nullopt;
    std::string bytes;
    char buffer[8192];
    bool ok = true;
    while (ok) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
        bytes.append(buffer, n);
        // The limit is tested after each block, so an oversized file is dropped at most one block
        // past it; a file of exactly the limit passes.
        if (bytes.size() > kMaxInstrumentFileBytes) ok = false;
        // A short read means end of file or an error; ferror below tells them apart.
        if (n < sizeof buffer) break;
    }
    ok = ok && std::ferror(f) == 0;
    // fclose stands first so that the file is closed even when ok is already false.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) return std::nullopt;
    return bytes;
}

std::string inFolder(const std::string& folder, std::string_view name) {
    return (fs::path(folder) / name).string();
}

}  // namespace

InstrumentCopyPlan planInstrumentCopy(const std::string& sourceFolder, const std::string& imageFolder) {
    InstrumentCopyPlan plan;
    if (sameExistingFile(sourceFolder, imageFolder)) {
        plan.problem = mainmsg::instrumentFolderIsImageFolder(sourceFolder);
        return plan;
    }
    for (std::string_view name : kInstrumentFileNames) {
        InstrumentFile file{std::string(name), inFolder(sourceFolder, name), inFolder(imageFolder, name)};
        if (!isRegularFile(file.source)) {
            if (name == kInstrumentFileNames[0]) {
                plan.problem = mainmsg::noCalibrationIn(sourceFolder);
                plan.files.clear();
                return plan;
            }
            continue;
        }
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link at the target also counts as
        // existing.
        file.targetExists = fs::exists(fs::symlink_status(file.target, ec));
        if (file.targetExists) {
            const auto source = readSmallFile(file.source);
            const auto target = readSmallFile(file.target);
            // Both reads must succeed: two unreadable files would otherwise compare as equal
            // empties.
            file.identical = source && target && *source == *target;
        }
        plan.files.push_back(std::move(file));
    }
    return plan;
}

// Reads the source afresh, so it copies the content of this moment, not that of the plan. It does
// not look at targetExists or identical; the caller must act on them first.
std::optional<std::string> copyInstrumentFile(const InstrumentFile& file) {
    const std::optional<std::string> bytes = readSmallFile(file.source);
    if (!bytes) return mainmsg::cannotReadInstrumentFile(file.source);
    if (!writeFileAtomically(file.target, *bytes)) return mainmsg::cannotWriteInstrumentFile(file.target);
    return std::nullopt;
}

}  // namespace quorvix
