#pragma once
// Frames for the reduction from any image the program opens: the same converter as
// File > Open, then the converted file read as floats.
#include <optional>
#include <string>
#include <vector>

#include "Calibrate.h"
#include "Frame.h"
#include "Session.h"

namespace quorvix::reduction {

// A FITS input's EXPTIME, else EXPOSURE; nothing for other formats.
std::optional<double> inputExposure(const std::string& path);

// The image at path converted into zvqPath, read whole, with its exposure; the ZVQ file
// is removed. Nothing when it cannot be opened (the converter's message has been shown
// through the session) or read (shown too).
std::optional<Frame> openFrame(Session& session, const std::string& path, const std::string& zvqPath);

// Master bias, dark and flat given by name (each optional), opened whole.
struct MasterFiles {
    std::optional<std::string> bias, dark, flat;
    bool any() const { return bias || dark || flat; }
};
struct LoadedMasters {
    std::optional<Frame> bias, dark, flat;
    Masters masters;  // points into the frames above: keep the object where it is
    std::vector<std::string> history;  // a line naming each master

    LoadedMasters() = default;
    LoadedMasters(const LoadedMasters&) = delete;
    LoadedMasters& operator=(const LoadedMasters&) = delete;
    // "bias+dark+flat": the masters applied, for a summary.
    std::string appliedText() const;
};
// False when one cannot be opened (its message shown).
bool loadMasters(Session& session, const MasterFiles& files, const std::string& zvqPath, LoadedMasters& loaded);

}  // namespace quorvix::reduction
