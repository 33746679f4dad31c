// SPDX-License-Identifier: LicenseRef-QuorvixLite
// quorvix-calibrate: SpecCal.txt from an image of a calibration lamp, without a window.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "CalibrateOptions.h"
#include "CalibrateRun.h"

namespace {

// One string joined from adjacent literals, so each line needs its own newline. The defaults and
// limits quoted here are applied elsewhere and have to be changed together with the text.
constexpr const char* kHelp =
    "Usage: quorvix-calibrate LAMP (--pairs FILE | --lamp NAME --range W1:W2) [--degree N]\n"
    "                         [--roi X1,Y1,X2,Y2] [--saturation V] [--out DIR]\n"
    "Finds the lines of a calibration lamp image (the mean of the region's rows at each\n"
    "column), fits the wavelength polynomial and writes SpecCal.txt.\n"
    "  LAMP              any image QuorvixLite opens\n"
    "  --pairs FILE      lines COLUMN,WAVELENGTH: a lamp line's approximate column (within\n"
    "                    3 pixels) and its wavelength in nm\n"
    "  --lamp NAME       neon, argon, mercury, krypton, xenon, helium or hydrogen: assign\n"
    "                    the lines automatically from the lamp's list ...\n"
    "  --range W1:W2     ... given the approximate wavelengths at the first and last\n"
    "                    column (within 5 % of the span)\n"
    "  --degree N        1 to 4 (default 2, 1 with only two lines)\n"
    "  --roi X1,Y1,X2,Y2 the columns and rows to project (default the whole image)\n"
    "  --saturation V    pixels at or above V are saturated (default SATURATE, else\n"
    "                    DATAMAX of a FITS lamp, else the data type's largest value);\n"
    "                    lines with saturated pixels at their peak are left out and named\n"
    "                    on standard error\n"
    "  --out DIR         where SpecCal.txt goes (default the lamp image's folder); an\n"
    "                    existing one is kept as SpecCal.txt.bak\n"
    "Exit status: 0 written, 1 refused or failed (reason on standard error), 2 bad usage.\n";

// Its result serves as an exit status, so it is called last, once everything meant for standard
// output has been written.
int finishOutput() { return quorvix::finishStandardOutput(quorvix::kCalibrateProgram); }

}  // namespace

int main(int argc, char** argv) {
    // Leaves out the program name. The test on argc keeps the range valid when argc is 0, where it
    // yields an empty list; an argc of 3 yields two arguments.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const quorvix::CalibrateCommand command = quorvix::parseCalibrateCommand(args);
    switch (command.kind) {
        case quorvix::CommandKind::Help:
            // Written with fputs because the text contains a percent sign, which printf would read
            // as the start of a conversion.
            std::fputs(kHelp, stdout);
            return finishOutput();
        case quorvix::CommandKind::Version:
            std::printf("%s %s\n", quorvix::kCalibrateProgram, QUORVIX_CALIBRATE_VERSION);
            return finishOutput();
        // The problem and the usage line go to standard error, leaving standard output empty for a
        // caller that captures it.
        case quorvix::CommandKind::UsageError:
            std::fprintf(stderr, "%s: %s\n%s\n", quorvix::kCalibrateProgram, command.problem.c_str(),
                         quorvix::kCalibrateUsage);
            return 2;
        case quorvix::CommandKind::Run:
            break;
    }
    try {
        const int status = quorvix::runCalibrate(command.options, stdout);
        // Output is finished even when the run reports failure, so that what it printed is still
        // dealt with.
        const int output = finishOutput();
        // A failure of the run takes precedence; the output's status counts only after a run that
        // returned 0.
        return status != 0 ? status : output;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: Error - %s\n", quorvix::kCalibrateProgram, e.what());
        // An exception ends with the same status as a refusal, keeping 2 for bad usage alone.
        return 1;
    }
}
