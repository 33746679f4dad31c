#pragma once
// A frame read band by band from a ZVQ file (the form every input format is converted
// to when it is opened), integer pixels widened to float.
#include <optional>
#include <string>

#include "Frame.h"
#include "ZvqImageReader.h"

namespace quorvix::reduction {

class ZvqSource final : public FrameSource {
public:
    // Opens and checks the file; name is what the messages call the frame (its
    // original file). Throws ReductionError when the file cannot be read.
    ZvqSource(const std::string& zvqPath, std::string name, std::optional<double> exposure);
    int width() const override { return rows_.header().width; }
    int height() const override { return rows_.header().height; }
    std::optional<double> exposure() const override { return exposure_; }
    const std::string& name() const override { return name_; }
    void readRows(int first, int count, float* out) override;

private:
    conv::FileRows rows_;
    std::string name_;
    std::optional<double> exposure_;
};

}  // namespace quorvix::reduction
