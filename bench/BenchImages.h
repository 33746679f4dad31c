// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The images every benchmark runs on: one 6144 x 4096 integer image and one float
// image of the same size, each in its own session, made once per run.
#include <cstddef>
#include <string>

#include "Session.h"

namespace quorvix::bench {

inline constexpr int kWidth = 6144;
inline constexpr int kHeight = 4096;
inline constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;
inline constexpr std::size_t kPixelBytes = 4 * kPixels;  // 100,663,296: one pass over either image

// Sessions whose image is the big integer or float image: per-cent display thresholds
// of 0.02 on both ends are in force, the display buffer is sized, and the temp folder
// is a private folder removed at exit. A benchmark may change the session's derived
// state (thresholds, buffers, ROI) but not its image.
Session& integerSession();
Session& floatSession();
inline Session& sessionFor(bool isFloat) { return isFloat ? floatSession() : integerSession(); }

// The session of the image with RoI 1 the whole image (RoI 2 off) and the ROI image
// built, as the projection windows find it.
Session& projectionSession(bool isFloat);

}  // namespace quorvix::bench
