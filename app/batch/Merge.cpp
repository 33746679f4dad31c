#include "Merge.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <system_error>
#include <vector>

#include "AtomicFile.h"
#include "BatchMessages.h"
#include "OutputNames.h"
#include "RunRecord.h"

namespace quorvix {
namespace {

namespace bm = batch_messages;
namespace fs = std::filesystem;

struct ShardFiles {
    std::size_t index = 0, count = 0;
    std::string summary;   // path of quorvix-summary.I-of-N.csv
    std::string manifest;  // path of its manifest
    std::string name;      // the summary's file name
};

int refuse(const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", std::string(bm::kProgramName).c_str(), bm::mergeRefused(reason).c_str());
    return 1;
}

}  // namespace

int mergeShards(const std::string& folder) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    static const std::regex shardName(R"(quorvix-summary\.([0-9]+)-of-([0-9]+)\.csv)");
    std::vector<ShardFiles> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::smatch m;
        if (!std::regex_match(name, m, shardName) || m[1].length() > 9 || m[2].length() > 9) continue;
        const std::string stem = name.substr(0, name.size() - 4);
        found.push_back({std::stoul(m[1]), std::stoul(m[2]), base + name, base + stem + ".manifest", name});
    }
    if (ec || found.empty()) return refuse(bm::noShards(folder));
    std::sort(found.begin(), found.end(), [](const ShardFiles& a, const ShardFiles& b) {
        return a.count != b.count ? a.count < b.count : a.index != b.index ? a.index < b.index : a.name < b.name;
    });

    const std::size_t count = found.front().count;
    for (const ShardFiles& shard : found)
        if (shard.count != count) return refuse(bm::shardCountsDiffer(found.front().name, shard.name));
    std::vector<const ShardFiles*> byIndex(count, nullptr);
    for (const ShardFiles& shard : found) {
        if (shard.index >= count) return refuse(bm::manifestBad(shard.manifest));
        if (byIndex[shard.index] != nullptr) return refuse(bm::shardTwice(shard.index, count));
        byIndex[shard.index] = &shard;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (byIndex[i] == nullptr) return refuse(bm::shardMissing(i, count));

    std::vector<ShardManifest> manifests;
    std::vector<std::string> summaries;
    for (std::size_t i = 0; i < count; ++i) {
        const ShardFiles& shard = *byIndex[i];
        const auto text = readWholeFile(shard.manifest);
        const auto manifest = text ? parseManifest(*text) : std::nullopt;
        if (!manifest || manifest->index != i || manifest->count != count) return refuse(bm::manifestBad(shard.manifest));
        if (i > 0) {
            const ShardManifest& first = manifests.front();
            if (manifest->options != first.options) return refuse(bm::shardOfOtherRun(i, count, "options"));
            if (manifest->list != first.list || manifest->images != first.images)
                return refuse(bm::shardOfOtherRun(i, count, "image lists"));
            if (manifest->begin != manifests.back().end) return refuse(bm::manifestBad(shard.manifest));
        } else if (manifest->begin != 0) {
            return refuse(bm::manifestBad(shard.manifest));
        }
        const auto summary = readWholeFile(shard.summary);
        if (!summary || fingerprint(*summary) != manifest->summary) return refuse(bm::shardSummaryChanged(shard.summary));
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
