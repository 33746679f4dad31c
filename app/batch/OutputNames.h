#pragma once
// Where quorvix-batch writes: the windows' default names (BASE-XAxisProjection.csv, ...)
// in the output folder, the summary file, and the guard that keeps one image's files from
// replacing another's or an input image.
#include <cstdint>
#include <map>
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

// --out/quorvix-summary.csv, otherwise beside the first image.
std::string summaryPath(const BatchOptions& options);

// An absolute, normalised form of path, so that "a.bmp" and "./x/../a.bmp" compare equal.
std::string comparablePath(const std::string& path);

class OutputRegistry {
public:
    explicit OutputRegistry(const std::vector<std::string>& inputImages);

    // Claims the output stem (folder + base name) for image. When an earlier image
    // already holds it, returns that image and nothing is claimed.
    std::optional<std::string> claim(const std::string& stem, const std::string& image);

    // The files written (or being written) for the image being processed, so that an
    // interrupted run can take back that image's incomplete set.
    void startImage() { written_.clear(); }
    void noteWritten(const std::string& path) { written_.push_back(path); }
    const std::vector<std::string>& writtenForImage() const { return written_; }

    // Whether path names one of the input images: the same file (device and inode,
    // whatever links lead to it), or the same path text for an input not there.
    bool isInput(const std::string& path) const;

private:
    std::map<std::string, std::string> stems_;
    std::set<std::string> inputs_;
    std::set<std::pair<std::uint64_t, std::uint64_t>> inputFiles_;
    std::vector<std::string> written_;
};

}  // namespace quorvix
