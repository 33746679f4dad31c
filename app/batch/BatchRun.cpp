#include "BatchRun.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "BatchMessages.h"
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

// A folder of this run alone inside the temporary folder, so that runs side by side
// (and the desktop program) never share Tmp.zvq. Removed with whatever is left in it.
class RunTempFolder {
public:
    bool create(const std::string& parent) {
        std::string pattern = parent + "/quorvix-batch-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return false;
        path_ = pattern;
        return true;
    }
    ~RunTempFolder() {
        if (path_.empty()) return;
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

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
    if (!runTemp.create(s.tempFolder)) {
        s.showError(bm::kNoPrivateTempFolder);
        return false;
    }
    s.tempFolder = runTemp.path();
    return true;
}

}  // namespace

const char* batchVersionText() { return QUORVIX_BATCH_VERSION; }

int runBatch(const BatchOptions& options, const volatile std::sig_atomic_t* stopSignal) {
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

    OutputRegistry outputs(options.images);
    std::vector<SummaryRow> rows;
    bool anyFailed = false;
    const std::size_t count = options.images.size();
    const bool progress = !options.quiet && count > 1 && ::isatty(STDERR_FILENO) == 1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& image = options.images[i];
        if (progress) std::fprintf(stderr, "%s\n", bm::progressLine(i + 1, count, image).c_str());
        sink.setPrefix(image);
        const std::size_t messagesBefore = sink.count();
        outputs.startImage();
        std::optional<SummaryRow> row;
        try {
            row = analyseImage(s, options, image, outputs);
        } catch (const std::bad_alloc&) {
            s.showError(bm::kOutOfMemory);
        }
        if (s.stopping()) {
            // The image in progress keeps none of its files: a set of them from two
            // different runs would look like one result.
            for (const std::string& written : outputs.writtenForImage()) ::unlink(written.c_str());
            return 128 + static_cast<int>(*stopSignal);
        }
        if (row) rows.push_back(std::move(*row));
        if (!row || sink.count() != messagesBefore) anyFailed = true;
    }

    sink.setPrefix(programName);
    if (!writeSummaryFile(summary, rows)) {
        s.showError(bm::cannotWriteSummary(summary));
        anyFailed = true;
    }
    return anyFailed ? 1 : 0;
}

}  // namespace quorvix
