// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Where quorvix-batch writes: the windows' default names (BASE-XAxisProjection.csv, ...)
// in the output folder, the summary file, and the guard that keeps one image's files from
// replacing another's or an input image.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "BatchOptions.h"
#include "Session.h"
#include "ValuesCsv.h"

namespace quorvix {

inline constexpr std::string_view kSummaryFileName = "quorvix-summary.csv";
// The ROI window's Save As Image proposal: image folder + base name + "-RoI".
inline constexpr std::string_view kRoiImageSuffix = "-RoI";

// The folder an image's files go to, with its trailing separator: --out when given,
// otherwise the image's own folder (empty for an image in the current folder).
std::string outputFolderFor(const BatchOptions& options, const ImageNames& names);

// The Save As > Values name the window proposes for plot, moved into folder, with ".csv".
std::string valuesCsvPath(const Session& session, ValuesPlot plot, const std::string& folder);

// folder + base name + "-RoI" + extension.
std::string roiImagePath(const ImageNames& names, const std::string& folder, const std::string& extension);

// folder + base name + "-spectrum.fits".
std::string spectrumFitsPath(const ImageNames& names, const std::string& folder);

// --out/quorvix-summary.csv, otherwise beside the first image.
std::string summaryPath(const BatchOptions& options);

// An absolute, normalised form of path, so that "a.bmp" and "./x/../a.bmp" compare equal.
std::string comparablePath(const std::string& path);

// The output stems of a run and the guard on them, shared by the jobs of a run (its
// methods may be called from several threads).
class OutputRegistry {
public:
    explicit OutputRegistry(const BatchOptions& options);

    // Claims image's output stem (its folder + base name). When an earlier image holds
    // it, returns that image and nothing is claimed. Which image that is does not depend
    // on how the jobs ran: the call first waits until every earlier image with the same
    // stem has claimed it or given up (settle).
    std::optional<std::string> claim(std::size_t image);
    // The image will not claim its stem (any more); called for every image when its
    // work ends, however it ends.
    void settle(std::size_t image);

    // Whether path names one of the input images: the same file (device and inode,
    // whatever links lead to it), or the same path text for an input not there.
    bool isInput(const std::string& path) const;

    // The comparable output stem of image.
    const std::string& stemOf(std::size_t image) const { return stemOf_[image]; }

private:
    std::vector<std::string> images_;
    std::vector<std::string> stemOf_;  // comparable stems, by image
    std::set<std::string> inputs_;
    std::set<std::pair<std::uint64_t, std::uint64_t>> inputFiles_;

    std::mutex mutex_;
    std::condition_variable settledChanged_;
    std::vector<char> settled_;
    std::map<std::string, std::size_t> holders_;  // stem -> image
};

}  // namespace quorvix
