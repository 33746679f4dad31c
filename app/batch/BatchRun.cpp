// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "BatchRun.h"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "BatchMessages.h"
#include "CommandLine.h"
#include "AtomicFile.h"
#include "FileHandle.h"
#include "Folders.h"
#include "ImageAnalysis.h"
#include "InProcessOpen.h"
#include "Merge.h"
#include "OutputNames.h"
#include "RunRecord.h"
#include "StderrErrorSink.h"
#include "Summary.h"

namespace quorvix {
namespace {

namespace bm = batch_messages;
namespace fs = std::filesystem;

bool readableFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    return static_cast<bool>(FileHandle(path, "rb"));
}

// The checks and folders of the run as a whole; false after its message.
bool prepareRun(Session& s, const BatchOptions& options, RunTempFolder& runTemp) {
    if (options.outFolder) {
        std::error_code ec;
        fs::create_directories(*options.outFolder, ec);
        if (!fs::is_directory(*options.outFolder, ec)) {
            s.showError(bm::cannotCreateOutputFolder(*options.outFolder));
            return false;
        }
    }
    if (options.analysisFile && !readableFile(*options.analysisFile)) {
        s.showError(bm::cannotReadAnalysisFile(*options.analysisFile));
        return false;
    }
    // A settings folder that cannot be made has been reported; each open then reports
    // the initial-values file as the desktop program does.
    setUpAppDataFolder(s);
    if (!setUpTempFolder(s)) return false;
    if (!runTemp.create(s.tempFolder, std::string(bm::kProgramName))) {
        s.showError(bm::kNoPrivateTempFolder);
        return false;
    }
    s.tempFolder = runTemp.path();
    return true;
}

// The messages of each image, written to standard error in the order of the images as
// soon as an image and all before it are done: the same text whatever the job count.
class OrderedMessages {
public:
    explicit OrderedMessages(std::size_t count) : texts_(count), done_(count, 0) {}

    void finish(std::size_t image, std::string text) {
        std::lock_guard lock(mutex_);
        texts_[image] = std::move(text);
        done_[image] = 1;
        while (next_ < done_.size() && done_[next_]) write(next_++);
    }
    // After the jobs: whatever is done, also behind an image that never finished.
    void flushAll() {
        std::lock_guard lock(mutex_);
        for (; next_ < done_.size(); ++next_)
            if (done_[next_]) write(next_);
    }

private:
    void write(std::size_t image) {
        const std::string& text = texts_[image];
        if (text.empty()) return;
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }

    std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<char> done_;
    std::size_t next_ = 0;
};

// What the jobs of a run share. Each job has a session of its own (its error sink,
// temporary folder and pixel storage); they meet only here.
struct RunShared {
    const BatchOptions& options;
    const StopSignal* stopSignal;
    const reduction::LoadedMasters* masters = nullptr;  // read once, shared by the jobs
    std::string appDataFolder;
    bool progress = false;
    OutputRegistry outputs;
    OrderedMessages messages;
    std::vector<std::optional<SummaryRow>> rows;  // by image
    std::vector<char> failed;                     // by image
    std::vector<std::vector<std::string>> files;  // by image: the files it wrote
    ImageBlock block;
    // The images this run takes, in the list's order: its block, after the earlier
    // images (probes) whose claim on an output stem of the block decides the guard.
    std::vector<std::size_t> order;
    std::vector<char> probe;  // by image
    std::map<std::size_t, FinishedImage> recorded;  // finished in an earlier run (--resume)
    Journal journal;
    std::mutex journalMutex;
    std::mutex takeMutex;
    std::size_t nextImage = 0;  // in order
    // Set when a job met an unexpected error: the others take no further image.
    std::atomic<bool> abandoned{false};
    std::mutex errorMutex;
    std::exception_ptr error;

    // The next image to analyse (images.size() when none is left), announced by its
    // progress line: the lines come in the order of the images.
    std::size_t takeImage() {
        std::lock_guard lock(takeMutex);
        const std::size_t count = options.images.size();
        if (nextImage >= order.size()) return count;
        const std::size_t image = order[nextImage++];
        if (progress && !probe[image])
            std::fprintf(stderr, "%s\n",
                         batch_messages::progressLine(image - block.begin + 1, block.end - block.begin,
                                                      options.images[image])
                             .c_str());
        return image;
    }

    RunShared(const BatchOptions& o, const StopSignal* stop)
        : options(o),
          stopSignal(stop),
          outputs(o),
          messages(o.images.size()),
          rows(o.images.size()),
          failed(o.images.size(), 0),
          files(o.images.size()),
          block(imageBlock(o)),
          probe(o.images.size(), 0) {}
};

// Whichever way an image's work ends: settled in the output guard, its messages handed
// on to be written in order.
struct FinishImage {
    RunShared& run;
    std::size_t image;
    StderrErrorSink& sink;
    std::string messages;
    FinishImage(RunShared& r, std::size_t i, StderrErrorSink& s) : run(r), image(i), sink(s) {
        sink.collectInto(&messages);
    }
    ~FinishImage() {
        sink.collectInto(nullptr);
        run.outputs.settle(image);
        // A probe's messages belong to the shard that analyses it.
        run.messages.finish(image, run.probe[image] ? std::string() : std::move(messages));
    }
};

// One job: takes the next image in the given order until none is left, the run is
// asked to stop or another job failed.
void runJob(RunShared& run, const std::string& tempFolder) {
    const std::string programName(bm::kProgramName);
    StderrErrorSink sink(programName);
    auto session = std::make_unique<Session>(sink);
    Session& s = *session;
    s.stopRequested = run.stopSignal;
    s.appDataFolder = run.appDataFolder;
    s.tempFolder = tempFolder;
    const std::size_t count = run.options.images.size();
    std::vector<std::string> written;
    while (!s.stopping() && !run.abandoned) {
        const std::size_t i = run.takeImage();
        if (i >= count) break;
        FinishImage finish(run, i, sink);
        if (const auto done = run.recorded.find(i); done != run.recorded.end()) {
            // Finished before: it holds its output stem as it did then.
            run.outputs.claim(i);
            run.rows[i] = done->second.row;
            for (const auto& file : done->second.files) run.files[i].push_back(file.first);
            continue;
        }
        sink.setPrefix(run.options.images[i]);
        const std::size_t messagesBefore = sink.count();
        written.clear();
        std::optional<SummaryRow> row;
        try {
            row = analyseImage(s, run.options, i, run.outputs, written, run.masters, run.probe[i] != 0);
        } catch (const std::bad_alloc&) {
            s.showError(bm::kOutOfMemory);
        }
        if (s.stopping()) {
            // The image in progress keeps none of its files: a set of them from two
            // different runs would look like one result.
            for (const std::string& path : written) ::unlink(path.c_str());
            return;
        }
        recyclePixelBlocks(s);
        if (run.probe[i]) continue;
        run.failed[i] = !row || sink.count() != messagesBefore;
        for (const std::string& path : written) run.files[i].push_back(comparablePath(path));
        if (row && !run.failed[i]) {
            // Recorded once its files are complete, so that --resume can take it as done.
            if (auto files = filesWithSizes(run.files[i])) {
                std::lock_guard lock(run.journalMutex);
                if (!run.journal.append(FinishedImage{i, *row, std::move(*files)})) {
                    s.showError(bm::cannotWriteJournal(journalPath(run.options)));
                    run.failed[i] = 1;
                }
            }
        }
        run.rows[i] = std::move(row);
    }
}

// runJob on a thread of its own; an unexpected error ends the run after the other
// jobs' current images.
void runJobCatching(RunShared& run, const std::string& tempFolder) {
    try {
        runJob(run, tempFolder);
    } catch (...) {
        run.abandoned = true;
        std::lock_guard lock(run.errorMutex);
        if (!run.error) run.error = std::current_exception();
    }
}

// Runs the jobs on threads of their own and waits for them. A stop signal reaches
// whichever thread the system picks; it is passed on to every job, so that each one's
// wait for its converter is interrupted and the converter stopped.
void runJobsInParallel(RunShared& run, const std::vector<std::string>& tempFolders) {
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t running = tempFolders.size();
    std::vector<std::thread> threads;
    threads.reserve(tempFolders.size());
    for (const std::string& folder : tempFolders)
        threads.emplace_back([&run, &mutex, &finished, &running, folder] {
            runJobCatching(run, folder);
            {
                std::lock_guard lock(mutex);
                --running;
            }
            finished.notify_all();
        });
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, std::chrono::milliseconds(20));
            // Passed on again at every turn: a job may have been between starting a
            // converter and waiting for it.
            const int signal = run.stopSignal != nullptr ? run.stopSignal->load() : 0;
            if (signal != 0)
                for (std::thread& thread : threads) ::pthread_kill(thread.native_handle(), signal);
        }
    }
    for (std::thread& thread : threads) thread.join();
}

unsigned jobCount(const BatchOptions& options, std::size_t images) {
    const unsigned jobs = options.jobs != 0 ? options.jobs : usableProcessors();
    return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(jobs, images)));
}

// The images the run takes (see RunShared::order); every other image is settled at
// once and has no messages.
void planImages(RunShared& run) {
    std::set<std::string> blockStems;
    for (std::size_t i = run.block.begin; i < run.block.end; ++i) blockStems.insert(run.outputs.stemOf(i));
    for (std::size_t i = 0; i < run.options.images.size(); ++i) {
        const bool inBlock = i >= run.block.begin && i < run.block.end;
        if (inBlock || (i < run.block.begin && blockStems.contains(run.outputs.stemOf(i)))) {
            run.order.push_back(i);
            run.probe[i] = !inBlock;
        } else {
            run.outputs.settle(i);
            run.messages.finish(i, {});
        }
    }
}

std::vector<std::string> lineNames(const BatchOptions& options) {
    std::vector<std::string> names;
    for (const spectra::LineInterval& line : options.lines.lines) names.push_back(line.name);
    return names;
}

// The line intervals of --lines, read once for the run; false after a message.
bool readLines(Session& s, BatchOptions& options) {
    if (!options.linesFile) return true;
    const auto text = readWholeFile(*options.linesFile);
    std::string problem = text ? std::string() : std::string(std::strerror(errno));
    const auto lines = text ? spectra::parseLineIntervals(*text, problem) : std::nullopt;
    if (!lines) {
        s.showError(bm::badLinesFile(*options.linesFile, problem));
        return false;
    }
    options.lines = *lines;
    return true;
}

// The shard's summary and its manifest for the merge; false after a message.
bool writeShardResults(Session& s, const RunShared& run, const std::vector<SummaryRow>& rows, bool anyFailed) {
    const BatchOptions& options = run.options;
    const std::string summary = shardSummaryPath(options);
    const std::string text = summaryText(rows, options.masters.any(), anyGeometryBeside(options), lineNames(options));
    if (!writeFileAtomically(summary, text)) {
        s.showError(bm::cannotWriteSummary(summary));
        return false;
    }
    ShardManifest manifest;
    manifest.options = optionsFingerprint(options);
    manifest.list = listFingerprint(options.images);
    manifest.images = options.images.size();
    manifest.index = options.shard->index;
    manifest.count = options.shard->count;
    manifest.begin = run.block.begin;
    manifest.end = run.block.end;
    manifest.summary = fingerprint(text);
    manifest.failed = anyFailed;
    for (std::size_t i = run.block.begin; i < run.block.end; ++i)
        if (auto files = filesWithSizes(run.files[i]))
            manifest.files.insert(manifest.files.end(), files->begin(), files->end());
    const std::string path = manifestPath(options);
    if (!writeFileAtomically(path, manifestText(manifest))) {
        s.showError(bm::cannotWriteManifest(path));
        return false;
    }
    return true;
}

}  // namespace

const char* batchVersionText() { return QUORVIX_BATCH_VERSION; }

int runBatch(const BatchOptions& given, const StopSignal* stopSignal) {
    const std::string programName(bm::kProgramName);
    StderrErrorSink sink(programName);
    auto session = std::make_unique<Session>(sink);
    Session& s = *session;
    s.stopRequested = stopSignal;

    if (given.mergeFolder) return mergeShards(*given.mergeFolder);

    BatchOptions options = given;
    RunTempFolder runTemp;
    if (!prepareRun(s, options, runTemp) || !readLines(s, options)) return 1;

    // The summary describes the run that wrote it: an earlier run's summary goes now,
    // so that an interrupted run leaves none beside files it has partly rewritten.
    const std::string summary = options.shard ? shardSummaryPath(options) : summaryPath(options);
    if (::unlink(summary.c_str()) != 0 && errno != ENOENT) {
        s.showError(bm::cannotWriteSummary(summary));
        return 1;
    }
    if (options.shard) ::unlink(manifestPath(options).c_str());

    RunShared run(options, stopSignal);
    planImages(run);
    const std::string journal = journalPath(options);
    const std::string runLine = "quorvix-journal 1 " + optionsFingerprint(options) + " " +
                                listFingerprint(options.images) + " " + shardTag(options);
    if (!run.journal.open(journal, runLine, options.resume, run.recorded)) {
        s.showError(bm::cannotWriteJournal(journal));
        return 1;
    }
    // Only a finished image of this block whose files are all there counts as done.
    std::erase_if(run.recorded, [&](const auto& entry) {
        return entry.first < run.block.begin || entry.first >= run.block.end || !filesComplete(entry.second.files);
    });

    // Each job has a temporary folder of its own inside the run's.
    std::vector<std::string> tempFolders;
    const unsigned jobs = jobCount(options, run.order.size());
    for (unsigned job = 0; job < jobs; ++job) {
        tempFolders.push_back(runTemp.path() + "/job" + std::to_string(job));
        if (::mkdir(tempFolders.back().c_str(), 0700) != 0) {
            s.showError(bm::kNoPrivateTempFolder);
            return 1;
        }
    }

    reduction::LoadedMasters masters;
    if (options.masters.any() && !reduction::loadMasters(s, options.masters, runTemp.path() + "/Master.zvq", masters,
                                                         &convertImageToZvqInMemory))
        return 1;

    run.appDataFolder = s.appDataFolder;
    if (options.masters.any()) run.masters = &masters;
    run.progress = !options.quiet && options.images.size() > 1 && ::isatty(STDERR_FILENO) == 1;
    if (tempFolders.size() == 1)
        runJob(run, tempFolders.front());
    else
        runJobsInParallel(run, tempFolders);
    run.messages.flushAll();
    if (run.error) std::rethrow_exception(run.error);
    if (s.stopping()) return 128 + stopSignal->load();

    std::vector<SummaryRow> rows;
    bool anyFailed = false;
    for (std::size_t i = run.block.begin; i < run.block.end; ++i) {
        if (run.rows[i]) rows.push_back(std::move(*run.rows[i]));
        anyFailed = anyFailed || run.failed[i];
    }
    sink.setPrefix(programName);
    if (options.shard) {
        if (!writeShardResults(s, run, rows, anyFailed)) return 1;
    } else if (!writeSummaryFile(summary, rows, options.masters.any(), anyGeometryBeside(options), lineNames(options))) {
        s.showError(bm::cannotWriteSummary(summary));
        return 1;
    }
    // The run is complete: nothing is left to take up again.
    run.journal.remove();
    return anyFailed ? 1 : 0;
}

}  // namespace quorvix
