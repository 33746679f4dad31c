// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The display settings file on arbitrary bytes, read for an integer and for a float
// image, followed by what the Open command does with it (per-cent texts from the
// thresholds, the display bitmap, the zoom) and by every analysis. A refused file shows
// the read message and changes nothing but the texts read. An accepted one holds usable
// numbers for every threshold that is on; saved again and read back for the same image
// it gives the same state.
#include <cstdint>
#include <functional>
#include <string>

#include "AnalysisPass.h"
#include "BuildDisplay.h"
#include "DisplaySettingsFile.h"
#include "DisplayThresholds.h"
#include "FuzzCheck.h"
#include "SettingsMessages.h"
#include "PrivateFolder.h"
#include "ReusedSession.h"
#include "Session.h"
#include "SettingsLineFormat.h"
#include "SettingsNumbers.h"
#include "TestImages.h"
#include "Zoom.h"

namespace {

using namespace quorvix;

using LoadImage = std::function<void(Session&)>;

Session& makeSession(fuzzing::ReusedSession& slot, RecordingErrorSink& sink, const LoadImage& load) {
    Session& session = slot.fresh(sink);
    session.tempFolder = fuzzing::privateFolder();
    load(session);
    return session;
}

bool sameValue(const ImageStore& image, std::int32_t a, float fa, std::int32_t b, float fb) {
    return image.isFloat ? fa == fb : a == b;
}

void readAndApply(const std::string& path, const LoadImage& load) {
    RecordingErrorSink sink;
    static fuzzing::ReusedSession slot, slotAgain;
    Session& session = makeSession(slot, sink, load);
    const ImageStore& image = session.image;
    DisplayThresholds& t = session.display.thresholds;
    const DisplayThresholds before = t;

    if (!readDisplaySettings(session, path)) {
        FUZZ_CHECK(sink.messages == std::vector<std::string>{std::string(settings_messages::kReadDisplaySettings)});
        FUZZ_CHECK(!session.display.displayInverted);
        FUZZ_CHECK(t.lowerOn == before.lowerOn && t.upperOn == before.upperOn);
        FUZZ_CHECK(t.lowerPerCent == before.lowerPerCent && t.upperPerCent == before.upperPerCent);
        FUZZ_CHECK(t.lowerInt == before.lowerInt && t.lowerFloat == before.lowerFloat);
        FUZZ_CHECK(t.upperInt == before.upperInt && t.upperFloat == before.upperFloat);
        return;
    }
    FUZZ_CHECK(sink.messages.empty());
    for (bool lower : {true, false}) {
        const bool on = lower ? t.lowerOn : t.upperOn;
        const std::string& text = lower ? t.lowerText : t.upperText;
        const std::string& perCentText = lower ? t.lowerPerCentText : t.upperPerCentText;
        const float perCent = lower ? t.lowerPerCent : t.upperPerCent;
        const std::int32_t intValue = lower ? t.lowerInt : t.upperInt;
        const float floatValue = lower ? t.lowerFloat : t.upperFloat;
        if (on) {
            FUZZ_CHECK(perCentFromText(perCentText) == perCent);
            const auto value = thresholdFromText(text, image);
            FUZZ_CHECK(value && sameValue(image, value->intValue, value->floatValue, intValue, floatValue));
        } else {
            FUZZ_CHECK(perCent == 0.0f);
            FUZZ_CHECK(lower ? sameValue(image, intValue, floatValue, image.intMin, image.floatMin)
                             : sameValue(image, intValue, floatValue, image.intMax, image.floatMax));
        }
    }

    // The rest of the Open command.
    absoluteToPerCent(session);
    FUZZ_CHECK(buildDisplayBuffer(session));
    FUZZ_CHECK(session.display.buffer.size() == 4 * image.pixelCount());
    if (const auto zoom = zoomPercent(session.mainZoom.zoomText)) {
        zoomScale(*zoom, session.mainZoom.baseFactor);
        zoomInText(*zoom);
        zoomOutText(*zoom);
    }
    fuzzing::runAnalyses(session);
    FUZZ_CHECK(sink.messages.empty());

    // Saved and read back.
    const std::string copy = fuzzing::privatePath("Display-copy.txt");
    const bool writable = settingsFieldReadsBack(session.mainZoom.zoomText) &&
                          settingsFieldReadsBack(t.lowerPerCentText) && settingsFieldReadsBack(t.lowerText) &&
                          settingsFieldReadsBack(t.upperPerCentText) && settingsFieldReadsBack(t.upperText);
    FUZZ_CHECK(writeDisplaySettings(session, copy) == writable);
    if (!writable) {
        FUZZ_CHECK(sink.messages ==
                   std::vector<std::string>{std::string(settings_messages::kWriteDisplaySettings)});
        return;
    }
    RecordingErrorSink sinkAgain;
    Session& again = makeSession(slotAgain, sinkAgain, load);
    // The per-cent texts written are those the thresholds gave, so they must read back.
    FUZZ_CHECK(readDisplaySettings(again, copy));
    const DisplayThresholds& u = again.display.thresholds;
    FUZZ_CHECK(again.mainZoom.zoomText == session.mainZoom.zoomText);
    FUZZ_CHECK(again.display.displayInverted == session.display.displayInverted);
    FUZZ_CHECK(u.lowerOn == t.lowerOn && u.upperOn == t.upperOn);
    FUZZ_CHECK(u.lowerText == t.lowerText && u.upperText == t.upperText);
    FUZZ_CHECK(u.lowerPerCentText == t.lowerPerCentText && u.upperPerCentText == t.upperPerCentText);
    FUZZ_CHECK(sameValue(image, u.lowerInt, u.lowerFloat, t.lowerInt, t.lowerFloat));
    FUZZ_CHECK(sameValue(image, u.upperInt, u.upperFloat, t.upperInt, t.upperFloat));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::writePrivateFile("Display.txt", data, size);
    readAndApply(path, [](Session& s) {
        testing::loadIntImage(s, 5, 4, [](int x, int y) { return x * y * 1000 - 7000; }, 32);
    });
    readAndApply(path, [](Session& s) {
        testing::loadFloatImage(s, 5, 4, [](int x, int y) { return static_cast<float>(x) * 0.5f - static_cast<float>(y); });
    });
    return 0;
}
