// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The analysis settings file on arbitrary bytes, read for an integer and for a float
// image, followed by what the Open command does with it (ApplyRoiChange, the display
// bitmap) and by every analysis. A refused file shows the read message and changes
// nothing but the threshold texts read; an accepted one leaves regions that keep every
// analysis inside the image and usable numbers for the thresholds that are on. Saved
// again and read back for the same image it gives the same state.
#include <cstdint>
#include <functional>
#include <string>

#include "AnalysisPass.h"
#include "AnalysisSettingsFile.h"
#include "BuildDisplay.h"
#include "FuzzCheck.h"
#include "SettingsMessages.h"
#include "PrivateFolder.h"
#include "ReusedSession.h"
#include "RoiBoundsCheck.h"
#include "RoiChange.h"
#include "Session.h"
#include "SettingsLineFormat.h"
#include "SettingsNumbers.h"
#include "TestImages.h"

namespace {

using namespace quorvix;

using LoadImage = std::function<void(Session&)>;

Session& makeSession(fuzzing::ReusedSession& slot, RecordingErrorSink& sink, const LoadImage& load) {
    Session& session = slot.fresh(sink);
    session.tempFolder = fuzzing::privateFolder();
    load(session);
    return session;
}

bool sameRect(const RoiRect& a, const RoiRect& b) {
    return a.on == b.on && a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
}

bool sameRegions(const RoiState& a, const RoiState& b) {
    return sameRect(a.roi1, b.roi1) && sameRect(a.roi2, b.roi2) && a.subtract == b.subtract &&
           a.projectionMean == b.projectionMean;
}

bool sameThresholdValues(const ImageStore& image, const DataThresholds& a, const DataThresholds& b) {
    if (image.isFloat) return a.lowerFloat == b.lowerFloat && a.upperFloat == b.upperFloat;
    return a.lowerInt == b.lowerInt && a.upperInt == b.upperInt;
}

void readAndApply(const std::string& path, const LoadImage& load) {
    RecordingErrorSink sink;
    static fuzzing::ReusedSession slot, slotAgain;
    Session& session = makeSession(slot, sink, load);
    const ImageStore& image = session.image;
    const DataThresholds& d = session.analysis.dataThresholds;
    const RoiState roiBefore = session.roi;
    const DataThresholds before = d;

    if (!readAnalysisSettings(session, path)) {
        FUZZ_CHECK(sink.messages == std::vector<std::string>{std::string(settings_messages::kReadAnalysisSettings)});
        FUZZ_CHECK(sameRegions(session.roi, roiBefore));
        FUZZ_CHECK(!session.analysis.intensityInverted);
        FUZZ_CHECK(d.lowerOn == before.lowerOn && d.upperOn == before.upperOn);
        FUZZ_CHECK(sameThresholdValues(image, d, before));
        return;
    }
    FUZZ_CHECK(sink.messages.empty());
    FUZZ_CHECK(roiStateIsValid(session.roi, image.width, image.height));
    for (bool lower : {true, false}) {
        const bool on = lower ? d.lowerOn : d.upperOn;
        const std::int32_t intValue = lower ? d.lowerInt : d.upperInt;
        const float floatValue = lower ? d.lowerFloat : d.upperFloat;
        if (on) {
            const auto value = thresholdFromText(lower ? d.lowerText : d.upperText, image);
            FUZZ_CHECK(value.has_value());
            FUZZ_CHECK(image.isFloat ? value->floatValue == floatValue : value->intValue == intValue);
        } else if (image.isFloat) {
            FUZZ_CHECK(floatValue == (lower ? image.floatMin : image.floatMax));
        } else {
            FUZZ_CHECK(intValue == (lower ? image.intMin : image.intMax));
        }
    }

    // The rest of the Open command, then the analysis windows.
    applyRoiChange(session);
    FUZZ_CHECK(buildDisplayBuffer(session));
    fuzzing::runAnalyses(session);
    const RoiRect& r1 = session.roi.roi1;
    FUZZ_CHECK(session.roiImage.width == r1.maxX - r1.minX + 1);
    FUZZ_CHECK(session.roiImage.height == r1.maxY - r1.minY + 1);
    FUZZ_CHECK(sink.messages.empty());

    // Saved and read back.
    const std::string copy = fuzzing::privatePath("Analysis-copy.txt");
    const bool writable = settingsFieldReadsBack(d.lowerText) && settingsFieldReadsBack(d.upperText);
    FUZZ_CHECK(writeAnalysisSettings(session, copy) == writable);
    if (!writable) {
        FUZZ_CHECK(sink.messages ==
                   std::vector<std::string>{std::string(settings_messages::kWriteAnalysisSettings)});
        return;
    }
    RecordingErrorSink sinkAgain;
    Session& again = makeSession(slotAgain, sinkAgain, load);
    FUZZ_CHECK(readAnalysisSettings(again, copy));
    const DataThresholds& e = again.analysis.dataThresholds;
    FUZZ_CHECK(sameRegions(again.roi, session.roi));
    FUZZ_CHECK(again.analysis.intensityInverted == session.analysis.intensityInverted);
    FUZZ_CHECK(e.lowerOn == d.lowerOn && e.upperOn == d.upperOn);
    FUZZ_CHECK(e.lowerText == d.lowerText && e.upperText == d.upperText);
    FUZZ_CHECK(sameThresholdValues(image, e, d));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::writePrivateFile("Analysis.txt", data, size);
    readAndApply(path, [](Session& s) {
        testing::loadIntImage(s, 6, 5, [](int x, int y) { return (x - 3) * (y + 100000); }, 32);
    });
    readAndApply(path, [](Session& s) {
        testing::loadFloatImage(s, 6, 5, [](int x, int y) { return static_cast<float>(x * y) * 0.25f - 2.0f; });
    });
    return 0;
}
