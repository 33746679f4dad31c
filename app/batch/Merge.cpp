// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Merge.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "BatchMessages.h"
#include "OutputNames.h"
#include "RunRecord.h"

namespace quorvix {
namespace {

namespace bm = batch_messages;
namespace fs = std::filesystem;

// Joins the summaries that the shards of one run left in a folder, stopping at the first
// inconsistency. mergeShards finds the shards by file name, sorts them and places them by index,
// then reads each manifest and summary in that order and checks them against each other. The texts
// stay in memory, and the merged file is written only after the last check, so a refusal leaves an
// earlier merged summary as it was.
struct ShardFiles {
    std::size_t index = 0, count = 0;
    std::string summary;   // path of quorvix-summary.I-of-N.csv
    std::string manifest;  // path of its manifest
    std::string name;      // the summary's file name
};

// The index and count of a shard summary's name "quorvix-summary.I-of-N.csv" (each
// number 1 to 9 digits); nothing for any other name.
std::optional<std::pair<unsigned long, unsigned long>> shardNumbers(const std::string& name) {
    static constexpr std::string_view kPrefix = "quorvix-summary.";
    static constexpr std::string_view kMiddle = "-of-";
    static constexpr std::string_view kSuffix = ".csv";
    const std::string_view text(name);
    // The size test keeps prefix and suffix from sharing a character. "quorvix-summary.csv" starts
    // and ends as required through one shared dot, but its 19 characters are fewer than 16 + 4, so
    // a merged summary in the folder is not taken for a shard.
    if (text.size() < kPrefix.size() + kSuffix.size() || !text.starts_with(kPrefix) || !text.ends_with(kSuffix))
        return std::nullopt;
    // For "quorvix-summary.2-of-8.csv" this leaves "2-of-8", split below into index 2 and count 8.
    const std::string_view numbers = text.substr(kPrefix.size(), text.size() - kPrefix.size() - kSuffix.size());
    const std::size_t middle = numbers.find(kMiddle);
    if (middle == std::string_view::npos) return std::nullopt;
    const std::string_view index = numbers.substr(0, middle);
    const std::string_view count = numbers.substr(middle + kMiddle.size());
    // With one to nine digits and nothing else, std::stoul can neither throw nor overflow a 32-bit
    // unsigned long. Leading zeros pass, so "00" is index 0 as well.
    const auto digitsOnly = [](std::string_view digits) {
        return !digits.empty() && digits.size() <= 9 && digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digitsOnly(index) || !digitsOnly(count)) return std::nullopt;
    return std::make_pair(std::stoul(std::string(index)), std::stoul(std::string(count)));
}

int refuse(const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", std::string(bm::kProgramName).c_str(), bm::mergeRefused(reason).c_str());
    return 1;
}

}  // namespace

int mergeShards(const std::string& folder) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    std::vector<ShardFiles> found;
    std::error_code ec;
    // The error_code overloads keep a folder that can't be read from throwing. A failure partway
    // also ends the loop, and the test of ec after it refuses the merge instead of working with a
    // partial list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto numbers = shardNumbers(name);
        if (!numbers) continue;
        const std::string stem = name.substr(0, name.size() - 4);
        found.push_back({numbers->first, numbers->second, base + name, base + stem + ".manifest", name});
    }
    if (ec || found.empty()) return refuse(bm::noShards(folder));
    // Directory order is unspecified; sorting makes the shard named in a message the same on each
    // run. The name decides between equal numbers, such as 0 and 00.
    std::sort(found.begin(), found.end(), [](const ShardFiles& a, const ShardFiles& b) {
        return a.count != b.count ? a.count < b.count : a.index != b.index ? a.index < b.index : a.name < b.name;
    });

    const std::size_t count = found.front().count;
    for (const ShardFiles& shard : found)
        if (shard.count != count) return refuse(bm::shardCountsDiffer(found.front().name, shard.name));
    // One slot per expected shard. The pointers stay valid because found no longer grows or moves.
    std::vector<const ShardFiles*> byIndex(count, nullptr);
    for (const ShardFiles& shard : found) {
        // Also refuses a count of 0, since no index is below it; from here on there is at least
        // one shard.
        if (shard.index >= count) return refuse(bm::manifestBad(shard.manifest));
        if (byIndex[shard.index] != nullptr) return refuse(bm::shardTwice(shard.index, count));
        byIndex[shard.index] = &shard;
    }
    // Indexes are now in range and unique, so an empty slot is a missing shard: with files 0 and 2
    // of 3, shard 1 is reported.
    for (std::size_t i = 0; i < count; ++i)
        if (byIndex[i] == nullptr) return refuse(bm::shardMissing(i, count));

    std::vector<ShardManifest> manifests;
    std::vector<std::string> summaries;
    for (std::size_t i = 0; i < count; ++i) {
        const ShardFiles& shard = *byIndex[i];
        const auto text = readWholeFile(shard.manifest);
        const auto manifest = text ? parseManifest(*text) : std::nullopt;
        // The manifest repeats the index and count, so a shard renamed to another number is caught
        // here.
        if (!manifest || manifest->index != i || manifest->count != count) return refuse(bm::manifestBad(shard.manifest));
        if (i > 0) {
            const ShardManifest& first = manifests.front();
            if (manifest->options != first.options) return refuse(bm::shardOfOtherRun(i, count, "options"));
            if (manifest->list != first.list || manifest->images != first.images)
                return refuse(bm::shardOfOtherRun(i, count, "image lists"));
            // Each block must start where the one before ended. Together with the start at 0 and
            // the final test against the image count, this makes the blocks cover the list: 10
            // images may be split as 0-4, 4-7, 7-10, the end being exclusive.
            if (manifest->begin != manifests.back().end) return refuse(bm::manifestBad(shard.manifest));
        } else if (manifest->begin != 0) {
            return refuse(bm::manifestBad(shard.manifest));
        }
        const auto summary = readWholeFile(shard.summary);
        // The fingerprint is taken of the same string that is merged later, so a change to the
        // file after this point has no effect.
        if (!summary || fingerprint(*summary) != manifest->summary) return refuse(bm::shardSummaryChanged(shard.summary));
        // Tested one by one so that the message can name the file.
        for (const auto& file : manifest->files)
            if (!filesComplete({file})) return refuse(bm::shardOutputMissing(i, count, file.first));
        manifests.push_back(*manifest);
        summaries.push_back(*summary);
    }
    if (manifests.back().end != manifests.back().images) return refuse(bm::manifestBad(byIndex.back()->manifest));

    // Each shard's summary is the header line and the lines of its block; the blocks
    // follow one another in the list's order. The header has no quoted field, so its
    // first line end is its end.
    std::string merged;
    bool anyFailed = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& text = summaries[i];
        const std::size_t headerEnd = text.find("\r\n");
        if (headerEnd == std::string::npos) return refuse(bm::shardSummaryChanged(byIndex[i]->summary));
        if (i == 0) merged = text.substr(0, headerEnd + 2);
        // An empty block is fine: the start position then equals the text's size, and nothing is
        // appended.
        merged.append(text, headerEnd + 2, std::string::npos);
        anyFailed = anyFailed || manifests[i].failed;
    }
    const std::string path = base + std::string(kSummaryFileName);
    if (!writeFileAtomically(path, merged)) {
        std::fprintf(stderr, "%s: %s\n", std::string(bm::kProgramName).c_str(), bm::cannotWriteMerged(path).c_str());
        return 1;
    }
    return anyFailed ? 1 : 0;
}

}  // namespace quorvix
