// SPDX-License-Identifier: LicenseRef-QuorvixLite
// quorvix-batch against what a careful user and a shared machine throw at it: a full
// disk, interrupts, runs side by side into one folder, links planted at its output
// names, inputs that are no regular file or that an output would reach through a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BatchProcess.h"
#include "ConverterTestSupport.h"
#include "InputFixtures.h"
#include "SmallFileSystem.h"

namespace quorvix::batchtest {
namespace {

namespace fs = std::filesystem;

const char* const kValueSuffixes[] = {"-XAxisProjection.csv", "-YAxisProjection.csv", "-Histogram.csv"};

class BatchRobustnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"quorvix-batch", "bmp2zvq", "zvq2bmp"})
            if (!fs::exists(convtest::binaryPath(program))) GTEST_SKIP() << program << " not built";
        tmp = dir.path() / "tmp";
        fs::create_directories(tmp);
    }

    // A fresh settings folder unless one is given: runs side by side then race to
    // write the same initial-values file.
    std::vector<std::pair<std::string, std::string>> env(const std::string& appData = {}) const {
        const std::string folder = appData.empty() ? path("appdata") : appData;
        fs::create_directories(folder);
        return {{"TMP", tmp.string()}, {"AppData", folder}};
    }
    ProcessResult run(const std::vector<std::string>& args) const { return runProgram("quorvix-batch", args, env()); }
    std::string path(const std::string& relative) const { return (dir.path() / relative).string(); }

    std::string writeImage(const std::string& relative, int width, int height, int seed) const {
        const fs::path p = dir.path() / relative;
        fs::create_directories(p.parent_path());
        convtest::writeBytes(p.string(), convtest::makeBmp(width, height, 24, [&](int x, int y) {
                                 const auto g = static_cast<std::uint8_t>((x * 7 + y * 13 + seed * 29 + x * y) % 256);
                                 return convtest::Bgr{g, g, g};
                             }));
        return p.string();
    }

    // Every file below folder with its bytes.
    static std::map<std::string, std::vector<std::uint8_t>> contents(const std::string& folder) {
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (const auto& e : fs::directory_iterator(folder))
            files[e.path().filename().string()] = convtest::readBytes(e.path().string());
        return files;
    }

    // The run's private temporary folders still in TMP.
    std::vector<std::string> leftTemporaryFolders() const {
        std::vector<std::string> left;
        for (const auto& e : fs::recursive_directory_iterator(tmp))
            if (e.path().filename().string().starts_with("quorvix-batch-")) left.push_back(e.path());
        return left;
    }

    convtest::TempDir dir;
    fs::path tmp;
};

TEST_F(BatchRobustnessTest, AFailedReRunOnAFullDiskKeepsThePreviousResults) {
    testing::SmallFileSystem small(512 * 1024);
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    const std::string image = writeImage("in/frame.bmp", 60, 40, 1);
    ASSERT_EQ(run({"--out", small.path(), image}).exitCode, 0);
    const auto before = contents(small.path());
    ASSERT_EQ(before.size(), 4u);  // three value files and the summary

    // The re-run's files are larger than the ones they replace (a wider image of the
    // same name), so not all of them fit in the space the old ones free.
    const std::string wider = writeImage("in2/frame.bmp", 3000, 20, 2);
    ASSERT_EQ(run({"--out", path("roomy"), wider}).exitCode, 0);
    const auto rewritten = contents(path("roomy"));
    small.fill();
    const ProcessResult again = run({"--out", small.path(), wider});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("Error"), std::string::npos);
    // Every value file is whole: the first run's where the re-run could not write its
    // own, the re-run's where it could; none is truncated or gone.
    auto after = contents(small.path());
    int kept = 0;
    for (const char* suffix : kValueSuffixes) {
        const std::string name = std::string("frame") + suffix;
        SCOPED_TRACE(name);
        ASSERT_TRUE(after.contains(name));
        EXPECT_TRUE(after[name] == before.at(name) || after[name] == rewritten.at(name));
        if (after[name] == before.at(name)) ++kept;
    }
    EXPECT_GE(kept, 1);
    for (const auto& [name, bytes] : after) EXPECT_FALSE(name.ends_with(".part")) << name;
}

TEST_F(BatchRobustnessTest, RunsSideBySideIntoOneFolderMatchARunAlone) {
    std::vector<std::string> images;
    for (int i = 0; i < 3; ++i) images.push_back(writeImage("in/frame" + std::to_string(i) + ".bmp", 50, 30, i));
    for (bool saveRoi : {false, true}) {
        SCOPED_TRACE(saveRoi ? "with --save-roi bmp" : "values only");
        const std::string tag = saveRoi ? "roi" : "plain";
        std::vector<std::string> args = images;
        if (saveRoi) args.insert(args.begin(), {"--save-roi", "bmp"});
        std::vector<std::string> alone = args;
        alone.insert(alone.begin(), {"--out", path("alone-" + tag)});
        ASSERT_EQ(runProgram("quorvix-batch", alone, env(path("appdata-alone"))).exitCode, 0);
        const auto expected = contents(path("alone-" + tag));

        for (int runs : {2, 8}) {
            SCOPED_TRACE(std::to_string(runs) + " runs");
            const std::string out = path("shared-" + tag + std::to_string(runs));
            const std::string appData = path("appdata-" + tag + std::to_string(runs));  // fresh for all of them
            std::vector<std::string> shared = args;
            shared.insert(shared.begin(), {"--out", out});
            std::vector<int> pids;
            for (int i = 0; i < runs; ++i) pids.push_back(startProgram("quorvix-batch", shared, env(appData)));
            for (int pid : pids) EXPECT_EQ(waitForProgram(pid), 0);
            EXPECT_EQ(contents(out), expected);
        }
    }
    EXPECT_TRUE(leftTemporaryFolders().empty());
}

TEST_F(BatchRobustnessTest, SeveralJobsWriteWhatOneJobWrites) {
    // A failing image, images of several sizes, and three images with one output stem:
    // the first fails before it claims the names, the second takes them, the third is
    // skipped naming the second, however the jobs interleave.
    std::vector<std::string> images = {path("x/dup.bmp")};
    convtest::writeText(images.back(), "BM not a bitmap");
    for (int i = 0; i < 6; ++i)
        images.push_back(writeImage("in/frame" + std::to_string(i) + ".bmp", 40 + 7 * i, 30 + 5 * i, i));
    images.push_back(writeImage("y/dup.bmp", 31, 19, 7));
    images.push_back(writeImage("z/dup.bmp", 64, 9, 8));

    const auto runWith = [&](const std::vector<std::string>& jobs, const std::string& out) {
        std::vector<std::string> args = {"--save-roi", "pgm", "--out", path(out)};
        args.insert(args.end(), jobs.begin(), jobs.end());
        args.insert(args.end(), images.begin(), images.end());
        return run(args);
    };
    const ProcessResult alone = runWith({"--jobs", "1"}, "one");
    EXPECT_EQ(alone.exitCode, 1);
    EXPECT_NE(alone.err.find(path("z/dup.bmp") + ": Error - its output files would replace those of " +
                             path("y/dup.bmp") + "; image skipped\n"),
              std::string::npos)
        << alone.err;
    const auto expected = contents(path("one"));
    EXPECT_EQ(expected.size(), 1u + 4u * 7u);  // the summary and four files for each image analysed

    for (const std::vector<std::string>& jobs :
         {std::vector<std::string>{"--jobs", "3"}, {"--jobs", "8"}, std::vector<std::string>{}}) {
        const std::string out = "jobs" + (jobs.empty() ? std::string("-default") : jobs.back());
        SCOPED_TRACE(out);
        const ProcessResult result = runWith(jobs, out);
        EXPECT_EQ(result.exitCode, alone.exitCode);
        EXPECT_EQ(result.err, alone.err);
        EXPECT_EQ(contents(path(out)), expected);
    }
    EXPECT_TRUE(leftTemporaryFolders().empty());
}

TEST_F(BatchRobustnessTest, OneJobOverImagesOfOtherSizesAndKindsWritesWhatEachWritesAlone) {
    // One job reuses its pixel blocks from image to image: a larger image after a
    // smaller one, float images between integer ones, a smaller one last. Each image's
    // files (the ROI image saved too) must be those of a run over that image alone.
    for (const char* program : {"fit2zvq", "pgm2zvq", "zvq2fit"})
        if (!fs::exists(convtest::binaryPath(program))) GTEST_SKIP() << program << " not built";
    fs::create_directories(path("in"));
    std::vector<std::string> images = {writeImage("in/a.bmp", 23, 17, 1), writeImage("in/b.bmp", 90, 70, 2)};
    ASSERT_TRUE(inputfixtures::writeFits(path("in/c.fits"), {.bitpix = -32, .width = 61, .height = 45, .stored = [](int x, int y) {
                                             return 0.25 * x * y - 3.5 * y + (x == 4 && y == 9 ? 1e6 : 0.0);
                                         }}));
    images.push_back(path("in/c.fits"));
    convtest::writeBytes(path("in/d.pgm"), inputfixtures::makePgm({.width = 95, .height = 72, .maxval = 65535,
                                                                    .value = [](int x, int y) { return (x * 997 + y * 61) % 65536; }}));
    images.push_back(path("in/d.pgm"));
    ASSERT_TRUE(inputfixtures::writeFits(path("in/e.fits"), {.bitpix = -32, .width = 12, .height = 9, .stored = [](int x, int y) {
                                             return -1.0 * x - 0.5 * y;
                                         }}));
    images.push_back(path("in/e.fits"));
    images.push_back(writeImage("in/f.bmp", 33, 80, 3));

    const std::vector<std::string> options = {"--jobs", "1", "--save-roi", "fit", "--out"};
    std::vector<std::string> args = options;
    args.push_back(path("together"));
    args.insert(args.end(), images.begin(), images.end());
    const ProcessResult together = run(args);
    ASSERT_EQ(together.exitCode, 0) << together.err;
    auto joined = contents(path("together"));
    const auto summary = convtest::readText(path("together/quorvix-summary.csv"));
    joined.erase("quorvix-summary.csv");

    std::map<std::string, std::vector<std::uint8_t>> separate;
    std::string summaryLines;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string out = path("alone" + std::to_string(i));
        std::vector<std::string> one = options;
        one.push_back(out);
        one.push_back(images[i]);
        const ProcessResult alone = run(one);
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
        const std::string text = convtest::readText(out + "/quorvix-summary.csv");
        summaryLines += i == 0 ? text : text.substr(text.find('\n') + 1);
        for (auto& [name, bytes] : contents(out))
            if (name != "quorvix-summary.csv") separate[name] = std::move(bytes);
    }
    EXPECT_EQ(joined.size(), 4u * images.size());
    EXPECT_TRUE(joined == separate);
    EXPECT_EQ(summary, summaryLines);
}

TEST_F(BatchRobustnessTest, AnInterruptedRunLeavesNoHalfResults) {
    std::vector<std::string> images;
    for (int i = 0; i < 16; ++i)
        images.push_back(writeImage("in/frame" + std::to_string(i) + ".bmp", 900, 700, i));
    // With several jobs the signal reaches one thread; every job's converter must stop.
    for (const auto& [signal, jobs] : {std::pair{SIGINT, "1"}, {SIGTERM, "1"}, {SIGHUP, "1"}, {SIGINT, "3"},
                                       {SIGTERM, "3"}, {SIGHUP, "3"}}) {
        SCOPED_TRACE(std::string(strsignal(signal)) + ", --jobs " + jobs);
        const std::string out = path("out" + std::to_string(signal) + "-" + jobs);
        fs::create_directories(out);
        convtest::writeText(out + "/quorvix-summary.csv", "an earlier run's summary\r\n");
        std::vector<std::string> args = images;
        args.insert(args.begin(), {"--save-roi", "bmp", "--jobs", jobs, "--out", out});
        const int pid = startProgram("quorvix-batch", args, env());
        ASSERT_GT(pid, 0);
        // Interrupted once an image is done (a job has taken the image after the first
        // ones) and others are in work.
        const std::string started = out + "/frame" + jobs + "-XAxisProjection.csv";
        for (int i = 0; i < 2000 && !fs::exists(started); ++i) ::usleep(2000);
        ::kill(pid, signal);
        EXPECT_EQ(waitForProgram(pid), 128 + signal);

        EXPECT_TRUE(leftTemporaryFolders().empty());
        EXPECT_FALSE(fs::exists(out + "/quorvix-summary.csv"));
        std::size_t complete = 0;
        for (int i = 0; i < 16; ++i) {
            const std::string stem = out + "/frame" + std::to_string(i);
            int present = fs::exists(stem + "-RoI.bmp") ? 1 : 0;
            for (const char* suffix : kValueSuffixes) present += fs::exists(stem + suffix) ? 1 : 0;
            EXPECT_TRUE(present == 0 || present == 4) << stem << " has " << present << " of its 4 files";
            if (present == 4) ++complete;
        }
        EXPECT_GE(complete, 1u);
        EXPECT_LT(complete, 16u) << "the run ended before the signal came";
        for (const auto& e : fs::directory_iterator(out))
            EXPECT_FALSE(e.path().filename().string().ends_with(".part")) << e.path();
    }
}

TEST_F(BatchRobustnessTest, LinksAtTheOutputNamesAreReplacedNotFollowed) {
    const std::string image = writeImage("in/frame.bmp", 50, 30, 3);
    const std::string out = path("out");
    fs::create_directories(out);
    std::vector<std::string> names = {"quorvix-summary.csv", "frame-RoI.bmp"};
    for (const char* suffix : kValueSuffixes) names.push_back(std::string("frame") + suffix);
    for (const std::string& name : names) {
        convtest::writeText(path("victim-" + name), "someone else's file");
        fs::create_symlink(path("victim-" + name), out + "/" + name);
    }
    EXPECT_EQ(run({"--save-roi", "bmp", "--out", out, image}).exitCode, 0);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs::is_symlink(out + "/" + name));
        EXPECT_GT(fs::file_size(out + "/" + name), 0u);
        EXPECT_EQ(convtest::readText(path("victim-" + name)), "someone else's file");
    }
}

TEST_F(BatchRobustnessTest, InputsThatAreNoFileOrThatAnOutputWouldReachAreRefused) {
    const std::string image = writeImage("in/frame.bmp", 50, 30, 4);
    // A FIFO nobody writes: refused at once instead of waiting forever.
    ASSERT_EQ(::mkfifo(path("in/pipe.bmp").c_str(), 0600), 0);
    const ProcessResult pipe = run({image, path("in/pipe.bmp")});
    EXPECT_EQ(pipe.exitCode, 1);
    EXPECT_EQ(pipe.err, path("in/pipe.bmp") + ": Error - input file is not a regular file\n");

    // The second input reached through a linked folder is the ROI image the first one
    // would save: it is neither replaced nor analysed as something else.
    fs::create_directory_symlink(path("in"), path("inlink"));
    const std::string second = writeImage("in/frame-RoI.bmp", 20, 10, 5);
    const auto before = convtest::readBytes(second);
    const ProcessResult linked = run({"--save-roi", "bmp", image, path("inlink/frame-RoI.bmp")});
    EXPECT_EQ(linked.exitCode, 1);
    EXPECT_EQ(linked.err, image + ": Error - the ROI image " + path("in/frame-RoI.bmp") +
                              " would replace an input image; not saved\n");
    EXPECT_EQ(convtest::readBytes(second), before);
}

TEST_F(BatchRobustnessTest, StandardOutputThatCannotBeWrittenIsAnError) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        EXPECT_EQ(waitForProgram(startProgram("quorvix-batch", {option}, env(), "/dev/full")), 1);
        EXPECT_EQ(waitForProgram(startProgram("quorvix-batch", {option}, env(), "/dev/null")), 0);
    }
}


// Runs split into shards, merged, and taken up again after an interruption.
class BatchShardTest : public BatchRobustnessTest {
protected:
    // A failing image and three images with one output stem spread over the list, so
    // that the guard's decisions cross the blocks of the shards.
    std::vector<std::string> mixedImages() const {
        std::vector<std::string> images;
        for (int i = 0; i < 3; ++i)
            images.push_back(writeImage("in/frame" + std::to_string(i) + ".bmp", 40 + 7 * i, 30 + 5 * i, i));
        images.push_back(path("x/dup.bmp"));
        convtest::writeText(images.back(), "BM not a bitmap");
        images.push_back(writeImage("in/frame3.bmp", 33, 21, 3));
        images.push_back(writeImage("y/dup.bmp", 31, 19, 7));
        images.push_back(writeImage("in/frame4.bmp", 50, 12, 4));
        images.push_back(writeImage("z/dup.bmp", 64, 9, 8));
        return images;
    }
    std::vector<std::string> withImages(std::vector<std::string> args, const std::vector<std::string>& images) const {
        args.insert(args.end(), images.begin(), images.end());
        return args;
    }
    // The lines of standard error the program itself wrote (prefixed by an image's path).
    std::string programLines(const std::string& err) const {
        std::istringstream text(err);
        std::string kept;
        for (std::string line; std::getline(text, line);)
            if (line.starts_with(path(""))) kept += line + "\n";
        return kept;
    }
    // The files of folder a whole run also writes (no shard summaries or manifests).
    static std::map<std::string, std::vector<std::uint8_t>> results(const std::string& folder) {
        auto files = contents(folder);
        std::erase_if(files, [](const auto& f) { return f.first.find("-of-") != std::string::npos; });
        return files;
    }
};

TEST_F(BatchShardTest, MergedShardsAreByteIdenticalToOneRun) {
    const std::vector<std::string> images = mixedImages();
    convtest::writeText(path("lines.txt"), "units,columns\nA,3,28\nB,2,9\n");
    // Each set writes four files per image: the ROI image or the spectrum FITS beside
    // the value files; the line intervals add columns to the summary.
    const std::vector<std::vector<std::string>> optionSets = {
        {"--save-roi", "pgm"}, {"--spectrum-fits", "native", "--lines", path("lines.txt")}};
    for (const auto& options : optionSets) {
        SCOPED_TRACE(options[0]);
        const std::string tag = options[0].substr(2, 4);
        std::vector<std::string> args = options;
        args.insert(args.end(), {"--jobs", "1", "--out", path("one" + tag)});
        const ProcessResult alone = run(withImages(args, images));
        EXPECT_EQ(alone.exitCode, 1);
        const auto expected = contents(path("one" + tag));
        ASSERT_EQ(expected.size(), 1u + 4u * 6u);  // the summary and four files for each image analysed

        // 2 and 3 shards cut the clash of output stems apart; 11 leaves blocks empty.
        for (const std::size_t count : {1u, 2u, 3u, 11u}) {
            SCOPED_TRACE(std::to_string(count) + " shards");
            const std::string out = path("shards" + tag + std::to_string(count));
            std::string errors;
            bool anyFailed = false;
            for (std::size_t i = 0; i < count; ++i) {
                args = options;
                args.insert(args.end(), {"--shard", std::to_string(i) + "/" + std::to_string(count), "--out", out});
                const ProcessResult r = run(withImages(args, images));
                EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.err;
                anyFailed = anyFailed || r.exitCode == 1;
                errors += r.err;
            }
            EXPECT_TRUE(anyFailed);
            // Each image's messages come from the one shard that analyses it. (A converter's
            // own echo of its error may come again from a shard that checks an image before
            // its block for the output guard.)
            EXPECT_EQ(programLines(errors), programLines(alone.err));
            EXPECT_FALSE(fs::exists(out + "/quorvix-summary.csv"));
            const ProcessResult merged = run({"--merge", out});
            EXPECT_EQ(merged.exitCode, 1) << merged.err;  // an image of a shard failed
            EXPECT_EQ(merged.err, "");
            EXPECT_EQ(results(out), expected);
            EXPECT_FALSE(fs::exists(out + "/quorvix-journal." + std::to_string(count - 1) + "-of-" +
                                    std::to_string(count) + ".txt"));
        }
    }
}

TEST_F(BatchShardTest, AMergeOfShardsThatDoNotFitRefusesAndWritesNothing) {
    std::vector<std::string> images;
    for (int i = 0; i < 6; ++i) images.push_back(writeImage("in/f" + std::to_string(i) + ".bmp", 30 + i, 20, i));
    const auto shard = [&](const std::string& out, const std::string& which, std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--shard", which, "--out", path(out)});
        const ProcessResult r = run(withImages(extra, images));
        ASSERT_EQ(r.exitCode, 0) << r.err;
    };
    struct Case {
        const char* name;
        std::function<void(const std::string&)> spoil;  // given the folder of a complete set of 3 shards
        std::string problem;
    };
    const Case cases[] = {
        {"a shard missing", [&](const std::string& out) { fs::remove(path(out) + "/quorvix-summary.1-of-3.csv"); },
         "shard 1 of 3 is missing"},
        {"a shard twice",
         [&](const std::string& out) {
             fs::copy_file(path(out) + "/quorvix-summary.2-of-3.csv", path(out) + "/quorvix-summary.02-of-3.csv");
         },
         "shard 2 of 3 is there twice"},
        {"another shard count", [&](const std::string& out) { shard(out, "0/2"); },
         "shards of different runs: quorvix-summary.0-of-2.csv and quorvix-summary.0-of-3.csv"},
        {"other options", [&](const std::string& out) { shard(out, "2/3", {"--save-roi", "bmp"}); },
         "shard 2 of 3 is of a different run (its options differ)"},
        {"a spectrum FITS form",
         [&](const std::string& out) { shard(out, "1/3", {"--spectrum-fits", "native"}); },
         "shard 1 of 3 is of a different run (its options differ)"},
        {"other line intervals",
         [&](const std::string& out) {
             convtest::writeText(path("lines-" + out), "units,columns\nA,2,9\n");
             shard(out, "2/3", {"--lines", path("lines-" + out)});
         },
         "shard 2 of 3 is of a different run (its options differ)"},
        {"another list",
         [&](const std::string& out) {
             images.push_back(writeImage("in/extra.bmp", 17, 17, 9));
             shard(out, "1/3");
             images.pop_back();
         },
         "shard 1 of 3 is of a different run (its image lists differ)"},
        {"an output missing", [&](const std::string& out) { fs::remove(path(out) + "/f3-Histogram.csv"); },
         "an output of shard 1 of 3 is missing or incomplete: " + path("") + "/PLACEHOLDER"},
        {"a manifest missing", [&](const std::string& out) { fs::remove(path(out) + "/quorvix-summary.0-of-3.manifest"); },
         "the manifest " + path("") + "/PLACEHOLDER"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = "set" + std::to_string(n++);
        for (const char* which : {"0/3", "1/3", "2/3"}) shard(out, which);
        c.spoil(out);
        const ProcessResult r = run({"--merge", path(out)});
        EXPECT_EQ(r.exitCode, 1);
        std::string problem = c.problem;
        if (const auto at = problem.find(path("") + "/PLACEHOLDER"); at != std::string::npos)
            problem = problem.substr(0, at);  // the path names the file; its folder is enough here
        EXPECT_TRUE(r.err.starts_with("quorvix-batch: Error - merge refused: " + problem)) << r.err;
        EXPECT_FALSE(fs::exists(path(out) + "/quorvix-summary.csv"));
    }
}

TEST_F(BatchShardTest, ListFilesGiveTheImagesOfTheCommandLine) {
    std::vector<std::string> images;
    for (int i = 0; i < 3; ++i) images.push_back(writeImage("in/f " + std::to_string(i) + ".bmp", 30 + i, 20, i));
    ASSERT_EQ(run(withImages({"--out", path("args")}, images)).exitCode, 0);
    const auto expected = contents(path("args"));
    std::string lines, nuls;
    for (const std::string& image : images) {
        lines += image + "\r\n\n";  // CR LF line ends, an empty line
        nuls += image + std::string(1, '\0');
    }
    convtest::writeText(path("list.txt"), lines);
    convtest::writeText(path("list.nul"), nuls);
    // Images of the command line come first, then those of the file.
    const std::vector<std::string> rest(images.begin() + 1, images.end());
    convtest::writeText(path("rest.txt"), rest[0] + "\n" + rest[1]);
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"lines", {"--files-from", path("list.txt")}},
        {"NUL-separated", {"--null", "--files-from", path("list.nul")}},
        {"after the arguments", {images[0], "--files-from", path("rest.txt")}},
    };
    for (const auto& [name, args] : cases) {
        SCOPED_TRACE(name);
        const ProcessResult r = run(withImages({"--out", path(name)}, args));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(contents(path(name)), expected);
    }
    const ProcessResult missing = run({"--files-from", path("nothing.txt")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.starts_with("quorvix-batch: cannot read the image list " + path("nothing.txt") + "\n"))
        << missing.err;
}

TEST_F(BatchShardTest, AResumedRunEndsWithTheFilesOfAnUninterruptedOne) {
    std::vector<std::string> images;
    for (int i = 0; i < 12; ++i) images.push_back(writeImage("in/frame" + std::to_string(i) + ".bmp", 900, 700, i));
    // The line columns of the finished images come back from the journal.
    convtest::writeText(path("lines.txt"), "H,100,180\n");
    const std::vector<std::string> outputs = {"--save-roi", "bmp", "--spectrum-fits", "native", "--lines",
                                              path("lines.txt")};
    ASSERT_EQ(run(withImages(withImages(outputs, {"--out", path("whole")}), images)).exitCode, 0);
    const auto expected = contents(path("whole"));

    for (const char* jobs : {"1", "3"}) {
        for (const bool shard : {false, true}) {
            SCOPED_TRACE(std::string("--jobs ") + jobs + (shard ? ", shard 1/2 then merged" : ""));
            const std::string out = path(std::string("out") + jobs + (shard ? "s" : ""));
            std::vector<std::string> args = withImages(outputs, {"--jobs", jobs, "--out", out});
            if (shard) args.insert(args.end(), {"--shard", "1/2"});
            args = withImages(args, images);
            const int pid = startProgram("quorvix-batch", args, env());
            ASSERT_GT(pid, 0);
            // Stopped once the journal holds a finished image.
            const std::string journal = out + "/quorvix-journal" + (shard ? ".1-of-2" : "") + ".txt";
            const auto records = [&] {
                std::vector<std::string> lines;
                std::istringstream text(fs::exists(journal) ? convtest::readText(journal) : std::string());
                for (std::string line; std::getline(text, line);) lines.push_back(line);
                return lines;
            };
            for (int i = 0; i < 3000 && records().size() < 2; ++i) ::usleep(2000);
            ::kill(pid, SIGTERM);
            ASSERT_EQ(waitForProgram(pid), 128 + SIGTERM);

            // What the first run finished is kept; a record torn by a killed process at
            // the end of the journal is ignored.
            const std::vector<std::string> lines = records();
            ASSERT_GE(lines.size(), 2u);
            ASSERT_LT(lines.size(), shard ? 7u : 13u) << "the run ended before the signal came";
            std::istringstream record(lines[1]);
            std::string word;
            int finished = -1;
            record >> word >> finished;
            const std::string first = out + "/frame" + std::to_string(finished) + "-Histogram.csv";
            ASSERT_TRUE(fs::exists(first));
            const auto firstTime = fs::last_write_time(first);
            {
                std::FILE* f = std::fopen(journal.c_str(), "ab");
                ASSERT_NE(f, nullptr);
                std::fputs("image 7 half a rec", f);
                std::fclose(f);
            }
            args.push_back("--resume");
            const ProcessResult resumed = run(args);
            EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
            EXPECT_EQ(fs::last_write_time(first), firstTime) << "a finished image was analysed again";
            EXPECT_FALSE(fs::exists(journal));
            if (shard) {
                args = withImages(withImages(outputs, {"--shard", "0/2", "--out", out}), images);
                ASSERT_EQ(run(args).exitCode, 0);
                ASSERT_EQ(run({"--merge", out}).exitCode, 0);
            }
            EXPECT_EQ(results(out), expected);
            EXPECT_TRUE(leftTemporaryFolders().empty());
        }
    }
}

}  // namespace
}  // namespace quorvix::batchtest
