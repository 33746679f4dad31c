#include "LampSpectrum.h"

#include "Projection.h"
#include "RoiImageBuild.h"

namespace quorvix {

std::optional<LampSpectrum> lampSpectrum(Session& session) {
    buildRoiImage(session);
    if (!session.roiImage.minMaxDiffer) return std::nullopt;
    computeXProjection(session);
    LampSpectrum spectrum;
    spectrum.firstColumn = session.roi.roi1.minX;
    const auto& mean = session.analysis.xProjection.mean;
    spectrum.values.assign(mean.begin() + 1, mean.begin() + 1 + session.roiImage.width);
    return spectrum;
}

}  // namespace quorvix
