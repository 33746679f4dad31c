// SPDX-License-Identifier: LicenseRef-QuorvixLite
// quorvix-geometry: SpecGeom.txt from a star's trace or a lamp's lines, without a window.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "GeometryOptions.h"
#include "GeometryRun.h"

namespace {

// Shown only on request; a usage error prints the short kGeometryUsage instead. Options or
// defaults changed in the parser need the same change here.
constexpr const char* kHelp =
    "Usage: quorvix-geometry IMAGE (--trace | --lines) [--curved] [--roi X1,Y1,X2,Y2] [--out DIR]\n"
    "Measures how the spectrum lies on the pixels and writes SpecGeom.txt, which straightens\n"
    "every image opened from that folder.\n"
    "  IMAGE             any image QuorvixLite opens\n"
    "  --trace           the tilt of a star's or continuum's band: its row centre in each\n"
    "                    column, fitted with a straight line ...\n"
    "  --curved          ... or with a parabola\n"
    "  --lines           the slant and smile of a lamp's lines along the slit, measured with\n"
    "                    the tilt of an existing SpecGeom.txt taken out first\n"
    "  --roi X1,Y1,X2,Y2 the columns and rows to measure in (default the whole image)\n"
    "  --out DIR         where SpecGeom.txt goes (default the image's folder); the part not\n"
    "                    measured is kept from the one there, which is kept as SpecGeom.txt.bak\n"
    "Exit status: 0 written, 1 refused or failed (reason on standard error), 2 bad usage.\n";

// Gives the three paths that write to standard output one common ending, whose result becomes the
// exit status or part of it.
int finishOutput() { return quorvix::finishStandardOutput(quorvix::geometry::kGeometryProgram); }

}  // namespace

int main(int argc, char** argv) {
    namespace qg = quorvix::geometry;
    // Starts after the program name, or at argv itself when argc is 0, so the start never passes
    // the end.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const qg::GeometryCommand command = qg::parseGeometryCommand(args);
    // Help, version and usage errors return from inside the switch. Only Run leaves it, so the
    // measurement below never starts on a command that failed to parse.
    switch (command.kind) {
        case quorvix::CommandKind::Help:
            std::fputs(kHelp, stdout);
            return finishOutput();
        case quorvix::CommandKind::Version:
            std::printf("%s %s\n", qg::kGeometryProgram, QUORVIX_GEOMETRY_VERSION);
            return finishOutput();
        case quorvix::CommandKind::UsageError:
            std::fprintf(stderr, "%s: %s\n%s\n", qg::kGeometryProgram, command.problem.c_str(), qg::kGeometryUsage);
            return 2;
        case quorvix::CommandKind::Run:
            break;
    }
    try {
        const int status = qg::runGeometry(command.options, stdout);
        // Called after the run and before the statuses are compared, because a result that could
        // not be written out must also be able to fail the program.
        const int output = finishOutput();
        // For example, a run status of 1 stays 1 whatever the output gives, while a run status of
        // 0 hands over the output's status.
        return status != 0 ? status : output;
    } catch (const std::exception& e) {
        // The reason goes to standard error under the program's name, apart from anything the run
        // has already printed.
        std::fprintf(stderr, "%s: Error - %s\n", qg::kGeometryProgram, e.what());
        return 1;
    }
}
