// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// What lets a batch be split over machines and taken up again: the shard's block of the
// image list, the fingerprints that tell runs apart, the journal of finished images and
// the manifest a shard leaves for the merge.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BatchOptions.h"
#include "ImageAnalysis.h"

namespace quorvix {

// A 64-bit FNV-1a hash as 16 hexadecimal digits.
std::string fingerprint(std::string_view bytes);

// The options that shape the files written (not --jobs, --quiet, --resume or the
// shard), with the analysis settings file's content.
std::string optionsFingerprint(const BatchOptions& options);
// The image list in its order.
std::string listFingerprint(const std::vector<std::string>& images);

// The images [begin, end) a run analyses: the whole list, or shard I's contiguous
// block, the I-th of N nearly equal ones.
struct ImageBlock {
    std::size_t begin = 0;
    std::size_t end = 0;
};
ImageBlock imageBlock(const BatchOptions& options);

// "I-of-N" for a shard, empty for a whole run.
std::string shardTag(const BatchOptions& options);
// quorvix-summary.I-of-N.csv and its manifest quorvix-summary.I-of-N.manifest beside
// where the summary goes; the journal quorvix-journal[.I-of-N].txt there too.
std::string shardSummaryPath(const BatchOptions& options);
std::string manifestPath(const BatchOptions& options);
std::string journalPath(const BatchOptions& options);

// An image that finished: its summary line and the files it wrote (path and size).
struct FinishedImage {
    std::size_t image = 0;
    SummaryRow row;
    std::vector<std::pair<std::string, std::uint64_t>> files;
};

// Whether every file is there, a regular file of its recorded size.
bool filesComplete(const std::vector<std::pair<std::string, std::uint64_t>>& files);
// The files with their sizes now; nothing when one is missing.
std::optional<std::vector<std::pair<std::string, std::uint64_t>>> filesWithSizes(const std::vector<std::string>& paths);

// The journal of a run: a first line naming the run, then one line per finished image,
// each ended by its own checksum and written by one append, so that a process killed
// while writing leaves at most a torn last line, which reading ignores.
class Journal {
public:
    Journal() = default;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    ~Journal();

    // Starts the journal at path afresh, or, with resume, keeps the records of the same
    // run (runLine) already there and returns them by image; a journal of another run is
    // started afresh. False when the file cannot be written.
    bool open(const std::string& path, const std::string& runLine, bool resume,
              std::map<std::size_t, FinishedImage>& recorded);
    // Appends one record; false when it could not be written whole.
    bool append(const FinishedImage& finished);
    // Closes and removes the journal: the run is complete.
    void remove();

private:
    std::string path_;
    int fd_ = -1;
};

// The journal's record texts (exposed for the tests of torn records).
std::string journalRecord(const FinishedImage& finished);
std::optional<FinishedImage> parseJournalRecord(std::string_view line);

// The manifest of shard I of N.
struct ShardManifest {
    std::string options;  // optionsFingerprint
    std::string list;     // listFingerprint
    std::size_t images = 0;
    std::size_t index = 0, count = 1;
    std::size_t begin = 0, end = 0;
    std::string summary;  // fingerprint of the shard's summary file
    bool failed = false;  // an image of the shard failed
    std::vector<std::pair<std::string, std::uint64_t>> files;
};
std::string manifestText(const ShardManifest& manifest);
std::optional<ShardManifest> parseManifest(std::string_view text);

// Reads a whole regular file; nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace quorvix
