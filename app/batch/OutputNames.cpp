// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "OutputNames.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "ImagePath.h"

namespace quorvix {

// Builds the paths a batch writes to and detects when two images, or an output and an input, would
// share one. The path functions append file names to a folder that must already end in a
// separator, as outputFolderFor ensures for outFolder. OutputRegistry works out a stem per image
// up front; claim then waits for earlier images of the same stem, so each image must be settled,
// even one that was skipped, or a later one waits forever.
std::string outputFolderFor(const BatchOptions& options, const ImageNames& names) {
    if (!options.outFolder) return names.folder;
    std::string folder = *options.outFolder;
    if (folder.back() != kPathSeparator) folder += kPathSeparator;
    return folder;
}

std::string valuesCsvPath(const Session& session, ValuesPlot plot, const std::string& folder) {
    // The proposal starts with the image folder; keep its file part.
    const std::string proposed = proposedValuesFileName(session, plot);
    return folder + proposed.substr(session.names.folder.size()) + ".csv";
}

std::string roiImagePath(const ImageNames& names, const std::string& folder, const std::string& extension) {
    return folder + names.baseName + std::string(kRoiImageSuffix) + extension;
}

std::string spectrumFitsPath(const ImageNames& names, const std::string& folder) {
    return folder + names.baseName + "-spectrum.fits";
}

// Without an output folder the summary goes beside the first image, so the image list must not be
// empty.
std::string summaryPath(const BatchOptions& options) {
    const std::string folder = options.outFolder ? outputFolderFor(options, ImageNames{})
                                                 : splitImagePath(options.images.front()).folder;
    return folder + std::string(kSummaryFileName);
}

// Works on the text alone, so the file need not exist: "/data/b/../a" becomes "/data/a". Symbolic
// links are not resolved.
std::string comparablePath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) return path;
    return absolute.lexically_normal().string();
}

namespace {

// Device and inode numbers are the same for each link to a file, which comparing paths would miss.
// Nothing is returned when stat fails, as for an output not yet written.
std::optional<std::pair<std::uint64_t, std::uint64_t>> fileIdentity(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return std::pair{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

OutputRegistry::OutputRegistry(const BatchOptions& options)
    : images_(options.images), settled_(options.images.size(), 0) {
    for (const std::string& image : images_) {
        inputs_.insert(comparablePath(image));
        if (auto id = fileIdentity(image)) inputFiles_.insert(*id);
        // The names the open will give the image.
        const ImageNames names = splitImagePath(image);
        stemOf_.push_back(comparablePath(outputFolderFor(options, names) + names.baseName));
    }
}

// The lowest-numbered claimant wins whatever the thread timing. If images 0 and 3 share a stem, 3
// waits until 0 is settled, then gets 0's path back, or the stem itself if 0 never claimed it.
std::optional<std::string> OutputRegistry::claim(std::size_t image) {
    std::unique_lock lock(mutex_);
    const std::string& stem = stemOf_[image];
    settledChanged_.wait(lock, [&] {
        for (std::size_t earlier = 0; earlier < image; ++earlier)
            if (stemOf_[earlier] == stem && !settled_[earlier]) return false;
        return true;
    });
    const auto [it, inserted] = holders_.emplace(stem, image);
    if (inserted) return std::nullopt;
    return images_[it->second];
}

void OutputRegistry::settle(std::size_t image) {
    {
        // Setting the flag under the lock keeps a waiter from missing the wake-up between its test
        // and its sleep.
        std::lock_guard lock(mutex_);
        settled_[image] = 1;
    }
    settledChanged_.notify_all();
}

bool OutputRegistry::isInput(const std::string& path) const {
    if (inputs_.contains(comparablePath(path))) return true;
    const auto id = fileIdentity(path);
    return id && inputFiles_.contains(*id);
}

}  // namespace quorvix
