#include "CalibrateOptions.h"

#include <string_view>
#include <vector>

#include "InfoRequest.h"
#include "LineList.h"
#include "NumberFormat.h"
#include "PolynomialFit.h"

namespace quorvix {
namespace {

CalibrateCommand usageError(std::string problem) {
    CalibrateCommand command;
    command.problem = std::move(problem);
    return command;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

std::optional<std::int32_t> wholeNumber(std::string_view text) {
    const auto value = parseNumber(text);
    if (!value || *value != static_cast<double>(static_cast<std::int32_t>(*value))) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

// Stores one option; a problem text when its value is not accepted.
std::optional<std::string> storeValue(CalibrateOptions& o, std::string_view name, const std::string& value) {
    if (name == "--pairs") {
        o.pairsFile = value;
    } else if (name == "--lamp") {
        if (!isLampName(value))
            return "unknown lamp \"" + value + "\" (neon, argon, mercury, krypton, xenon, helium, hydrogen)";
        o.lamp = value;
    } else if (name == "--range") {
        const auto parts = split(value, ':');
        const auto first = parts.size() == 2 ? parseNumber(parts[0]) : std::nullopt;
        const auto last = parts.size() == 2 ? parseNumber(parts[1]) : std::nullopt;
        if (!first || !last || *first == *last || !(*first > 0) || !(*last > 0))
            return "--range needs two different wavelengths W1:W2 in nm";
        o.rangeFirst = *first;
        o.rangeLast = *last;
    } else if (name == "--degree") {
        const auto degree = wholeNumber(value);
        if (!degree || *degree < kMinDegree || *degree > kMaxDegree) return "--degree must be 1, 2, 3 or 4";
        o.degree = *degree;
    } else if (name == "--roi") {
        const auto parts = split(value, ',');
        std::array<std::int32_t, 4> roi{};
        bool good = parts.size() == 4;
        for (std::size_t i = 0; good && i < 4; ++i) {
            const auto v = wholeNumber(parts[i]);
            good = v.has_value() && *v >= 1;
            if (good) roi[i] = *v;
        }
        if (!good || roi[0] > roi[2] || roi[1] > roi[3])
            return "--roi needs X1,Y1,X2,Y2: whole numbers from 1, X1 <= X2 and Y1 <= Y2";
        o.roi = roi;
    } else if (name == "--out") {
        o.outFolder = value;
    }
    return std::nullopt;
}

bool takesValue(std::string_view name) {
    return name == "--pairs" || name == "--lamp" || name == "--range" || name == "--degree" || name == "--roi" ||
           name == "--out";
}

}  // namespace

CalibrateCommand parseCalibrateCommand(std::span<const std::string> args) {
    if (const InfoRequest info = findInfoRequest(args); info != InfoRequest::None)
        return CalibrateCommand{info == InfoRequest::Help ? CalibrateCommandKind::Help : CalibrateCommandKind::Version,
                                {},
                                {}};
    CalibrateCommand command;
    command.kind = CalibrateCommandKind::Run;
    CalibrateOptions& o = command.options;
    std::vector<std::string> images;
    bool rangeGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg.front() != '-' || arg == "-") {
            images.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        if (!takesValue(name)) return usageError("unknown option " + name);
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return usageError(name + " needs a value");
        }
        if (auto problem = storeValue(o, name, value)) return usageError(*problem);
        if (name == "--range") rangeGiven = true;
    }
    if (images.size() != 1) return usageError(images.empty() ? "no lamp image given" : "give one lamp image");
    o.lampImage = images.front();
    if (o.pairsFile.has_value() == o.lamp.has_value()) return usageError("give either --pairs or --lamp");
    if (o.lamp && !rangeGiven) return usageError("--lamp needs --range W1:W2");
    if (o.pairsFile && rangeGiven) return usageError("--range goes with --lamp, not with --pairs");
    return command;
}

}  // namespace quorvix
