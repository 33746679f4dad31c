// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The texts of quorvix-batch itself: usage, help and the messages about the run. Errors
// of the open pipeline and the analyses are the engine's own texts.
#include <string>
#include <string_view>

#include "CommandLine.h"

namespace quorvix::batch_messages {

// Holds the texts the program prints about itself, as compile-time constants where the wording is
// fixed and as small functions where a path, number or reason goes in. The option parser takes the
// usage problems from here, and the run takes the messages about folders, summaries, journals and
// single images. Texts for usage problems and reasons for a refused merge are bare phrases, while
// messages about the run or an image carry their own "Error - " start. The functions return new
// strings that own their characters, so the views passed in need to live only for the call.
inline constexpr std::string_view kProgramName = "quorvix-batch";

// The adjacent literals join into one text, so each piece needs its closing space to keep two
// options apart. It has line breaks inside but none at the end, unlike the help text, which ends
// with one.
inline constexpr std::string_view kUsageLine =
    "Usage: quorvix-batch [--analysis FILE] [--out DIR] [--units pixel|wavelength] "
    "[--save-roi bmp|fit|pgm] [--bias FILE] [--dark FILE] [--flat FILE] [--dark-scale auto|none|X] "
    "[--saturation V] [--no-geometry] [--spectrum-fits native|linear] [--lines FILE] [--jobs N] [--quiet] [--shard I/N] [--resume]\n"
    "       [--files-from FILE [--null]] IMAGE [IMAGE ...]\n"
    "       quorvix-batch --merge DIR  (--help for details)";

// Option names, defaults and accepted values are repeated here by hand. A change in takesValue,
// storeValue, the flag list of parseCommandLine or the defaults of BatchOptions has to be made
// here and in the usage line too, since nothing ties them together.
inline constexpr std::string_view kHelpText =
    "Usage: quorvix-batch [OPTIONS] IMAGE [IMAGE ...]\n"
    "       quorvix-batch [OPTIONS] --files-from FILE [--null] [IMAGE ...]\n"
    "       quorvix-batch --merge DIR\n"
    "       quorvix-batch --help | --version\n"
    "\n"
    "Opens each image as File > Open does (the converter its extension chooses: .bmp,\n"
    ".fit, .fits, .fts, .tif, .tiff or .pgm; SpecCal.txt beside the image; the initial\n"
    "display thresholds) and writes, per image, the values the spectrum, profile and\n"
    "histogram windows export:\n"
    "  BASE-XAxisProjection.csv  BASE-YAxisProjection.csv  BASE-Histogram.csv\n"
    "and one summary of all images, quorvix-summary.csv.\n"
    "\n"
    "Options:\n"
    "  --analysis FILE   apply an analysis settings file after each open (regions,\n"
    "                    operation, Mean/Sum, data thresholds, intensity inversion);\n"
    "                    default: RoI 1 over the whole image alone (RoI 2 off),\n"
    "                    Mean, thresholds off\n"
    "  --out DIR         write the files into DIR (created if missing); default: each\n"
    "                    image's own folder, and the summary into the first image's folder\n"
    "  --units U         first column of the spectrum: pixel or wavelength; default:\n"
    "                    wavelength when SpecCal.txt was read, else pixel\n"
    "  --save-roi EXT    also save the ROI image as BASE-RoI.EXT (bmp, fit or pgm)\n"
    "  --spectrum-fits F also write the spectrum as BASE-spectrum.fits: native (a table of\n"
    "                    wavelength or column and flux) or linear (a 1-D image on an even\n"
    "                    wavelength grid; calibrated images only, others get native)\n"
    "  --lines FILE      measure each line interval of FILE (lines NAME,W1,W2 in nm, or\n"
    "                    in columns on an uncalibrated image or after a line units,columns)\n"
    "                    on every spectrum: the summary gets centroid (moment, Gaussian),\n"
    "                    FWHM (Gaussian, direct) and equivalent width, each with its error\n"
    "  --jobs N          analyse N images at a time (default: the processor cores it\n"
    "                    may run on); the files written are the same, the summary\n"
    "                    keeps the order of the images, and each job holds up to two\n"
    "                    pixel blocks of its image in memory (200 MB for a 6144 x 4096\n"
    "                    image)\n"
    "  --bias FILE, --dark FILE, --flat FILE\n"
    "                    master frames (any image format): each image is calibrated,\n"
    "                    (image - bias - scale x dark) / flat, before its analyses, and\n"
    "                    the summary gets a Masters column saying which were applied\n"
    "  --dark-scale S    auto (default): image exposure / dark exposure when a FITS gives\n"
    "                    both, else 1; none: 1; or the factor S\n"
    "  --saturation V    pixels at or above V are saturated; default: a FITS image's\n"
    "                    SATURATE, else DATAMAX, else the largest value of the image's\n"
    "                    data type (none for float images). The summary's\n"
    "                    saturated_pixels column counts them in RoI 1 (empty when the\n"
    "                    image has no level)\n"
    "  --files-from FILE the images of FILE too, one a line (\"-\": standard input)\n"
    "  --null            the list file's names are separated by NUL characters\n"
    "  --no-geometry     do not straighten the images by the SpecGeom.txt beside them\n"
    "                    (by default each image with one is corrected after the masters,\n"
    "                    before its analyses, and the summary gets a Geometry column)\n"
    "  --shard I/N       analyse only the I-th of N contiguous, nearly equal blocks of\n"
    "                    the list (0 <= I < N); writes quorvix-summary.I-of-N.csv and\n"
    "                    its .manifest instead of the summary\n"
    "  --merge DIR       join the shard summaries in DIR into quorvix-summary.csv, the\n"
    "                    same bytes as one run over the whole list; refused, writing\n"
    "                    nothing, when a shard is missing, twice there, of another run,\n"
    "                    or its images' files are missing\n"
    "  --resume          images already finished (recorded in quorvix-journal*.txt\n"
    "                    beside the summary, their files complete) are not analysed\n"
    "                    again; without it the journal starts afresh\n"
    "  --quiet           no progress lines\n"
    "  --help            show this text\n"
    "  --version         show the version\n"
    "\n"
    "Exit code: 0 every image succeeded, 1 an image or the summary failed, 2 bad usage.\n";

// Usage problems, each followed by the usage line (an unknown option and a missing
// value are told by the shared command-line walker).
inline constexpr std::string_view kBadUnits = "--units takes pixel or wavelength";
// The values are compared exactly in storeValue, so "BMP" and "fits" both lead to this text.
inline constexpr std::string_view kBadRoiFormat = "--save-roi takes bmp, fit or pgm";
// The same text as the shared command-line code uses, so the wording of a bad job count stays in
// one place.
inline constexpr std::string_view kBadJobs = kBadJobCount;
// Chosen only after a list file has been read, so a list holding nothing but empty lines ends here
// as well.
inline constexpr std::string_view kNoImage = "no image given";
inline constexpr std::string_view kBadSpectrumFits = "--spectrum-fits takes native or linear";
inline constexpr std::string_view kBadSaturation = "--saturation needs a number: the level of a saturated pixel";
// With N = 4 the accepted values run from 0/4 to 3/4; 4/4 gets this text.
inline constexpr std::string_view kBadShard = "--shard takes I/N with 0 <= I < N";
// Names just the arguments that parseCommandLine refuses beside --merge. Others, such as --jobs,
// are accepted there and have no effect, because runBatch hands on the folder alone.
inline constexpr std::string_view kMergeAlone = "--merge takes no image, --files-from or --shard";
// The view is turned into a string first because a string literal and a string_view have no common
// operator+. The text becomes a usage problem, hence no "Error - ".
inline std::string cannotReadList(std::string_view path) { return "cannot read the image list " + std::string(path); }

// Problems of the run as a whole.
inline std::string cannotCreateOutputFolder(std::string_view folder) {
    // Shown when the path is still no folder after the attempt to create it, which includes the
    // case of a plain file of that name. A folder that was there before is no error.
    return "Error - cannot create the output folder " + std::string(folder);
}
inline std::string cannotReadAnalysisFile(std::string_view path) {
    // Reported before any image is opened, when the path is not a regular file or cannot be opened
    // for reading. The content of the file is not judged at that point.
    return "Error - cannot read the analysis settings file " + std::string(path);
}
inline std::string cannotWriteSummary(std::string_view path) {
    // Serves two moments: before the images, when an earlier summary cannot be removed, and after
    // them, when the new one cannot be written. Both end the run with exit code 1.
    return "Error - cannot write the summary file " + std::string(path);
}
inline std::string cannotWriteJournal(std::string_view path) {
    // When the journal cannot be opened the run ends with this message. When a single record
    // cannot be added, only that image is marked as failed and the job goes on to the next.
    return "Error - cannot write the journal " + std::string(path);
}
inline std::string cannotWriteManifest(std::string_view path) {
    // The shard summary has already been written when this is reported, so it then stands without
    // a manifest.
    return "Error - cannot write the shard manifest " + std::string(path);
}
inline std::string badLinesFile(std::string_view path, std::string_view problem) {
    // The problem in brackets is either the system's reason for an unreadable file or the parser's
    // complaint about its content, for example "(No such file or directory)".
    return "Error - cannot read the line intervals file " + std::string(path) + " (" + std::string(problem) + ")";
}
// Covers the folder of the run and the folders of the jobs inside it; either failure ends the run
// before an image is analysed.
inline constexpr std::string_view kNoPrivateTempFolder = "Error - cannot create a private temporary folder";

// Problems of one image.
inline constexpr std::string_view kNoCalibrationForWavelength =
    "Error - wavelength units asked for, but no calibration (SpecCal.txt) was read; image skipped";
// Names the other image because the two may come from different folders and meet only through
// --out, where the clash is hard to see from one path.
inline std::string sameOutputNames(std::string_view otherImage) {
    return "Error - its output files would replace those of " + std::string(otherImage) + "; image skipped";
}
inline std::string mastersRefused(std::string_view reason) { return "Error - " + std::string(reason) + "; image skipped"; }
// A constant, so no text has to be put together here just after memory ran out. The job catches
// the failure, leaves the image without a summary row and takes the next one.
inline constexpr std::string_view kOutOfMemory = "Error - not enough memory for this image; image skipped";
inline std::string spectrumWouldReplaceInput(std::string_view path) {
    // Ends in "not saved" where other texts end in "image skipped": it speaks of this one file,
    // not of the whole image.
    return "Error - the spectrum " + std::string(path) + " would replace an input image; not saved";
}
inline std::string roiSaveWouldReplaceInput(std::string_view path) {
    return "Error - the ROI image " + std::string(path) + " would replace an input image; not saved";
}

// Refusals of --merge; nothing is written.
inline std::string mergeRefused(std::string_view reason) { return "Error - merge refused: " + std::string(reason); }
// This and the following reasons have no "Error - " because they complete the sentence of
// mergeRefused, as in "Error - merge refused: shard 2 of 4 is missing".
inline std::string noShards(std::string_view folder) {
    return "no shard summaries (quorvix-summary.I-of-N.csv) in " + std::string(folder);
}
inline std::string shardCountsDiffer(std::string_view a, std::string_view b) {
    return "shards of different runs: " + std::string(a) + " and " + std::string(b);
}
inline std::string shardTwice(std::size_t index, std::size_t count) {
    // The index counts from 0, as in --shard I/N, so the first of four shards reads "shard 0 of
    // 4".
    return "shard " + std::to_string(index) + " of " + std::to_string(count) + " is there twice";
}
inline std::string shardMissing(std::size_t index, std::size_t count) {
    return "shard " + std::to_string(index) + " of " + std::to_string(count) + " is missing";
}
inline std::string manifestBad(std::string_view path) {
    return "the manifest " + std::string(path) + " is missing or damaged";
}
// The word passed as what must be a plural, since "differ" follows it: "options" gives "(its
// options differ)".
inline std::string shardOfOtherRun(std::size_t index, std::size_t count, std::string_view what) {
    return "shard " + std::to_string(index) + " of " + std::to_string(count) + " is of a different run (its " +
           std::string(what) + " differ)";
}
// A manifest records a fingerprint of the summary text as the shard wrote it, so even a small
// later edit of the summary can be told.
inline std::string shardSummaryChanged(std::string_view path) {
    return "the shard summary " + std::string(path) + " does not match its manifest";
}
inline std::string shardOutputMissing(std::size_t index, std::size_t count, std::string_view path) {
    return "an output of shard " + std::to_string(index) + " of " + std::to_string(count) +
           " is missing or incomplete: " + std::string(path);
}
// Carries the full "Error - " start, so it is a message by itself and must not be wrapped in
// mergeRefused.
inline std::string cannotWriteMerged(std::string_view path) {
    return "Error - cannot write the summary file " + std::string(path);
}

inline std::string progressLine(std::size_t index, std::size_t count, std::string_view image) {
    // The index counts from 1 here, unlike the shard index, and both numbers are relative to the
    // block of the run. With a block of images 10 to 19, image 10 reads "image 1 of 10". The
    // caller adds the line break.
    return std::string(kProgramName) + ": image " + std::to_string(index) + " of " + std::to_string(count) +
           ": " + std::string(image);
}

}  // namespace quorvix::batch_messages
