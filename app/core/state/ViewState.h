// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Zoom of an image view and the main view's state.
#include <string>

namespace quorvix {

enum class MainViewState { Logo, Image, Closed };

struct ViewZoom {
    std::string zoomText = "100";
    float baseFactor = 1.0f;
};

}  // namespace quorvix
