// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "BuildDisplay.h"

#include <algorithm>

#include "DisplayBitmap.h"
#include "GreyMapping.h"
#include "Saturation.h"

namespace quorvix {

// Turns the open image's pixels into the 4-byte grey pixels of the display buffer and from there
// into the bitmap file. Each mapping sizes the buffer first, then reads the image store and the
// thresholds, all held in the session.
void prepareDisplayBuffer(Session& session) { resizeForOverwrite(session.display.buffer, 4 * session.image.pixelCount()); }

namespace {

void mapImage(Session& session, bool inverted) {
    prepareDisplayBuffer(session);
    const ImageStore& img = session.image;
    const DisplayThresholds& t = session.display.thresholds;
    const std::size_t n = img.pixelCount();
    if (img.isFloat) {
        std::span<const float> pixels(img.floatPixels.data(), std::min(n, img.floatPixels.size()));
        quorvix::mapToGrey(pixels, t.lowerFloat, t.upperFloat, img.floatMax - img.floatMin, session.display.buffer,
                           inverted);
    } else {
        std::span<const std::int32_t> pixels(img.intPixels.data(), std::min(n, img.intPixels.size()));
        // Widened before subtracting, since the difference may not fit 32 bits: 2147483647 -
        // (-2147483648) is 4294967295.
        quorvix::mapToGrey(pixels, t.lowerInt, t.upperInt, std::int64_t{img.intMax} - img.intMin,
                           session.display.buffer, inverted);
    }
}

}  // namespace

void mapToGrey(Session& session) { mapImage(session, false); }

void invertGrey(Session& session) { quorvix::invertGrey(session.display.buffer); }

void fillDisplayBuffer(Session& session) { mapImage(session, displayInversionInEffect(session)); }

bool buildDisplayBuffer(Session& session) {
    fillDisplayBuffer(session);
    // Marking must follow the fill, which rewrites the grey levels and would wipe the marks out.
    markSaturatedInDisplay(session);
    return writeDisplayBitmap(session);
}

}  // namespace quorvix
