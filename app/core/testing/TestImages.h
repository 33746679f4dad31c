// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Test fixtures: a session holding a small synthetic image, without converters.
#include <cstdint>
#include <functional>
#include <memory>

#include "Session.h"

namespace quorvix::testing {

// Fills the image store with an integer (dataType > 0) or float image whose value at
// 1-based (x, y) is value(x, y), sets the header extremes from the pixels, and puts
// the per-image state an open leaves behind: both RoIs over the whole image, RoI 1 off,
// thresholds off at the extremes, caches out of date.
void loadIntImage(Session& session, std::int32_t width, std::int32_t height,
                  const std::function<std::int32_t(int x, int y)>& value, std::int16_t dataType = 8);
void loadFloatImage(Session& session, std::int32_t width, std::int32_t height,
                    const std::function<float(int x, int y)>& value, std::int16_t dataType = -32);

inline std::unique_ptr<Session> makeSession(ErrorSink& sink) { return std::make_unique<Session>(sink); }

}  // namespace quorvix::testing
