#include "IntensityInversion.h"

namespace quorvix {

void toggleIntensityInversion(Session& s) {
    s.analysis.intensityInverted = !s.analysis.intensityInverted;
    s.analysis.xProjection.upToDate = false;
    s.analysis.yProjection.upToDate = false;
    s.roiHistogram.upToDate = false;
    s.analysis.centroid.xUpToDate = false;
    s.analysis.centroid.yUpToDate = false;
}

}  // namespace quorvix
