// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The engine half of rebuilding the main view's picture: grey levels into the display
// buffer, the inversion when in effect, and the display bitmap file. Loading the file
// into the view is the window's part.
#include "Session.h"

namespace quorvix {

// Exactly one of "In&vert Display" and "&Invert (Maximum - Intensity)" is on.
inline bool displayInversionInEffect(const Session& session) {
    return session.display.displayInverted != session.analysis.intensityInverted;
}

// Sizes the display buffer to 4 bytes per image pixel (the storage is kept between
// images; bytes added are zero).
void prepareDisplayBuffer(Session& session);

// Fills the display buffer from the image store and the effective display thresholds.
void mapToGrey(Session& session);

// Inverts every grey level of the display buffer.
void invertGrey(Session& session);

// The display buffer as mapToGrey followed, when the inversion is in effect, by
// invertGrey leaves it, made in one pass.
void fillDisplayBuffer(Session& session);

// fillDisplayBuffer, the saturated pixels marked (markSaturatedInDisplay), then
// writeDisplayBitmap. Returns whether the bitmap file was
// written.
bool buildDisplayBuffer(Session& session);

}  // namespace quorvix
