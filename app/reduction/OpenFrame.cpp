#include "OpenFrame.h"

#include <unistd.h>

#include <string_view>

#include "FitsFrame.h"
#include "ImagePath.h"
#include "NumberFormat.h"
#include "OpenImage.h"
#include "ZvqSource.h"

namespace quorvix::reduction {

std::optional<double> inputExposure(const std::string& path) {
    if (!isFitsExtension(lowerCaseExtension(path))) return std::nullopt;
    return readFitsExposure(path);
}

std::optional<Frame> openFrame(Session& session, const std::string& path, const std::string& zvqPath) {
    if (!convertImageToZvq(session, path, zvqPath)) return std::nullopt;
    std::optional<Frame> frame;
    try {
        ZvqSource source(zvqPath, path, inputExposure(path));
        frame = readWholeFrame(source);
    } catch (const ReductionError& e) {
        session.showError(e.what());
    }
    ::unlink(zvqPath.c_str());
    return frame;
}

std::string LoadedMasters::appliedText() const {
    std::string text;
    const auto add = [&text](const Frame* frame, std::string_view name) {
        if (!frame) return;
        if (!text.empty()) text += '+';
        text += name;
    };
    add(masters.bias, "bias");
    add(masters.dark, "dark");
    add(masters.flat, "flat");
    return text;
}

bool loadMasters(Session& session, const MasterFiles& files, const std::string& zvqPath, LoadedMasters& loaded) {
    const auto load = [&](const std::optional<std::string>& path, std::optional<Frame>& frame, const Frame*& master,
                          std::string& name, const char* what) {
        if (!path) return true;
        frame = openFrame(session, *path, zvqPath);
        if (!frame) {
            session.showError(std::string("cannot open the master ") + what + " " + *path);
            return false;
        }
        master = &*frame;
        name = *path;
        std::string line = std::string("master ") + what + " " + *path;
        if (std::string(what) == "dark")
            line += " (exposure " + (frame->exposure ? generalNumberText(*frame->exposure) + " s" : std::string("unknown")) + ")";
        loaded.history.push_back(line);
        return true;
    };
    Masters& m = loaded.masters;
    return load(files.bias, loaded.bias, m.bias, m.biasName, "bias") &&
           load(files.dark, loaded.dark, m.dark, m.darkName, "dark") &&
           load(files.flat, loaded.flat, m.flat, m.flatName, "flat");
}

}  // namespace quorvix::reduction
