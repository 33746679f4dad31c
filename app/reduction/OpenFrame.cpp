// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "OpenFrame.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string_view>

#include "AtomicFile.h"
#include "FitsFrame.h"
#include "ImagePath.h"
#include "NumberFormat.h"
#include "OpenImage.h"
#include "ReadCalibration.h"
#include "ZvqImageReader.h"
#include "ZvqSource.h"

namespace quorvix::reduction {

// Turns an input image into float frames by way of its ZVQ words, and applies masters to it.
// openFrame is the common path: convert, check the header, read the rows; loadMasters,
// openCalibratedImage and ProgramMasters::choose go through it. Facts such as the exposure are
// read from the input's own path, not from the converted data. A ReductionError raised here is
// caught here and shown through the session, so callers see false or an empty optional.
std::optional<double> inputExposure(const std::string& path) {
    if (!isFitsExtension(lowerCaseExtension(path))) return std::nullopt;
    return readFitsExposure(path);
}

std::optional<SaturationKeyword> inputSaturation(const std::string& path) {
    if (!isFitsExtension(lowerCaseExtension(path))) return std::nullopt;
    // The key found goes along with the number, so the session knows which keyword gave the level.
    auto number = readFitsSaturation(path);
    if (!number) return std::nullopt;
    return SaturationKeyword{number->value, std::move(number->key)};
}

bool inputGeometryCorrected(const std::string& path) {
    if (!isFitsExtension(lowerCaseExtension(path))) return false;
    static constexpr const char* kKeys[] = {kGeometryCorrectedKey};
    const auto number = readFitsNumber(path, kKeys);
    // A missing key and a key of 0 give the same answer, false.
    return number && number->value != 0;
}

bool openInputImage(Session& session, const std::string& path, bool (*open)(Session&, const std::string&)) {
    if (!open(session, path)) return false;
    // Set once the open has succeeded; for an image that is not FITS this stores an empty level,
    // so none is left from an earlier image.
    session.saturation.keyword = inputSaturation(path);
    return true;
}

std::optional<Frame> openFrame(Session& session, const std::string& path, const std::string& zvqPath,
                               const ZvqInMemoryConversion& convert) {
    PixelVector<std::int32_t> words;
    zvq::HeaderParse parse;
    // An empty std::function tests false, which selects the route through the file; zvqPath is
    // used on that route alone.
    const bool converted = convert ? convert(session, path, words, parse)
                                   : convertImageToZvqThroughFile(session, path, zvqPath, words, parse);
    if (!converted) return std::nullopt;
    try {
        if (conv::checkZvqHeader(parse) != 0) throw ReductionError("cannot read " + path);
        ZvqMemorySource source(parse.header, words, path, inputExposure(path));
        return readWholeFrame(source);
    } catch (const ReductionError& e) {
        session.showError(e.what());
    }
    // Reached after the catch above; the success path has returned the frame already.
    return std::nullopt;
}

bool convertImageToZvqThroughFile(Session& session, const std::string& path, const std::string& zvqPath,
                                  PixelVector<std::int32_t>& words, zvq::HeaderParse& parse) {
    if (!convertImageToZvq(session, path, zvqPath)) return false;
    std::FILE* file = openRegularFileForReading(zvqPath);
    // Stays false when the file cannot be opened, is shorter than a header or gives too few bytes,
    // so the three cases share one message below.
    bool read = false;
    if (file != nullptr) {
        parse = zvq::readHeader(file);
        struct stat st {};
        // The size is compared before the subtraction, which is unsigned and would wrap for a file
        // shorter than the header.
        if (::fstat(::fileno(file), &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= zvq::kHeaderBytes) {
            // The division drops a trailing part of a word: 10 bytes after the header give 2
            // words, and 8 bytes are read.
            const auto count = static_cast<std::size_t>((static_cast<std::uint64_t>(st.st_size) - zvq::kHeaderBytes) / 4);
            resizeForOverwrite(words, count);
            read = readExactlyAt(::fileno(file), words.data(), count * 4, static_cast<long long>(zvq::kHeaderBytes));
        }
        std::fclose(file);
    }
    ::unlink(zvqPath.c_str());
    if (!read) session.showError("cannot read " + path);
    return read;
}

std::string LoadedMasters::appliedText() const { return appliedMastersText(masters); }

std::string appliedMastersText(const Masters& masters) {
    std::string text;
    // Puts the plus sign before a name when text already holds one, so bias and flat without a
    // dark give "bias+flat".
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

bool loadMasters(Session& session, const MasterFiles& files, const std::string& zvqPath, LoadedMasters& loaded,
                 const ZvqInMemoryConversion& convert) {
    // Opens one master and fills its frame, pointer, name and history line. A master not asked for
    // counts as success and leaves its pointer as it was.
    const auto load = [&](const std::optional<std::string>& path, std::optional<Frame>& frame, const Frame*& master,
                          std::string& name, const char* what) {
        if (!path) return true;
        frame = openFrame(session, *path, zvqPath, convert);
        if (!frame) {
            session.showError(std::string("cannot open the master ") + what + " " + *path);
            return false;
        }
        // Taken after the frame has reached its place inside loaded; a pointer to a local frame
        // would dangle on return.
        master = &*frame;
        name = *path;
        std::string line = std::string("master ") + what + " " + *path;
        if (std::string(what) == "dark")
            line += " (exposure " + (frame->exposure ? generalNumberText(*frame->exposure) + " s" : std::string("unknown")) + ")";
        loaded.history.push_back(line);
        return true;
    };
    Masters& m = loaded.masters;
    // The && chain stops at the first master that fails and fixes the order of the history lines:
    // bias, dark, flat.
    return load(files.bias, loaded.bias, m.bias, m.biasName, "bias") &&
           load(files.dark, loaded.dark, m.dark, m.darkName, "dark") &&
           load(files.flat, loaded.flat, m.flat, m.flatName, "flat");
}

bool openCalibratedImage(Session& session, const std::string& path, const Masters& masters,
                         const std::vector<std::string>& history, const DarkScaleChoice& darkScale,
                         const std::function<std::string(std::string_view)>& refusal,
                         const ZvqInMemoryConversion& convert, bool (*open)(Session&, const std::string&)) {
    auto frame = openFrame(session, path, session.tempFolder + "/Raw.zvq", convert);
    if (!frame) return false;
    const std::string reduced = session.tempFolder + "/Reduced.fits";
    try {
        // Changes the pixels in place, so the frame written next is already the calibrated one.
        calibrateFrame(*frame, masters, darkScale);
        AtomicFile file = writeFitsFrame(reduced, *frame, history);
        // The file has to be committed before the open below, which looks for it under its final
        // name.
        if (!file.commitWritten()) throw ReductionError("cannot write " + reduced);
    } catch (const ReductionError& e) {
        session.showError(refusal(e.what()));
        return false;
    }
    const bool opened = open(session, reduced);
    ::unlink(reduced.c_str());
    if (!opened) return false;
    // open was given the temporary path, so the names are set from the image's own path
    // afterwards; readCalibration depends on them and has to follow.
    session.names = splitImagePath(path);
    session.mastersApplied = appliedMastersText(masters);
    readCalibration(session, calibrationFilePath(session.names));
    return true;
}

const char* masterRoleName(MasterRole role) {
    return role == MasterRole::Bias ? "bias" : role == MasterRole::Dark ? "dark" : "flat";
}

bool ProgramMasters::choose(Session& session, MasterRole role, const std::string& path) {
    // Opened into a local first: the slot is touched once the new master is complete.
    auto frame = openFrame(session, path, session.tempFolder + "/Master.zvq");
    if (!frame) return false;
    Slot& s = slot(role);
    s.file = path;
    s.frame = std::move(frame);
    return true;
}

// Empties file and frame together, which keeps the pair both set or both empty. A Masters obtained
// earlier still points at the frame destroyed here.
void ProgramMasters::clear(MasterRole role) { slot(role) = Slot{}; }

std::string ProgramMasters::description(MasterRole role) const {
    const Slot& s = slot(role);
    if (!s.frame) return "None";
    // The file can be dereferenced because choose sets it together with the frame.
    std::string type = lowerCaseExtension(*s.file);
    if (!type.empty() && type.front() == '.') type.erase(0, 1);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return sizeText(s.frame->width, s.frame->height) + " pixels, " + type + ", exposure " +
           (s.frame->exposure ? generalNumberText(*s.frame->exposure) + " s" : std::string("unknown"));
}

Masters ProgramMasters::masters() const {
    Masters m;
    // The comma joins both assignments under the one if, so a name is set exactly when its pointer
    // is.
    if (bias_.frame) m.bias = &*bias_.frame, m.biasName = *bias_.file;
    if (dark_.frame) m.dark = &*dark_.frame, m.darkName = *dark_.file;
    if (flat_.frame) m.flat = &*flat_.frame, m.flatName = *flat_.file;
    return m;
}

std::vector<std::string> ProgramMasters::history() const {
    std::vector<std::string> lines;
    // The lines have the order and wording of those loadMasters writes, so a result reads alike by
    // either route.
    for (const MasterRole role : {MasterRole::Bias, MasterRole::Dark, MasterRole::Flat}) {
        const Slot& s = slot(role);
        if (!s.frame) continue;
        std::string line = std::string("master ") + masterRoleName(role) + " " + *s.file;
        if (role == MasterRole::Dark)
            line += " (exposure " + (s.frame->exposure ? generalNumberText(*s.frame->exposure) + " s" : std::string("unknown")) + ")";
        lines.push_back(line);
    }
    return lines;
}

}  // namespace quorvix::reduction
