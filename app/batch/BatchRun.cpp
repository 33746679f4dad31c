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
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "BatchMessages.h"
#include "CommandLine.h"
#include "FileHandle.h"
#include "Folders.h"
#include "ImageAnalysis.h"
#include "OutputNames.h"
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
    std::mutex takeMutex;
    std::size_t nextImage = 0;
    // Set when a job met an unexpected error: the others take no further image.
    std::atomic<bool> abandoned{false};
    std::mutex errorMutex;
    std::exception_ptr error;

    // The next image to analyse (images.size() when none is left), announced by its
    // progress line: the lines come in the order of the images.
    std::size_t takeImage() {
        std::lock_guard lock(takeMutex);
        const std::size_t count = options.images.size();
        if (nextImage >= count) return count;
        const std::size_t image = nextImage++;
        if (progress)
            std::fprintf(stderr, "%s\n", batch_messages::progressLine(image + 1, count, options.images[image]).c_str());
        return image;
    }

    RunShared(const BatchOptions& o, const StopSignal* stop)
        : options(o),
          stopSignal(stop),
          outputs(o),
          messages(o.images.size()),
          rows(o.images.size()),
          failed(o.images.size(), 0) {}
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
        run.messages.finish(image, std::move(messages));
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
        sink.setPrefix(run.options.images[i]);
        const std::size_t messagesBefore = sink.count();
        written.clear();
        std::optional<SummaryRow> row;
        try {
            row = analyseImage(s, run.options, i, run.outputs, written, run.masters);
        } catch (const std::bad_alloc&) {
            s.showError(bm::kOutOfMemory);
        }
        if (s.stopping()) {
            // The image in progress keeps none of its files: a set of them from two
            // different runs would look like one result.
            for (const std::string& path : written) ::unlink(path.c_str());
            return;
        }
        run.failed[i] = !row || sink.count() != messagesBefore;
        run.rows[i] = std::move(row);
        recycleRoiImage(s);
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

unsigned jobCount(const BatchOptions& options) {
    const unsigned jobs = options.jobs != 0 ? options.jobs : usableProcessors();
    return static_cast<unsigned>(std::min<std::size_t>(jobs, options.images.size()));
}

}  // namespace

const char* batchVersionText() { return QUORVIX_BATCH_VERSION; }

int runBatch(const BatchOptions& options, const StopSignal* stopSignal) {
    const std::string programName(bm::kProgramName);
    StderrErrorSink sink(programName);
    auto session = std::make_unique<Session>(sink);
    Session& s = *session;
    s.stopRequested = stopSignal;

    RunTempFolder runTemp;
    if (!prepareRun(s, options, runTemp)) return 1;

    // The summary describes the run that wrote it: an earlier run's summary goes now,
    // so that an interrupted run leaves none beside files it has partly rewritten.
    const std::string summary = summaryPath(options);
    if (::unlink(summary.c_str()) != 0 && errno != ENOENT) {
        s.showError(bm::cannotWriteSummary(summary));
        return 1;
    }

    // Each job has a temporary folder of its own inside the run's.
    std::vector<std::string> tempFolders;
    const unsigned jobs = jobCount(options);
    for (unsigned job = 0; job < jobs; ++job) {
        tempFolders.push_back(runTemp.path() + "/job" + std::to_string(job));
        if (::mkdir(tempFolders.back().c_str(), 0700) != 0) {
            s.showError(bm::kNoPrivateTempFolder);
            return 1;
        }
    }

    reduction::LoadedMasters masters;
    if (options.masters.any() && !reduction::loadMasters(s, options.masters, runTemp.path() + "/Master.zvq", masters))
        return 1;

    RunShared run(options, stopSignal);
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
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        if (run.rows[i]) rows.push_back(std::move(*run.rows[i]));
        anyFailed = anyFailed || run.failed[i];
    }
    sink.setPrefix(programName);
    if (!writeSummaryFile(summary, rows, options.masters.any())) {
        s.showError(bm::cannotWriteSummary(summary));
        anyFailed = true;
    }
    return anyFailed ? 1 : 0;
}

}  // namespace quorvix
