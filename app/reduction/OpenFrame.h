// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Frames for the reduction from any image the program opens: the same converter as
// File > Open, then the converted file read as floats.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Calibrate.h"
#include "Frame.h"
#include "OpenImage.h"
#include "state/PixelVector.h"
#include "Session.h"
#include "ZvqHeader.h"

namespace quorvix::reduction {

// A FITS input's EXPTIME, else EXPOSURE; nothing for other formats.
std::optional<double> inputExposure(const std::string& path);

// A FITS input's SATURATE, else DATAMAX; nothing for other formats.
std::optional<SaturationKeyword> inputSaturation(const std::string& path);

// True when a FITS input says the instrument geometry has been applied to it
// (kGeometryCorrectedKey not 0); false for other formats.
bool inputGeometryCorrected(const std::string& path);

// Opens the image as it is (openImage) and takes the saturation level its header gives.
// The program, quorvix-batch and quorvix-calibrate open through here. An image
// calibrated by masters (openCalibratedImage) has no such level: its values are no
// longer the camera's.
// open: openImage, or another route to the same image (the batch's in-process open).
bool openInputImage(Session& session, const std::string& path,
                    bool (*open)(Session&, const std::string&) = &openImage);

// How an input becomes the bytes of its ZVQ file in memory (the header parsed, the pixel
// block as little-endian words; words is reused from frame to frame): a tool's main
// gives the converters' libraries in its own process (convertImageToZvqInMemory); empty,
// the converter is started as the program starts it and its file read back
// (convertImageToZvqThroughFile). False after the message has been shown through the
// session.
using ZvqInMemoryConversion = std::function<bool(Session& session, const std::string& path,
                                                 PixelVector<std::int32_t>& words, zvq::HeaderParse& parse)>;

// The image at path converted (by convert, else into zvqPath, which is removed), read
// whole, with its exposure. Nothing when it cannot be opened (the converter's message
// has been shown through the session) or read (shown too).
std::optional<Frame> openFrame(Session& session, const std::string& path, const std::string& zvqPath,
                               const ZvqInMemoryConversion& convert = {});

// The ZVQ file the image's converter writes at zvqPath, read back whole into memory and
// removed: parse holds its header as parsed, words its pixel block (little-endian words,
// whole words only). False after the message has been shown.
bool convertImageToZvqThroughFile(Session& session, const std::string& path, const std::string& zvqPath,
                                  PixelVector<std::int32_t>& words, zvq::HeaderParse& parse);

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
// False when one cannot be opened (its message shown). convert as for openFrame.
bool loadMasters(Session& session, const MasterFiles& files, const std::string& zvqPath, LoadedMasters& loaded,
                 const ZvqInMemoryConversion& convert = {});

// "bias+dark+flat": the masters given, for a summary or the Information window.
std::string appliedMastersText(const Masters& masters);

// The image at path calibrated by the masters (its dark scaled by the choice), written
// as FITS into the session's temporary folder and opened from there as any image is;
// the names (where outputs go, the SpecCal.txt read) stay the image's own and
// session.mastersApplied says which masters were applied. A refusal of the masters (a
// size that differs) is shown as refusal(reason). False on any failure, its message shown.
// convert and open: the routes of the image and of the calibrated file (the converters'
// libraries in the process for a tool that links them; by default the converters).
bool openCalibratedImage(Session& session, const std::string& path, const Masters& masters,
                         const std::vector<std::string>& history, const DarkScaleChoice& darkScale,
                         const std::function<std::string(std::string_view)>& refusal,
                         const ZvqInMemoryConversion& convert = {},
                         bool (*open)(Session&, const std::string&) = &openImage);

enum class MasterRole { Bias, Dark, Flat };
const char* masterRoleName(MasterRole role);  // "bias", "dark", "flat"

// The masters chosen in the program, held in memory while chosen, and whether every
// image opened is calibrated by them.
class ProgramMasters {
public:
    // Opens the file as the master of that role (replacing the one before). False when
    // it cannot be opened (its message shown); the previous master then stays.
    bool choose(Session& session, MasterRole role, const std::string& path);
    void clear(MasterRole role);
    const std::optional<std::string>& file(MasterRole role) const { return slot(role).file; }
    // "W x H pixels, FITS, exposure 30 s" (or "exposure unknown"); "None" without one.
    std::string description(MasterRole role) const;

    bool applyWhenOpening = false;
    DarkScaleChoice darkScale;
    // Whether an image opened now is calibrated: switched on and a master chosen.
    bool applying() const { return applyWhenOpening && any(); }
    bool any() const { return bias_.frame || dark_.frame || flat_.frame; }
    // The chosen masters; points into this object.
    Masters masters() const;
    MasterFiles files() const { return {bias_.file, dark_.file, flat_.file}; }
    // A HISTORY line naming each master.
    std::vector<std::string> history() const;

private:
    struct Slot {
        std::optional<std::string> file;
        std::optional<Frame> frame;
    };
    Slot& slot(MasterRole role) { return role == MasterRole::Bias ? bias_ : role == MasterRole::Dark ? dark_ : flat_; }
    const Slot& slot(MasterRole role) const {
        return role == MasterRole::Bias ? bias_ : role == MasterRole::Dark ? dark_ : flat_;
    }
    Slot bias_, dark_, flat_;
};

}  // namespace quorvix::reduction
