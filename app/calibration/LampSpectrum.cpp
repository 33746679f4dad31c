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
    // The projection is kept by image column: values[0] is the region's first column.
    const auto first = session.analysis.xProjection.mean.begin() + spectrum.firstColumn;
    spectrum.values.assign(first, first + session.roiImage.width);
    return spectrum;
}

}  // namespace quorvix
