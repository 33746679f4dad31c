// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The InitialValues file on arbitrary bytes. A refused file shows the read message and
// keeps the presets for everything not yet read; an accepted one holds per-cent values
// 0 ... 100 for the thresholds that are on. Written again and read back in a fresh
// session it gives the same initial values and display thresholds, unless a text
// cannot be written as one record, which the writer refuses with its message.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "InitialValuesFile.h"
#include "SettingsMessages.h"
#include "PrivateFolder.h"
#include "ReusedSession.h"
#include "Session.h"
#include "SettingsLineFormat.h"

namespace {

using namespace quorvix;

bool sameState(const Session& a, const Session& b) {
    const InitialValues& x = a.initialValues;
    const InitialValues& y = b.initialValues;
    const DisplayThresholds& s = a.display.thresholds;
    const DisplayThresholds& t = b.display.thresholds;
    return x.lowerOn == y.lowerOn && x.lowerText == y.lowerText && x.lowerPerCent == y.lowerPerCent &&
           x.upperOn == y.upperOn && x.upperText == y.upperText && x.upperPerCent == y.upperPerCent &&
           s.lowerOn == t.lowerOn && s.lowerPerCentText == t.lowerPerCentText && s.lowerPerCent == t.lowerPerCent &&
           s.upperOn == t.upperOn && s.upperPerCentText == t.upperPerCentText && s.upperPerCent == t.upperPerCent;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RecordingErrorSink sink;
    static fuzzing::ReusedSession slot, slotAgain;
    Session& session = slot.fresh(sink);
    const std::string path = fuzzing::writePrivateFile("InitialValues.txt", data, size);
    const bool ok = readInitialValues(session, path);
    const InitialValues& iv = session.initialValues;
    const DisplayThresholds& t = session.display.thresholds;
    // The display thresholds' per-cent side always mirrors the initial values.
    FUZZ_CHECK(t.lowerOn == iv.lowerOn && t.lowerPerCentText == iv.lowerText && t.lowerPerCent == iv.lowerPerCent);
    FUZZ_CHECK(t.upperOn == iv.upperOn && t.upperPerCentText == iv.upperText && t.upperPerCent == iv.upperPerCent);
    if (!ok) {
        FUZZ_CHECK(sink.messages == std::vector<std::string>{std::string(settings_messages::kReadInitialValues)});
        // The flags and numbers are applied only with a whole good file: the presets stay.
        FUZZ_CHECK(iv.lowerOn && iv.upperOn && iv.lowerPerCent == 0.02f && iv.upperPerCent == 0.02f);
        return 0;
    }
    FUZZ_CHECK(sink.messages.empty());
    FUZZ_CHECK(!iv.lowerOn ? iv.lowerPerCent == 0.0f : iv.lowerPerCent >= 0.0f && iv.lowerPerCent <= 100.0f);
    FUZZ_CHECK(!iv.upperOn ? iv.upperPerCent == 0.0f : iv.upperPerCent >= 0.0f && iv.upperPerCent <= 100.0f);

    const std::string copy = fuzzing::privatePath("InitialValues-copy.txt");
    const bool writable = settingsFieldReadsBack(iv.lowerText) && settingsFieldReadsBack(iv.upperText);
    FUZZ_CHECK(writeInitialValues(session, copy) == writable);
    if (!writable) {
        FUZZ_CHECK(sink.messages == std::vector<std::string>{std::string(settings_messages::kWriteInitialValues)});
        return 0;
    }
    RecordingErrorSink sinkAgain;
    Session& again = slotAgain.fresh(sinkAgain);
    FUZZ_CHECK(readInitialValues(again, copy));
    FUZZ_CHECK(sameState(session, again));
    return 0;
}
