// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ReduceOptions.h"

#include <cmath>
#include <string_view>

#include "NumberFormat.h"

namespace quorvix {
namespace {

// Turns the argument list into a ReduceCommand: options to run with, a help or version request, or
// one line saying what is wrong. parseReduceCommand settles the step first, because stepTakes
// judges each option by the step and kind already stored. walkCommandLine then passes files and
// option values back, and storeValue checks and stores each value. Missing files or outputs are
// looked for last, once the whole line has been read.
ReduceCommand usageError(std::string problem) {
    ReduceCommand command;
    command.problem = std::move(problem);
    return command;
}

// The options each step takes.
bool stepTakes(const ReduceOptions& o, std::string_view name) {
    // Needs o.step, and for a master o.master, to be set before the call.
    const bool common = name == "--jobs";
    switch (o.step) {
        case ReduceStep::Master:
            // Each kind takes the masters that come before it: a bias takes none, a dark takes
            // --bias, a flat takes --bias and --dark. So --dark is refused for "master dark".
            return common || name == "--method" || name == "--kappa" || name == "-o" ||
                   (name == "--bias" && o.master != MasterKind::Bias) || (name == "--dark" && o.master == MasterKind::Flat) ||
                   (name == "--flat-smooth" && o.master == MasterKind::Flat);
        case ReduceStep::Calibrate:
            return common || name == "--bias" || name == "--dark" || name == "--flat" || name == "--dark-scale" ||
                   name == "--out" || name == "--no-geometry";
        case ReduceStep::Stack:
            return common || name == "--align" || name == "--method" || name == "--kappa" || name == "--bias" ||
                   name == "--dark" || name == "--flat" || name == "--dark-scale" || name == "-o" ||
                   name == "--no-geometry";
    }
    return false;
}

std::optional<std::string> storeValue(ReduceOptions& o, std::string_view name, const std::string& value) {
    namespace r = reduction;
    // Gives back the message for a bad value, or nothing once it is stored. It does not check that
    // the step takes the option; stepTakes has to have done so.
    if (name == "--method") {
        o.method = r::combineMethodNamed(value);
        if (!o.method) return "--method takes mean, median or sigma-clip";
    } else if (name == "--kappa") {
        const auto kappa = parseNumber(value);
        // Written as !(x > 0) rather than x <= 0 so that a NaN is refused too.
        if (!kappa || !(*kappa > 0) || *kappa > 100) return "--kappa takes a number above 0 (at most 100)";
        o.kappa = *kappa;
    } else if (name == "--bias") {
        o.bias = value;
    } else if (name == "--dark") {
        o.dark = value;
    } else if (name == "--flat") {
        o.flat = value;
    } else if (name == "--flat-smooth") {
        const auto width = parseNumber(value);
        // The range is tested before the cast to int, which keeps the cast defined. 15 passes;
        // 15.5 fails the trunc test and 16 the odd test.
        if (!width || *width < 1 || *width > 9999 || *width != std::trunc(*width) ||
            static_cast<int>(*width) % 2 == 0)
            return "--flat-smooth takes an odd whole number of columns from 1 to 9999";
        o.flatSmoothing = static_cast<int>(*width);
    } else if (name == "--dark-scale") {
        const auto choice = r::parseDarkScale(value);
        if (!choice) return std::string(r::kBadDarkScale);
        o.darkScale = *choice;
    } else if (name == "--align") {
        if (value == "y")
            o.align = r::AlignAxes::Y;
        else if (value == "xy")
            o.align = r::AlignAxes::XY;
        else if (value == "none")
            o.align = r::AlignAxes::None;
        else
            return "--align takes y, xy or none";
    } else if (name == "-o") {
        o.output = value;
    } else if (name == "--out") {
        o.outFolder = value;
    } else if (name == "--no-geometry") {
        // This option has no value; its presence alone switches the geometry off.
        o.geometry = false;
    } else if (name == "--jobs") {
        const auto jobs = parseJobCount(value);
        if (!jobs) return std::string(kBadJobCount);
        o.jobs = *jobs;
    }
    return std::nullopt;
}

}  // namespace

ReduceCommand parseReduceCommand(std::span<const std::string> args) {
    // Looked for before anything else, so a help or version request is answered even when the rest
    // of the line is wrong.
    if (const InfoRequest info = findInfoRequest(args); info != InfoRequest::None)
        return ReduceCommand{info == InfoRequest::Help ? CommandKind::Help : CommandKind::Version, {}, {}};
    ReduceCommand command;
    command.kind = CommandKind::Run;
    ReduceOptions& o = command.options;
    // Has to come before args[0] is read below.
    if (args.empty()) return usageError("no step given (master, calibrate or stack)");
    // Counts the leading words that are not options or files: 1 for calibrate and stack, 2 for
    // "master dark".
    std::size_t used = 1;
    if (args[0] == "master") {
        o.step = ReduceStep::Master;
        if (args.size() < 2) return usageError("master needs its kind: bias, dark or flat");
        if (args[1] == "bias")
            o.master = MasterKind::Bias;
        else if (args[1] == "dark")
            o.master = MasterKind::Dark;
        else if (args[1] == "flat")
            o.master = MasterKind::Flat;
        else
            return usageError("unknown master \"" + args[1] + "\" (bias, dark or flat)");
        used = 2;
    } else if (args[0] == "calibrate") {
        o.step = ReduceStep::Calibrate;
    } else if (args[0] == "stack") {
        o.step = ReduceStep::Stack;
    } else {
        return usageError("unknown step \"" + args[0] + "\" (master, calibrate or stack)");
    }
    // The first rule names the options that take a value, the second the one that stands alone.
    // Both hold o by reference and see the step stored above.
    const auto problem = walkCommandLine(
        args.subspan(used), OptionRules{[&o](std::string_view name) { return name != "--no-geometry" && stepTakes(o, name); },
                                       [&o](std::string_view name) { return name == "--no-geometry" && stepTakes(o, name); }},
        [&](const std::string& file) { o.files.push_back(file); },
        [&](const std::string& name, const std::string& value) { return storeValue(o, name, value); });
    if (problem) return usageError(*problem);
    if (o.files.empty()) return usageError("no input files given");
    // calibrate writes one file per input and so needs a folder; the other two steps write a
    // single file.
    if (o.step == ReduceStep::Calibrate) {
        if (o.outFolder.empty()) return usageError("calibrate needs --out DIR");
    } else if (o.output.empty()) {
        return usageError(std::string(o.step == ReduceStep::Master ? "master" : "stack") + " needs -o OUT.fits");
    }
    return command;
}

}  // namespace quorvix
