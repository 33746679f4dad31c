// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The pieces that let a batch be split and taken up again: the blocks of the shards, the
// journal's records (also torn or damaged ones) and the shard manifest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunRecord.h"

namespace quorvix {
namespace {

// Checks that a batch can be split into shards and resumed without losing or repeating work. One
// test lays the shard blocks end to end over several list lengths, and the other two write a
// journal record or a manifest to text, parse it back and compare. Text that has been cut short
// must be refused instead of being read as a shorter result. The file list made by sample() serves
// both round trips.
TEST(RunRecordTest, ShardBlocksCoverTheListOnceInNearlyEqualParts) {
    for (const std::size_t images : {0u, 1u, 7u, 40u, 41u}) {
        for (const std::size_t count : {1u, 2u, 3u, 4u, 9u, 50u}) {
            SCOPED_TRACE(std::to_string(images) + " images, " + std::to_string(count) + " shards");
            BatchOptions options;
            options.images.assign(images, "x.bmp");
            std::size_t next = 0;
            for (std::size_t i = 0; i < count; ++i) {
                options.shard = ShardChoice{i, count};
                const ImageBlock block = imageBlock(options);
                // Each block must start where the one before ended, so no image is skipped or
                // taken twice.
                EXPECT_EQ(block.begin, next);
                // With 41 images in 4 shards a block holds 10 or 11; with 7 in 50 it holds 0 or 1,
                // so empty blocks are valid.
                EXPECT_LE(block.end - block.begin, images / count + 1);
                EXPECT_GE(block.end - block.begin, images / count);
                next = block.end;
            }
            EXPECT_EQ(next, images);
        }
    }
}

FinishedImage sample() {
    FinishedImage f;
    f.image = 17;
    f.row.file = "/data/a night, \"best\" 100%/frame é 1.fit";
    f.row.width = "1024";
    f.row.operation = "RoI 1 - RoI 2";
    f.row.centroidWavelength = "";  // an empty field
    f.row.saturatedPixels = "42";
    f.row.masters = "bias+dark";
    f.row.lineFields = {"656.28", "", "0.5 1"};
    // The line feed inside a file name would split the record in two if it were written as it
    // stands.
    f.files = {{"/out/frame é 1-XAxisProjection.csv", 1234}, {"/out/with\nline end.csv", 0}};
    return f;
}

TEST(RunRecordTest, JournalRecordsComeBackWholeAndDamagedOnesAreRefused) {
    const FinishedImage f = sample();
    const std::string record = journalRecord(f);
    ASSERT_EQ(record.find('\n'), record.size() - 1) << "one line per record";
    const auto back = parseJournalRecord(record);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->image, f.image);
    EXPECT_EQ(back->row.file, f.row.file);
    EXPECT_EQ(back->row.operation, f.row.operation);
    EXPECT_EQ(back->row.centroidWavelength, "");
    EXPECT_EQ(back->row.saturatedPixels, "42");
    EXPECT_EQ(back->row.masters, f.row.masters);
    EXPECT_EQ(back->row.lineFields, f.row.lineFields);
    EXPECT_EQ(back->files, f.files);

    // Absent masters must come back absent, not as an empty text.
    FinishedImage noMasters = f;
    noMasters.row.masters.reset();
    EXPECT_FALSE(parseJournalRecord(journalRecord(noMasters))->row.masters);

    // Every cut of the record (a process killed while writing) and a changed byte.
    for (std::size_t length = 0; length < record.size(); ++length)
        EXPECT_FALSE(parseJournalRecord(record.substr(0, length))) << length;
    std::string changed = record;
    // Whatever stands at this position, the byte really changes: '1' becomes '2', anything else
    // becomes '1'.
    changed[10] = changed[10] == '1' ? '2' : '1';
    EXPECT_FALSE(parseJournalRecord(changed));
}

TEST(RunRecordTest, ManifestsComeBackWhole) {
    ShardManifest m;
    m.options = fingerprint("options");
    m.list = listFingerprint({"a.bmp", "b c.bmp"});
    m.images = 41;
    m.index = 2;
    m.count = 4;
    m.begin = 20;
    m.end = 30;
    m.summary = fingerprint("summary");
    m.failed = true;
    m.files = sample().files;
    const auto back = parseManifest(manifestText(m));
    ASSERT_TRUE(back);
    // Comparing the texts covers every field the manifest writes.
    EXPECT_EQ(manifestText(*back), manifestText(m));
    EXPECT_FALSE(parseManifest(manifestText(m).substr(0, 40)));
    // The list's order matters, and where one name ends.
    EXPECT_NE(listFingerprint({"a", "b"}), listFingerprint({"b", "a"}));
    // Both lists join to "abc", so hashing the bare names one after another would not tell them
    // apart.
    EXPECT_NE(listFingerprint({"ab", "c"}), listFingerprint({"a", "bc"}));
}

}  // namespace
}  // namespace quorvix
