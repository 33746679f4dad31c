// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// A frame read band by band from a ZVQ file (the form every input format is converted
// to when it is opened), integer pixels widened to float. The rows go straight into the
// caller's buffer: a source holds no pixels of its own, so many of them cost nothing.
#include <cstdio>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "Frame.h"
#include "ZvqHeader.h"

namespace quorvix::reduction {

// What both ZVQ sources know of their frame: its header, name and exposure.
class ZvqFrameSource : public FrameSource {
public:
    int width() const override { return header_.width; }
    int height() const override { return header_.height; }
    std::optional<double> exposure() const override { return exposure_; }
    const std::string& name() const override { return name_; }

protected:
    ZvqFrameSource(std::string name, std::optional<double> exposure) : name_(std::move(name)), exposure_(exposure) {}
    zvq::ZvqHeader header_;

private:
    std::string name_;
    std::optional<double> exposure_;
};

class ZvqSource final : public ZvqFrameSource {
public:
    // Opens and checks the file; name is what the messages call the frame (its
    // original file). Throws ReductionError when the file cannot be read.
    ZvqSource(const std::string& zvqPath, std::string name, std::optional<double> exposure);
    ~ZvqSource() override;
    ZvqSource(const ZvqSource&) = delete;
    ZvqSource& operator=(const ZvqSource&) = delete;

    void readRows(int first, int count, float* out) override;

private:
    std::FILE* file_ = nullptr;
};

// A frame read from the bytes of a ZVQ file held in memory: the header and the pixel
// block as little-endian words (at least width x height of them). The words are the
// caller's and must outlive the source.
class ZvqMemorySource final : public ZvqFrameSource {
public:
    ZvqMemorySource(const zvq::ZvqHeader& header, std::span<const std::int32_t> words, std::string name,
                    std::optional<double> exposure);

    void readRows(int first, int count, float* out) override;

private:
    std::span<const std::int32_t> words_;
};

}  // namespace quorvix::reduction
