// SPDX-License-Identifier: LicenseRef-QuorvixLite
// quorvix-reduce: master bias, dark and flat frames, calibrated frames and stacks, as
// FITS, without a window.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "Frame.h"
#include "GeometryOnOpen.h"
#include "InProcessOpen.h"
#include "ReduceOptions.h"
#include "ReduceRun.h"

namespace {

// The text states defaults that differ by step, such as the median for masters and sigma-clip for
// stacks, and numbers such as the 31 columns and the kappa of 3. They are applied elsewhere, so a
// change there must be repeated here.
constexpr const char* kHelp =
    "Usage: quorvix-reduce master bias|dark|flat [--method mean|median|sigma-clip] [--kappa K]\n"
    "                      [--bias FILE] [--dark FILE] [--flat-smooth W] -o OUT.fits FILES...\n"
    "       quorvix-reduce calibrate [--bias FILE] [--dark FILE] [--flat FILE]\n"
    "                      [--dark-scale auto|none|X] [--no-geometry] --out DIR FILES...\n"
    "       quorvix-reduce stack [--align y|xy|none] [--method ...] [--kappa K] [--bias FILE]\n"
    "                      [--dark FILE] [--flat FILE] [--dark-scale ...] [--no-geometry]\n"
    "                      -o OUT.fits FILES...\n"
    "Every step also takes --jobs N (default: the usable processor cores).\n"
    "FILES are any images QuorvixLite opens; the exposure is a FITS file's EXPTIME (else\n"
    "EXPOSURE). Results are FITS (32-bit float) with HISTORY cards saying how they were made.\n"
    "  master bias     combines the bias frames\n"
    "  master dark     combines the dark frames less the master bias; keeps their exposure\n"
    "  master flat     combines the flats less bias and scaled dark, then divides each pixel\n"
    "                  by the lamp spectrum: the running median over W columns (odd,\n"
    "                  default 31) of the column means of the illuminated rows; pixels\n"
    "                  below 0.1 of it are set to 1; mean 1 over the illuminated rows\n"
    "  calibrate       (raw - bias - scale x dark) / flat, each master optional, written\n"
    "                  as DIR/NAME-reduced.fits; then straightened by the SpecGeom.txt\n"
    "                  beside each input, as the program and quorvix-batch do, and marked\n"
    "                  GEOMCORR = 1 so that it is not straightened again when opened there\n"
    "                  (--no-geometry: not straightened)\n"
    "  stack           calibrates, straightens each frame as calibrate does (each\n"
    "                  straightened frame held whole in memory), aligns the frames to the\n"
    "                  first (cross-correlation of the row profiles, and the column\n"
    "                  profiles with xy; default y) and combines\n"
    "  --method        mean, median (default for masters) or sigma-clip (default for stacks):\n"
    "                  the mean of the values within K x 1.4826 x MAD of the median, at\n"
    "                  most 5 rounds (--kappa, default 3)\n"
    "  --dark-scale    auto: frame exposure / dark exposure when both are known, else 1;\n"
    "                  none: 1; or the factor X\n"
    "An output never replaces an input. Exit status: 0 written, 1 refused or failed\n"
    "(reason on standard error, nothing written), 2 bad usage.\n";

// The SpecGeom.txt beside an input (unless its header says it is corrected already).
std::optional<quorvix::GeometryStep> geometryFor(const std::string& path) {
    namespace g = quorvix::geometry;
    // The qualifier matters: it picks the function of the same name in the geometry namespace,
    // where an unqualified call would name this one.
    const g::SpecGeomRead read = g::geometryFor(path);
    // A geometry that was found but could not be read stops the work with its reason. Returning no
    // step instead would leave the frame unstraightened without a word.
    if (read.error) throw quorvix::reduction::ReductionError(*read.error);
    // An absent transform and an empty one are treated alike: there is nothing to apply, so the
    // caller gets no step and no description of one.
    if (!read.transform || read.transform->empty()) return std::nullopt;
    // A copy of its own, because the result it comes from ends with this call while the returned
    // step is used later.
    const g::Transform transform = *read.transform;
    // The step pairs a description, the transform's text followed by the file name in brackets,
    // with the function that does the work, so what is reported and what is applied come from the
    // same transform.
    return quorvix::GeometryStep{g::transformText(transform) + " (" + g::kSpecGeomName + ")",
                                 [transform](std::vector<float>& pixels, int width, int height) {
                                     // Changes the caller's pixels in place. The transform was
                                     // captured by value, so the step can be run after this
                                     // function has returned.
                                     g::applyTransform(transform, pixels, width, height);
                                 }};
}

// Used on each path that writes to standard output, after the last write; the result is the exit
// status for help and version.
int finishOutput() { return quorvix::finishStandardOutput(quorvix::kReduceProgram); }

}  // namespace

int main(int argc, char** argv) {
    // The first argument is the program name and is skipped; with argc 0 both ends of the range
    // are argv and the list is empty.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const quorvix::ReduceCommand command = quorvix::parseReduceCommand(args);
    switch (command.kind) {
        case quorvix::CommandKind::Help:
            std::fputs(kHelp, stdout);
            return finishOutput();
        case quorvix::CommandKind::Version:
            std::printf("%s %s\n", quorvix::kReduceProgram, QUORVIX_REDUCE_VERSION);
            return finishOutput();
        // Returns 2 before any option is used, so a mistyped command reads no frames and writes no
        // result.
        case quorvix::CommandKind::UsageError:
            std::fprintf(stderr, "%s: %s\n%s\n", quorvix::kReduceProgram, command.problem.c_str(),
                         quorvix::kReduceUsage);
            return 2;
        case quorvix::CommandKind::Run:
            break;
    }
    // The parsed command is const, so the options are copied before the two functions that the
    // parser does not supply are added.
    quorvix::ReduceOptions options = command.options;
    // Hands the run this file's lookup, to be asked about a path when a frame needs it. It must be
    // set before runReduce is called.
    options.geometryFor = geometryFor;
    // Inputs decoded by the converters' libraries in this process: the same bytes as the
    // converters' files, without a process and a file for each frame.
    options.convertInMemory = &quorvix::convertImageToZvqInMemory;
    try {
        const int status = quorvix::runReduce(options, stdout);
        // Finishing the output comes after the run, whatever its status, since the run is given
        // stdout to write to.
        const int output = finishOutput();
        // The run's own failure is reported first; with a run status of 0, a failure in finishing
        // standard output still makes the program fail.
        return status != 0 ? status : output;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: Error - %s\n", quorvix::kReduceProgram, e.what());
        // The same status as a run that was refused, so a script need only tell 0, 1 and 2 apart.
        return 1;
    }
}
