// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Frame.h"

#include <algorithm>

namespace quorvix::reduction {

// Hands out rows of a frame held in memory, reads a whole frame from a source in one call, and
// words the size refusal. Rows lie end to end, so with width 100 row 2 starts at element 200.
void MemorySource::readRows(int first, int count, float* out) {
    const auto w = static_cast<std::size_t>(frame_.width);
    std::copy_n(frame_.pixels.data() + static_cast<std::size_t>(first) * w, static_cast<std::size_t>(count) * w, out);
}

Frame readWholeFrame(FrameSource& source) {
    Frame frame(source.width(), source.height());
    frame.exposure = source.exposure();
    source.readRows(0, frame.height, frame.pixels.data());
    return frame;
}

std::string sizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// The message carries both sizes, and what leads it, as in "frame NAME is W x H".
void requireSize(const FrameSource& source, int width, int height, const std::string& what) {
    if (source.width() == width && source.height() == height) return;
    throw ReductionError(what + " " + source.name() + " is " + sizeText(source.width(), source.height()) +
                         ", the frames are " + sizeText(width, height));
}

}  // namespace quorvix::reduction
