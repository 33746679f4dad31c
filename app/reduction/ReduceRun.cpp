// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ReduceRun.h"

#include <unistd.h>

#include <atomic>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "AtomicFile.h"
#include "FitsFrame.h"
#include "Folders.h"
#include "ImagePath.h"
#include "NumberFormat.h"
#include "OpenFrame.h"
#include "OpenImage.h"
#include "ZvqImageReader.h"
#include "StderrErrorSink.h"
#include "ZvqSource.h"

namespace quorvix {
namespace {

namespace r = reduction;
namespace fs = std::filesystem;

// One line on standard error that counts the work done, only when it is a terminal.
class Progress {
public:
    // Carries out one reduction step, from input files to FITS results. runReduce makes a private
    // temporary folder, then calls master, stack or calibrate. master and stack convert their
    // inputs to files first and build a chain of sources over them (calibrated, and for a stack
    // straightened and shifted) from which combineFrames takes its rows; calibrate takes each
    // frame through by itself and commits the outputs once the last is done. History lines
    // gathered on the way go into the output. A ReductionError ends the step, and runReduce turns
    // it into exit code 1.
    Progress(const char* what, std::size_t total)
        : on_(total > 1 && ::isatty(STDERR_FILENO) == 1), what_(what), total_(total) {}
    ~Progress() {
        // Ends the line that step keeps rewriting with \r; without a step shown there is no line
        // to end.
        if (on_ && shown_) std::fputc('\n', stderr);
    }
    void step() {
        // on_ does not change after construction, so it can be read before the lock is taken.
        if (!on_) return;
        std::lock_guard lock(mutex_);
        // Counting and printing share one lock, so numbers from several threads appear in rising
        // order.
        std::fprintf(stderr, "\r%s: %s %zu/%zu", kReduceProgram, what_, ++done_, total_);
        std::fflush(stderr);
        shown_ = true;
    }

private:
    bool on_;
    const char* what_;
    std::size_t total_, done_ = 0;
    bool shown_ = false;
    std::mutex mutex_;
};

// work(i) for i in 0 ... count - 1 on up to jobs threads; the first exception is
// rethrown once every thread has stopped.
template <typename Work>
void forEachInParallel(std::size_t count, unsigned jobs, Work work) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorMutex;
    const auto run = [&] {
        // next++ gives each index to one thread. failed is tested first: after an exception no new
        // index is started, while work already running finishes.
        for (std::size_t i; !failed && (i = next++) < count;) {
            try {
                work(i);
            } catch (...) {
                std::lock_guard lock(errorMutex);
                // Later exceptions are dropped; the one kept is the first to get the lock, not
                // necessarily that of the lowest index.
                if (!error) error = std::current_exception();
                failed = true;
            }
        }
    };
    // 8 jobs for 3 items make 3 threads. One item, none, or a job count of 0 runs on the calling
    // thread.
    const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(jobs, count));
    if (threads <= 1) {
        run();
    } else {
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) pool.emplace_back(run);
        // The threads use this function's local variables, so they have to be joined before it
        // returns or throws.
        for (std::thread& thread : pool) thread.join();
    }
    if (error) std::rethrow_exception(error);
}

// An input converted into the run's temporary folder.
struct Input {
    std::string path;
    // The converted file, given its path by Run::convert. The sources of Run::sources read it
    // later, so it has to stay until the frames are combined.
    std::string zvq;
    std::optional<double> exposure;
    bool geometryCorrected = false;  // its header says the instrument geometry was applied
};

struct Run {
    // Held by reference: the options have to outlive the run.
    const ReduceOptions& options;
    std::FILE* out;
    ErrorSink* errors;  // nullptr: standard error
    unsigned jobs = 1;
    RunTempFolder temp;
    // Runs on from one call of convert to the next, so a later call cannot reuse a name.
    std::size_t converted = 0;  // temporary file names used

    Run(const ReduceOptions& o, std::FILE* f, ErrorSink* e) : options(o), out(f), errors(e) {}

    // Opens each file as the program does, on up to `jobs` threads. Each failure has
    // been reported (all of them, not only the first); throws when any failed.
    std::vector<Input> convert(const std::vector<std::string>& files, const char* what) {
        std::vector<Input> inputs(files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            inputs[i].path = files[i];
            // Names are handed out before the threads start, so the counter needs no lock. The
            // first file is frame1.zvq.
            inputs[i].zvq = temp.path() + "/frame" + std::to_string(++converted) + ".zvq";
        }
        std::atomic<bool> anyFailed{false};
        // Each input's messages, passed on in the order of the inputs once all are done.
        std::vector<std::string> messages(files.size());
        Progress progress(what, files.size());
        forEachInParallel(files.size(), jobs, [&](std::size_t i) {
            // A caller's own sink gets the path as the label; on standard error the program's name
            // goes before it.
            StderrErrorSink sink(errors ? inputs[i].path : std::string(kReduceProgram) + ": " + inputs[i].path);
            sink.collectInto(&messages[i]);
            // One session for each input, as the threads run at the same time and each reports to
            // its own sink.
            auto session = std::make_unique<Session>(sink);
            session->tempFolder = temp.path();
            if (!convertImageToZvq(*session, inputs[i].path, inputs[i].zvq)) {
                // Noted rather than thrown: an exception would stop forEachInParallel from
                // starting the remaining inputs, and their failures would go unreported.
                anyFailed = true;
            } else {
                // Each thread writes to its own element i of a vector that no longer grows, so no
                // lock is needed.
                inputs[i].exposure = r::inputExposure(inputs[i].path);
                inputs[i].geometryCorrected = r::inputGeometryCorrected(inputs[i].path);
            }
            progress.step();
        });
        for (std::string& text : messages) {
            if (text.empty()) continue;
            if (errors) {
                // showError gets the text without its last line end, which the collected text
                // carries for standard error.
                if (text.back() == '\n') text.pop_back();
                errors->showError(text);
            } else {
                std::fputs(text.c_str(), stderr);
            }
        }
        if (anyFailed) throw r::ReductionError("nothing written");
        return inputs;
    }

    std::vector<std::unique_ptr<r::ZvqSource>> sources(const std::vector<Input>& inputs) {
        std::vector<std::unique_ptr<r::ZvqSource>> list;
        for (const Input& input : inputs) list.push_back(std::make_unique<r::ZvqSource>(input.zvq, input.path, input.exposure));
        return list;
    }
};

std::string exposureText(std::optional<double> exposure) {
    return exposure ? generalNumberText(*exposure) + " s" : std::string("unknown");
}

// Refuses an output that is one of the inputs (or masters).
void requireNotAnInput(const std::string& output, const ReduceOptions& o) {
    // Starts as a copy of the files, to which the masters that were given are added.
    std::vector<std::string> inputs = o.files;
    for (const auto& m : {o.bias, o.dark, o.flat})
        if (m) inputs.push_back(*m);
    // The names are compared first, which also works when neither file exists; sameExistingFile
    // then covers two names for one file.
    for (const std::string& input : inputs)
        if (output == input || sameExistingFile(output, input))
            throw r::ReductionError("the output " + output + " is the input " + input + "; an output never replaces an input");
}

// The masters given to the run, whole in memory; the HISTORY lines naming them go to history.
void loadMasters(Run& run, r::LoadedMasters& loaded, std::vector<std::string>& history) {
    const ReduceOptions& o = run.options;
    StderrErrorSink sink(kReduceProgram);
    // The sink is declared before the session that uses it and so is destroyed after it.
    auto session = std::make_unique<Session>(run.errors ? *run.errors : sink);
    session->tempFolder = run.temp.path();
    if (!r::loadMasters(*session, {o.bias, o.dark, o.flat}, run.temp.path() + "/master.zvq", loaded, o.convertInMemory))
        throw r::ReductionError("nothing written");
    // Appended, so the heading line the caller put first stays first.
    history.insert(history.end(), loaded.history.begin(), loaded.history.end());
}

std::string combineText(const ReduceOptions& o, const r::CombineReport& report) {
    // Asked through combineMethod so that the step's default is named when no --method was given.
    // The report's counts appear for sigma clipping only.
    const r::CombineMethod method = o.combineMethod();
    std::string text = std::string("combined by ") + r::combineMethodName(method);
    if (method == r::CombineMethod::SigmaClip)
        text += ", kappa " + generalNumberText(o.kappa) + ", at most " + std::to_string(r::kMaxClipIterations) +
                " iterations (" + std::to_string(report.iterationsUsed) + " used), " +
                std::to_string(report.rejectedValues) + " values rejected, " + std::to_string(report.allRejectedPixels) +
                " pixels took the median";
    return text;
}

r::CombineSettings combineSettings(const Run& run) {
    r::CombineSettings s;
    s.method = run.options.combineMethod();
    s.kappa = run.options.kappa;
    // Taken from the run, where a job count of 0 has already been replaced by the number of
    // processors.
    s.jobs = run.jobs;
    return s;
}

// what begins the message, as in "a stack needs at least two frames, 1 given".
void requireTwoFrames(const ReduceOptions& o, const char* what) {
    if (o.files.size() < 2)
        throw r::ReductionError(std::string(what) + " needs at least two frames, " + std::to_string(o.files.size()) +
                                " given");
}

void commit(AtomicFile& file, std::FILE* out) {
    // A failed commit throws before the line below, so "Written:" is printed for a file that is in
    // place.
    if (!file.commitWritten()) throw r::ReductionError("cannot write " + file.finalPath());
    std::fprintf(out, "Written: %s\n", file.finalPath().c_str());
}

// The mark of a result straightened by the instrument geometry.
r::FitsCard geometryCard() { return {r::kGeometryCorrectedKey, 1, "instrument geometry applied"}; }

void writeAndCommit(Run& run, const r::Frame& frame, std::vector<std::string>& history,
                    const std::vector<r::FitsCard>& cards = {}) {
    // Has to be added before writeFitsFrame takes the history, and it uses the exposure as the
    // step left it: a bias or flat says "unknown".
    history.push_back("EXPTIME " + exposureText(frame.exposure));
    AtomicFile file = r::writeFitsFrame(run.options.output, frame, history, cards);
    commit(file, run.out);
}

// The frames' sources, each calibrated by the masters with its own dark scale; the
// scale notes go to history.
struct CalibratedFrames {
    // Declared before the calibrated sources, which are built on these objects, and so destroyed
    // after them. The unique_ptrs keep each source at its address while the vectors grow.
    std::vector<std::unique_ptr<r::ZvqSource>> raw;
    std::vector<std::unique_ptr<r::CalibratedSource>> calibrated;
    // What the combination reads from. stack replaces entries by straightened frames, which it
    // owns itself.
    std::vector<r::FrameSource*> pointers;
};

void calibrateFrames(Run& run, const std::vector<Input>& inputs, const r::Masters& masters, CalibratedFrames& frames,
                     std::vector<std::string>& history) {
    frames.raw = run.sources(inputs);
    // front() needs at least one input; master and stack make sure of it with requireTwoFrames.
    // The first frame sets the size the others have to match.
    const int w = frames.raw.front()->width(), h = frames.raw.front()->height();
    for (const auto& source : frames.raw) r::requireSize(*source, w, h, "frame");
    r::requireMasterSizes(masters, w, h);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        history.push_back("input " + inputs[i].path + " (exposure " + exposureText(inputs[i].exposure) + ")");
        // Stays 1 without a master dark, and then no scale note is written either.
        double scale = 1.0;
        if (masters.dark) {
            // Chosen anew for each input from its own exposure, so frames of different exposures
            // can be combined with one dark.
            const r::DarkScale dark = r::chooseDarkScale(run.options.darkScale, inputs[i].exposure, masters.dark->exposure);
            scale = dark.factor;
            history.push_back(inputs[i].path + ": " + dark.note);
        }
        frames.calibrated.push_back(std::make_unique<r::CalibratedSource>(*frames.raw[i], masters, scale));
        frames.pointers.push_back(frames.calibrated.back().get());
    }
}

void master(Run& run) {
    const ReduceOptions& o = run.options;
    const char* kind = o.master == MasterKind::Bias ? "bias" : o.master == MasterKind::Dark ? "dark" : "flat";
    // The count and the output name are checked before any file is opened, so these mistakes cost
    // no conversion.
    requireTwoFrames(o, (std::string("a master ") + kind).c_str());
    requireNotAnInput(o.output, o);
    std::vector<std::string> history = {std::string(kReduceProgram) + " master " + kind};
    // Declared before frames, whose calibrated sources use these masters, so it outlives them.
    r::LoadedMasters loaded;
    loadMasters(run, loaded, history);
    const std::vector<Input> inputs = run.convert(o.files, "reading");
    CalibratedFrames frames;
    calibrateFrames(run, inputs, loaded.masters, frames, history);
    r::CombineReport report;
    r::Frame result = r::combineFrames(frames.pointers, combineSettings(run), &report);
    history.push_back(combineText(o, report));
    // history.back() is the combination line just added; another line pushed in between would be
    // printed in its place.
    std::fprintf(run.out, "Frames: %zu, %s\n", inputs.size(), history.back().c_str());
    if (o.master == MasterKind::Flat) {
        // Changes result in place and returns the counts that the history and the printed line
        // report.
        const r::FlatNormalisation n = r::normaliseFlat(result, o.flatSmoothing);
        history.push_back("normalised by the running median over " + std::to_string(o.flatSmoothing) +
                          " columns of the column means of " + std::to_string(n.illuminatedRows) +
                          " illuminated rows; " + std::to_string(n.unilluminatedPixels) +
                          " unilluminated pixels set to 1");
        std::fprintf(run.out, "Flat: %d illuminated rows, %llu unilluminated pixels set to 1\n", n.illuminatedRows,
                     static_cast<unsigned long long>(n.unilluminatedPixels));
        // Cleared before writeAndCommit, so the normalised flat goes out without an exposure.
        result.exposure.reset();
    }
    if (o.master == MasterKind::Bias) result.exposure.reset();
    writeAndCommit(run, result, history);
}

void stack(Run& run) {
    const ReduceOptions& o = run.options;
    // Ensures the front() calls and the reference frame at index 0 below have a frame to work on.
    requireTwoFrames(o, "a stack");
    requireNotAnInput(o.output, o);
    std::vector<std::string> history = {std::string(kReduceProgram) + " stack"};
    r::LoadedMasters loaded;
    loadMasters(run, loaded, history);
    const std::vector<Input> inputs = run.convert(o.files, "reading");
    CalibratedFrames frames;
    calibrateFrames(run, inputs, loaded.masters, frames, history);
    // Each frame straightened after its masters, before the alignment: held whole in
    // memory, as the correction moves pixels across rows.
    std::vector<r::Frame> straightened(inputs.size());
    // These sources keep references into straightened, which was given its full size at once and
    // must not be resized while they are in use.
    std::vector<std::unique_ptr<r::MemorySource>> straightenedSources;
    bool allStraightened = true;
    std::vector<std::optional<GeometryStep>> geometry(inputs.size());
    // Looked up one after another on this thread, so an unreadable geometry file ends the stack
    // before any frame is straightened, and the lookup need not serve several threads.
    if (o.geometry && o.geometryFor)
        for (std::size_t i = 0; i < inputs.size(); ++i) geometry[i] = o.geometryFor(inputs[i].path);
    forEachInParallel(inputs.size(), run.jobs, [&](std::size_t i) {
        // A frame without geometry is not loaded whole; its rows keep coming from the converted
        // file through the calibrated source.
        if (!geometry[i]) return;
        straightened[i] = r::readWholeFrame(*frames.pointers[i]);
        geometry[i]->apply(straightened[i].pixels, straightened[i].width, straightened[i].height);
    });
    // A separate loop in input order, because the threads above finish in any order and the
    // history lines must not.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (!geometry[i]) {
            // One frame straightened neither here nor before clears the mark. With geometry for
            // two frames of three, the result is marked only if the third one's header says it was
            // corrected.
            allStraightened = allStraightened && inputs[i].geometryCorrected;
            continue;
        }
        history.push_back(inputs[i].path + ": geometry " + geometry[i]->text);
        straightenedSources.push_back(std::make_unique<r::MemorySource>(straightened[i], inputs[i].path));
        // From here the measuring and combining read the straightened pixels instead of the
        // calibrated source.
        frames.pointers[i] = straightenedSources.back().get();
    }

    std::vector<std::unique_ptr<r::ShiftedSource>> shifted;
    // A copy, used as it is when no alignment is asked for; otherwise each entry is replaced by
    // its shifted source.
    std::vector<r::FrameSource*> combined = frames.pointers;
    if (o.align != r::AlignAxes::None) {
        // Profiles of every frame (one pass each, bands of about a tenth of a frame).
        std::vector<r::Profiles> profiles(inputs.size());
        // 2048 rows give bands of 204; a frame of fewer than 10 rows gives 0, which max raises to
        // 1.
        const int bandRows = std::max(1, frames.raw.front()->height() / 10);
        Progress progress("measuring", inputs.size());
        forEachInParallel(inputs.size(), run.jobs, [&](std::size_t i) {
            profiles[i] = r::measureProfiles(*frames.pointers[i], bandRows);
            progress.step();
        });
        std::fprintf(run.out, "%-40s %10s %10s\n", "Frame", "dx", "dy");
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            r::Shift shift;
            // The first frame is the reference and keeps the default shift. The others are
            // measured against it and not against their neighbour, so errors do not add up along
            // the series.
            if (i > 0) {
                shift.dy = r::profileShift(profiles[0].rows, profiles[i].rows);
                // Without XY dx keeps its default, though the table and the history still show it.
                if (o.align == r::AlignAxes::XY) shift.dx = r::profileShift(profiles[0].columns, profiles[i].columns);
            }
            // Rounded to three decimals for the table and the history; the shifted source below
            // gets the full value.
            const std::string dx = formatPattern(shift.dx, "0.000"), dy = formatPattern(shift.dy, "0.000");
            std::fprintf(run.out, "%-40s %10s %10s\n", inputs[i].path.c_str(), dx.c_str(), dy.c_str());
            history.push_back("shift " + inputs[i].path + " dx " + dx + " dy " + dy);
            shifted.push_back(std::make_unique<r::ShiftedSource>(*frames.pointers[i], shift));
            combined[i] = shifted.back().get();
        }
        history.push_back(std::string("aligned to the first frame along ") + (o.align == r::AlignAxes::XY ? "X and Y" : "Y") +
                          " by cross-correlation of profiles, shifted by linear interpolation");
    }
    r::CombineReport report;
    // The rows are calibrated and shifted as they are read here, so the masters, raw files and
    // straightened frames must all still exist.
    r::Frame result = r::combineFrames(combined, combineSettings(run), &report);
    history.push_back(combineText(o, report));
    std::fprintf(run.out, "Frames: %zu, %s\n", inputs.size(), history.back().c_str());
    // Marked when every frame has been straightened (here or before).
    writeAndCommit(run, result, history, allStraightened ? std::vector<r::FitsCard>{geometryCard()} : std::vector<r::FitsCard>{});
}

// The folder made for the outputs (with any missing parents), and removed again, only
// where it is still empty, when the run writes nothing.
class OutputFolder {
public:
    explicit OutputFolder(const std::string& folder) {
        std::error_code ec;
        // Walks up from the folder to the first parent that exists and notes those missing. For
        // a/b/c with a present it notes a/b/c, then a/b, the order in which they can be removed.
        for (fs::path p = fs::path(folder); !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
            made_.push_back(p);
            // The parent of a root is the root itself; without this stop the loop would not end if
            // it seemed not to exist.
            if (p == p.parent_path()) break;
        }
        fs::create_directories(folder, ec);
        // The error code of the creation is not looked at; what counts is whether a folder is
        // there now, made here or before.
        if (!fs::is_directory(folder, ec)) throw r::ReductionError("cannot create the folder " + folder);
    }
    ~OutputFolder() {
        if (kept_) return;
        std::error_code ec;
        for (const fs::path& p : made_) fs::remove(p, ec);  // the leaf first; a folder not empty stays
    }
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    void keep() { kept_ = true; }

private:
    std::vector<fs::path> made_;
    bool kept_ = false;
};

// Pixel blocks handed from frame to frame: a block already in use has its pages in
// memory, a fresh one would be faulted in again for every frame.
class BlockPool {
public:
    // An empty pool gives an empty block, to be sized by the conversion. The pool so grows to
    // about as many blocks as there are frames in work at once.
    PixelVector<std::int32_t> take() {
        std::lock_guard lock(mutex_);
        if (blocks_.empty()) return {};
        PixelVector<std::int32_t> block = std::move(blocks_.back());
        blocks_.pop_back();
        return block;
    }
    // Takes the block over by move; the caller's vector is not to be used for pixels afterwards.
    void give(PixelVector<std::int32_t>&& block) {
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(block));
    }

private:
    std::mutex mutex_;
    std::vector<PixelVector<std::int32_t>> blocks_;
};

void calibrate(Run& run) {
    const ReduceOptions& o = run.options;
    // Each input's output name, none of them an input or another's.
    std::vector<std::string> outputs;
    for (const std::string& file : o.files) {
        // A base name of m31 becomes m31-reduced.fits in the output folder.
        outputs.push_back((fs::path(o.outFolder) / (splitImagePath(file).baseName + "-reduced.fits")).string());
        requireNotAnInput(outputs.back(), o);
        // Compares the new name with those before it. Inputs a/m31.fits and b/m31.fits share a
        // base name and would meet in one output.
        for (std::size_t i = 0; i + 1 < outputs.size(); ++i)
            if (outputs[i] == outputs.back())
                throw r::ReductionError("two inputs would both be written to " + outputs.back());
    }
    std::vector<std::string> history = {std::string(kReduceProgram) + " calibrate"};
    r::LoadedMasters loaded;
    loadMasters(run, loaded, history);
    // Every SpecGeom.txt beside an input read before any frame.
    std::vector<std::optional<GeometryStep>> geometry(o.files.size());
    // Found before the threads start, which then only read the element of their own frame.
    if (o.geometry && o.geometryFor)
        for (std::size_t i = 0; i < o.files.size(); ++i) geometry[i] = o.geometryFor(o.files[i]);
    // Made after the masters and geometry have been read, so their failure creates no folder.
    // Being declared before written, it is destroyed after it, when the unfinished output files
    // have been dealt with.
    OutputFolder folder(o.outFolder);

    // One pass: each frame is converted into memory, calibrated and written a band at a
    // time to its temporary file (a frame to be straightened is held whole once
    // calibrated, as the correction moves pixels across rows). The results are renamed
    // only once every frame has been read and written; any failure leaves nothing. Every
    // input's messages are passed on in the order of the inputs.
    const std::size_t count = o.files.size();
    // Written files wait here uncommitted, one place for each input, so threads need no lock and
    // commits follow the input order.
    std::vector<AtomicFile> written(count);
    std::vector<std::string> messages(count);
    std::vector<std::string> refusals(count);  // a frame's size or writing refused
    std::atomic<bool> anyUnread{false};
    BlockPool blocks;
    Progress progress("calibrating", count);
    forEachInParallel(count, run.jobs, [&](std::size_t i) {
        const std::string& path = o.files[i];
        StderrErrorSink sink(run.errors ? path : std::string(kReduceProgram) + ": " + path);
        sink.collectInto(&messages[i]);
        auto session = std::make_unique<Session>(sink);
        session->tempFolder = run.temp.path();
        PixelVector<std::int32_t> words = blocks.take();
        // Gives the block back however the lambda is left: early return, exception or normal end.
        // The source reading from words lives inside the try block and is gone by then.
        struct GiveBack {
            BlockPool& pool;
            PixelVector<std::int32_t>& block;
            ~GiveBack() { pool.give(std::move(block)); }
        } giveBack{blocks, words};
        zvq::HeaderParse parse;
        // The index in the file name keeps threads that convert through files from writing to the
        // same one.
        const bool converted =
            o.convertInMemory ? o.convertInMemory(*session, path, words, parse)
                              : r::convertImageToZvqThroughFile(*session, path, run.temp.path() + "/frame" + std::to_string(i) + ".zvq",
                                                                words, parse);
        // Counts the frame as soon as its conversion ends, failed or not, so the total is reached
        // in either case.
        progress.step();
        if (!converted) {
            // A plain return lets the other frames go on, so the messages of each unreadable input
            // are collected.
            anyUnread = true;
            return;
        }
        try {
            if (conv::checkZvqHeader(parse) != 0) throw r::ReductionError("cannot read " + path);
            const std::optional<double> exposure = r::inputExposure(path);
            r::ZvqMemorySource source(parse.header, words, path, exposure);
            // Frames are compared with the masters and not with each other: they are never
            // combined, so their sizes may differ.
            r::requireMasterSizes(loaded.masters, source.width(), source.height());
            // A copy for this frame; the shared history is only read by the threads and keeps the
            // lines common to the outputs.
            std::vector<std::string> lines = history;
            lines.push_back("input " + path + " (exposure " + exposureText(exposure) + ")");
            double scale = 1.0;
            if (loaded.masters.dark) {
                const r::DarkScale dark = r::chooseDarkScale(o.darkScale, exposure, loaded.masters.dark->exposure);
                scale = dark.factor;
                // Without the path that calibrateFrames puts before it, as this history belongs to
                // a single input.
                lines.push_back(dark.note);
            }
            r::CalibratedSource calibrated(source, loaded.masters, scale);
            lines.push_back("EXPTIME " + exposureText(exposure));
            // With geometry the whole frame is read through the calibration first, so the
            // straightening works on calibrated pixels, as in a stack.
            if (geometry[i]) {
                r::Frame frame = r::readWholeFrame(calibrated);
                geometry[i]->apply(frame.pixels, frame.width, frame.height);
                lines.push_back("geometry " + geometry[i]->text);
                written[i] = r::writeFitsFrame(outputs[i], frame, lines, {geometryCard()});
            } else {
                // A frame straightened before keeps its mark.
                std::vector<r::FitsCard> cards;
                if (r::inputGeometryCorrected(path)) cards.push_back(geometryCard());
                // Given the source rather than a frame, so the pixels are calibrated while they
                // are written and no second whole frame is held.
                written[i] = r::writeFitsFrame(outputs[i], calibrated, lines, cards);
            }
        } catch (const r::ReductionError& e) {
            // Kept instead of passed on, so one refused frame does not stop the others; the
            // refusal thrown later is the first in input order, whichever thread ended first.
            refusals[i] = e.what();
        }
    });
    // Shown even when every conversion succeeded, since a converter's messages need not mean
    // failure.
    for (std::string& text : messages) {
        if (text.empty()) continue;
        if (run.errors) {
            if (text.back() == '\n') text.pop_back();
            run.errors->showError(text);
        } else {
            std::fputs(text.c_str(), stderr);
        }
    }
    // Comes before the refusals because the reasons for unread inputs have just been shown; this
    // line only states the outcome.
    if (anyUnread) throw r::ReductionError("nothing written");
    for (const std::string& refusal : refusals)
        if (!refusal.empty()) throw r::ReductionError(refusal);
    // Called before the first commit: outputs appear in the folder one by one from here, and it
    // has to stay even if a later commit throws.
    folder.keep();
    for (AtomicFile& file : written) commit(file, run.out);
}

}  // namespace

// Returns 0 on success and 1 after a failure. Exceptions other than ReductionError are not caught
// and reach the caller.
int runReduce(const ReduceOptions& options, std::FILE* out, ErrorSink* errors) {
    StderrErrorSink stderrSink(kReduceProgram);
    auto session = std::make_unique<Session>(errors ? *errors : stderrSink);
    Run run(options, out, errors);
    // Settled once here, so the later steps can take run.jobs as a real thread count.
    run.jobs = options.jobs != 0 ? options.jobs : usableProcessors();
    if (!setUpTempFolder(*session)) return 1;
    // Created inside the session's temporary folder, which setUpTempFolder therefore has to
    // provide first.
    if (!run.temp.create(session->tempFolder, kReduceProgram)) {
        session->showError("cannot make a private folder in " + session->tempFolder);
        return 1;
    }
    try {
        switch (options.step) {
            case ReduceStep::Master: master(run); break;
            case ReduceStep::Stack: stack(run); break;
            case ReduceStep::Calibrate: calibrate(run); break;
        }
    } catch (const r::ReductionError& e) {
        session->showError(e.what());
        return 1;
    }
    return 0;
}

}  // namespace quorvix
