// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The main program's side of opening an image, from the temporary ZVQ file on: the
// file is read into the image store and deleted, then the Open command's reset, the
// initial values, the display thresholds and the display bitmap follow, and every
// analysis window's computation runs on the result. A refused file shows the open's
// messages, leaves the previous image untouched and is deleted all the same.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "AnalysisPass.h"
#include "FuzzCheck.h"
#include "CoreMessages.h"
#include "OpenImage.h"
#include "PrivateFolder.h"
#include "ReusedSession.h"
#include "Session.h"
#include "SessionCommands.h"
#include "ZvqHeader.h"

namespace {

using namespace quorvix;

bool isOpenMessage(const std::string& text) {
    for (std::string_view known : {msg::kReadInputFile, msg::kImageTooLarge, msg::kOpenTempZvq, msg::kReadTempZvq,
                                   msg::kCloseTempZvq, msg::kDeleteTempZvq})
        if (text == known) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RecordingErrorSink sink;
    static fuzzing::ReusedSession slot;
    Session& session = slot.fresh(sink);
    session.tempFolder = fuzzing::privateFolder();
    session.appDataFolder = fuzzing::privateFolder();
    // A previous image that a refused file must leave as it was.
    ImageStore& image = session.image;
    image.width = 2;
    image.height = 1;
    image.intPixels = {7, 9};
    image.intMin = 7;
    image.intMax = 9;

    const std::string path = fuzzing::writePrivateFile("Tmp.zvq", data, size);
    const bool ok = loadZvqFile(session, path);
    // Read or refused, the temporary file is gone.
    FUZZ_CHECK(::access(path.c_str(), F_OK) != 0);
    if (!ok) {
        FUZZ_CHECK(!sink.messages.empty() && sink.messages.size() <= 2);
        FUZZ_CHECK(std::all_of(sink.messages.begin(), sink.messages.end(), isOpenMessage));
        FUZZ_CHECK(image.width == 2 && image.height == 1 && image.intPixels == (std::vector<std::int32_t>{7, 9}));
        FUZZ_CHECK(image.intMin == 7 && image.intMax == 9 && !image.isFloat);
        return 0;
    }
    FUZZ_CHECK(sink.messages.empty());
    FUZZ_CHECK(image.width >= 1 && image.width <= kMaxImageWidth);
    FUZZ_CHECK(image.height >= 1 && image.height <= kMaxImageHeight);
    FUZZ_CHECK((image.isFloat ? image.floatPixels.size() : image.intPixels.size()) == image.pixelCount());
    FUZZ_CHECK(size >= zvq::kHeaderBytes + 4 * image.pixelCount());

    presetDisplayHeader(session);
    showOpenedImage(session);
    // The only message after a good read: a data type without a name.
    for (const std::string& text : sink.messages) FUZZ_CHECK(text == msg::kUnrecognizedDataType);
    FUZZ_CHECK(session.display.buffer.size() == 4 * image.pixelCount());
    fuzzing::runAnalyses(session);
    return 0;
}
