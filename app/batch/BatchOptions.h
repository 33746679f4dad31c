// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The command line of quorvix-batch.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "LineIntervals.h"
#include "OpenFrame.h"
#include "SpectrumFits.h"

namespace quorvix {

enum class UnitsChoice {
    Automatic,   // wavelength when a calibration was read, else pixel
    Pixel,
    Wavelength,
};

// Shard index of count: the index-th of count contiguous blocks of the image list.
struct ShardChoice {
    std::size_t index = 0;
    std::size_t count = 1;
};

struct BatchOptions {
    std::optional<std::string> analysisFile;
    std::optional<std::string> outFolder;
    UnitsChoice units = UnitsChoice::Automatic;
    std::string roiExtension;  // ".bmp", ".fit" or ".pgm"; empty: the ROI image is not saved
    bool quiet = false;
    unsigned jobs = 0;  // images analysed at a time; 0: the processor cores it may run on
    reduction::MasterFiles masters;  // each image calibrated by them before its analyses
    reduction::DarkScaleChoice darkScale;
    std::optional<spectra::FitsForm> spectrumFits;  // NAME-spectrum.fits in this form
    std::optional<std::string> linesFile;           // the intervals measured into the summary
    spectra::LineIntervals lines;                   // read from linesFile when the run starts
    std::optional<double> saturation;      // the level of saturated pixels, over each image's own
    std::optional<ShardChoice> shard;      // only this block of the images is analysed
    bool resume = false;                   // images recorded as finished are not analysed again
    std::optional<std::string> mergeFolder;  // --merge: join the shard summaries in it
    bool geometry = true;                  // the SpecGeom.txt beside an image applied (--no-geometry: not)
    std::vector<std::string> images;       // the whole list, also for a shard
};

struct ParsedCommand {
    CommandKind kind = CommandKind::UsageError;
    BatchOptions options;
    std::string problem;  // for UsageError: what is wrong, one line
};

// args: the arguments after the program name. Options may come before, between or after
// the images, as "--name VALUE" or "--name=VALUE"; "--" ends the options. --help and
// --version win over everything else. --files-from adds the images of a list file
// (one a line, or NUL-separated with --null; "-": standard input) after those given. A later option of the same name replaces an
// earlier one.
ParsedCommand parseCommandLine(std::span<const std::string> args);

}  // namespace quorvix
