// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The command line of quorvix-reduce:
//   quorvix-reduce master bias|dark|flat [--method mean|median|sigma-clip] [--kappa K]
//                  [--bias FILE] [--dark FILE] [--flat-smooth W] -o OUT.fits FILES...
//   quorvix-reduce calibrate [--bias FILE] [--dark FILE] [--flat FILE]
//                  [--dark-scale auto|none|X] [--no-geometry] --out DIR FILES...
//   quorvix-reduce stack [--align y|xy|none] [--method ...] [--kappa K]
//                  [--bias FILE] [--dark FILE] [--flat FILE] [--dark-scale ...] -o OUT.fits FILES...
// and --jobs N with each.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Align.h"
#include "Calibrate.h"
#include "CommandLine.h"
#include "Combine.h"
#include "OpenFrame.h"

namespace quorvix {

enum class ReduceStep { Master, Calibrate, Stack };

// The instrument geometry to apply to a frame after its masters: what it does (for the
// HISTORY card) and the correction of a frame's pixels (width x height, row 0 the bottom
// row) in place.
struct GeometryStep {
    std::string text;
    std::function<void(std::vector<float>& pixels, int width, int height)> apply;
};
// The geometry for an input image (by its path): nothing when none applies (no
// SpecGeom.txt beside it, or the image says it is corrected already); throws
// reduction::ReductionError when the file beside it cannot be read. The tool's main
// gives it: the reduction does not know the geometry.
using GeometryLookup = std::function<std::optional<GeometryStep>(const std::string& inputPath)>;
enum class MasterKind { Bias, Dark, Flat };

struct ReduceOptions {
    ReduceStep step = ReduceStep::Master;
    MasterKind master = MasterKind::Bias;
    std::optional<reduction::CombineMethod> method;  // default: median for masters, sigma-clip for stacks
    double kappa = reduction::kDefaultKappa;
    std::optional<std::string> bias, dark, flat;
    int flatSmoothing = reduction::kDefaultFlatSmoothing;
    reduction::DarkScaleChoice darkScale;
    reduction::AlignAxes align = reduction::AlignAxes::Y;
    std::string output;     // -o (master, stack)
    std::string outFolder;  // --out (calibrate)
    unsigned jobs = 0;      // 0: the usable processors
    bool geometry = true;   // false: --no-geometry
    GeometryLookup geometryFor;  // empty: no geometry applied
    reduction::ZvqInMemoryConversion convertInMemory;  // empty: through the converter's file
    std::vector<std::string> files;

    reduction::CombineMethod combineMethod() const {
        return method.value_or(step == ReduceStep::Stack ? reduction::CombineMethod::SigmaClip
                                                         : reduction::CombineMethod::Median);
    }
};

struct ReduceCommand {
    CommandKind kind = CommandKind::UsageError;
    ReduceOptions options;
    std::string problem;  // for UsageError: what is wrong, one line
};

// args: the arguments after the program name; the step comes first ("master" with its
// kind), then options as "--name VALUE" or "--name=VALUE" and the files in any order.
ReduceCommand parseReduceCommand(std::span<const std::string> args);

inline constexpr const char* kReduceProgram = "quorvix-reduce";
inline constexpr const char* kReduceUsage =
    "Usage: quorvix-reduce master bias|dark|flat [OPTIONS] -o OUT.fits FILES...\n"
    "       quorvix-reduce calibrate [OPTIONS] --out DIR FILES...\n"
    "       quorvix-reduce stack [OPTIONS] -o OUT.fits FILES...  (--help for details)";

}  // namespace quorvix
