// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The frames of the reduction: float32 pixels, row 0 the bottom row, and where they
// come from. Sources hand out bands of rows so that combining many frames never holds
// them all.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvix::reduction {

// A refusal or failure of a reduction step; its text is the whole message.
class ReductionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<float> pixels;        // (y * width + x), y = 0 the bottom row
    std::optional<double> exposure;   // seconds, when known

    Frame() = default;
    Frame(int w, int h, float value = 0.0f)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), value) {}
    float& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    float at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    std::size_t pixelCount() const { return pixels.size(); }
};

// Where a frame's rows come from: a file read band by band, a frame in memory, or
// another source corrected or shifted on the way.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual std::optional<double> exposure() const = 0;
    // The name the messages and the HISTORY cards give the frame.
    virtual const std::string& name() const = 0;
    // Rows first ... first + count - 1 into out (count * width values); throws
    // ReductionError when they cannot be read. Several threads may read different
    // rows of one source at once.
    virtual void readRows(int first, int count, float* out) = 0;
};

// A frame in memory as a source.
class MemorySource final : public FrameSource {
public:
    MemorySource(const Frame& frame, std::string name) : frame_(frame), name_(std::move(name)) {}
    int width() const override { return frame_.width; }
    int height() const override { return frame_.height; }
    std::optional<double> exposure() const override { return frame_.exposure; }
    const std::string& name() const override { return name_; }
    void readRows(int first, int count, float* out) override;

private:
    const Frame& frame_;
    std::string name_;
};

// Every row of a source, in memory.
Frame readWholeFrame(FrameSource& source);

// "W x H" for the messages.
std::string sizeText(int width, int height);

// Refuses a source whose size differs from width x height, naming it.
void requireSize(const FrameSource& source, int width, int height, const std::string& what);

}  // namespace quorvix::reduction
