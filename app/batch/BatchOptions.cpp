// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "BatchOptions.h"

#include <cstdio>
#include <string_view>

#include "BatchMessages.h"
#include "CommandLine.h"
#include "NumberFormat.h"
#include "RunRecord.h"

namespace quorvix {
namespace {

namespace bm = batch_messages;

// Turns the program's arguments into a ParsedCommand: help, version, a run with its options, or a
// usage error with one line of explanation. The shared walker splits the arguments and hands
// images and options to two callbacks, which fill the options; values that need checking go
// through storeValue. The first problem found is passed back as text and wrapped here. Checks that
// depend on several options, and the reading of a list file, wait until the whole line has been
// walked, so the order of the options does not matter.
ParsedCommand usageError(std::string problem) {
    ParsedCommand command;
    command.kind = CommandKind::UsageError;
    command.problem = std::move(problem);
    return command;
}

// Must name each option that storeValue handles, and --files-from, which parseCommandLine keeps
// for itself. The flags without a value are listed there separately.
bool takesValue(std::string_view name) {
    return name == "--analysis" || name == "--out" || name == "--units" || name == "--save-roi" || name == "--jobs" ||
           name == "--bias" || name == "--dark" || name == "--flat" || name == "--dark-scale" ||
           name == "--saturation" || name == "--shard" || name == "--files-from" || name == "--merge" ||
           name == "--spectrum-fits" || name == "--lines";
}

std::optional<std::size_t> parseCount(std::string_view text) {
    // The digit check shuts out signs and spaces, which stoul would accept. Nine digits give at
    // most 999999999, which fits an unsigned long of 32 bits, so stoul cannot throw.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return static_cast<std::size_t>(std::stoul(std::string(text)));
}

// "I/N" with 0 <= I < N.
std::optional<ShardChoice> parseShard(std::string_view text) {
    // Splits at the first slash; in "1/2/4" the count would be "2/4", which parseCount refuses.
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const auto index = parseCount(text.substr(0, slash));
    const auto count = parseCount(text.substr(slash + 1));
    // The empty results are tested first, so the later dereferences are valid. "3/4" passes and
    // "4/4" does not.
    if (!index || !count || *count == 0 || *index >= *count) return std::nullopt;
    return ShardChoice{*index, *count};
}

// The images of a list file: one a line (a CR before the line end is kept off, empty
// lines skipped), or separated by NUL characters.
std::optional<std::vector<std::string>> readImageList(const std::string& path, bool nullSeparated) {
    std::string text;
    if (path == "-") {
        char buffer[65536];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, n);
        // fread returns 0 at the end of input and on an error alike; without this test a list cut
        // short would pass as complete.
        if (std::ferror(stdin) != 0) return std::nullopt;
    } else {
        auto content = readWholeFile(path);
        if (!content) return std::nullopt;
        text = std::move(*content);
    }
    const char separator = nullSeparated ? '\0' : '\n';
    std::vector<std::string> images;
    std::size_t start = 0;
    // For "a", an empty line and "b" without a final line break, the turns yield "a", nothing and
    // "b".
    while (start < text.size()) {
        std::size_t end = text.find(separator, start);
        // The last item needs no separator; start then moves past the end and the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        // Names separated by NUL are kept byte for byte, as a file name may end in a CR.
        if (!nullSeparated && !item.empty() && item.back() == '\r') item.pop_back();
        if (!item.empty()) images.push_back(std::move(item));
        start = end + 1;
    }
    return images;
}

// Stores one option with its value; a problem text when the value is not accepted.
std::optional<std::string> storeValue(BatchOptions& options, std::string_view name, const std::string& value) {
    // File and folder names are stored unchecked; the run finds out whether they can be used. A
    // name without a branch here would be dropped without a problem text, so a new option needs
    // one.
    if (name == "--analysis") {
        options.analysisFile = value;
    } else if (name == "--out") {
        options.outFolder = value;
    } else if (name == "--units") {
        if (value == "pixel")
            options.units = UnitsChoice::Pixel;
        else if (value == "wavelength")
            options.units = UnitsChoice::Wavelength;
        else
            return std::string(bm::kBadUnits);
    } else if (name == "--jobs") {
        const auto jobs = parseJobCount(value);
        if (!jobs) return std::string(bm::kBadJobs);
        options.jobs = *jobs;
    } else if (name == "--bias") {
        options.masters.bias = value;
    } else if (name == "--dark") {
        options.masters.dark = value;
    } else if (name == "--flat") {
        options.masters.flat = value;
    } else if (name == "--dark-scale") {
        const auto choice = reduction::parseDarkScale(value);
        if (!choice) return std::string(reduction::kBadDarkScale);
        options.darkScale = *choice;
    } else if (name == "--spectrum-fits") {
        if (value == "native")
            options.spectrumFits = spectra::FitsForm::Native;
        else if (value == "linear")
            options.spectrumFits = spectra::FitsForm::Linear;
        else
            return std::string(bm::kBadSpectrumFits);
    } else if (name == "--lines") {
        options.linesFile = value;
    } else if (name == "--saturation") {
        const auto level = parseNumber(value);
        if (!level) return std::string(bm::kBadSaturation);
        options.saturation = *level;
    } else if (name == "--shard") {
        const auto shard = parseShard(value);
        if (!shard) return std::string(bm::kBadShard);
        options.shard = *shard;
    } else if (name == "--merge") {
        options.mergeFolder = value;
    } else if (name == "--save-roi") {
        if (value != "bmp" && value != "fit" && value != "pgm") return std::string(bm::kBadRoiFormat);
        // The dot is stored with the extension, and an empty string means no ROI image.
        options.roiExtension = "." + value;
    }
    return std::nullopt;
}

}  // namespace

ParsedCommand parseCommandLine(std::span<const std::string> args) {
    // Looked for before the walk, so a faulty option elsewhere on the line cannot hide the help.
    if (const InfoRequest info = findInfoRequest(args); info != InfoRequest::None)
        return ParsedCommand{info == InfoRequest::Help ? CommandKind::Help : CommandKind::Version, {}, {}};

    ParsedCommand command;
    command.kind = CommandKind::Run;
    BatchOptions& options = command.options;
    // Kept aside until the walk is over, because --null may follow --files-from and decides how
    // the list is split.
    std::optional<std::string> listFile;
    bool nullSeparated = false;
    const OptionRules rules{takesValue, [](std::string_view name) {
                                return name == "--quiet" || name == "--null" || name == "--resume" || name == "--no-geometry";
                            }};
    const auto problem = walkCommandLine(
        args, rules, [&](const std::string& image) { options.images.push_back(image); },
        [&](const std::string& name, const std::string& value) -> std::optional<std::string> {
            if (name == "--quiet") {
                options.quiet = true;
                return std::nullopt;
            }
            if (name == "--null") {
                nullSeparated = true;
                return std::nullopt;
            }
            if (name == "--no-geometry") {
                options.geometry = false;
                return std::nullopt;
            }
            if (name == "--resume") {
                options.resume = true;
                return std::nullopt;
            }
            if (name == "--files-from") {
                listFile = value;
                return std::nullopt;
            }
            return storeValue(options, name, value);
        });
    if (problem) return usageError(*problem);
    // Tested before the list is read, so a refused merge does not first wait for standard input.
    if (options.mergeFolder) {
        if (!options.images.empty() || listFile || options.shard) return usageError(std::string(bm::kMergeAlone));
        return command;
    }
    if (listFile) {
        auto listed = readImageList(*listFile, nullSeparated);
        if (!listed) return usageError(bm::cannotReadList(*listFile));
        // Listed images follow those on the command line; this order also decides which images
        // fall into a shard's block.
        options.images.insert(options.images.end(), listed->begin(), listed->end());
    }
    if (options.images.empty()) return usageError(std::string(bm::kNoImage));
    return command;
}

}  // namespace quorvix
