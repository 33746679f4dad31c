// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "GeometryRun.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "Folders.h"
#include "Geometry.h"
#include "GeometryMessages.h"
#include "GeometryOnOpen.h"
#include "OpenImage.h"
#include "SpecCalFile.h"
#include "SpecGeomFile.h"
#include "StderrErrorSink.h"

namespace quorvix::geometry {
namespace {

namespace gm = geometry_messages;
namespace fs = std::filesystem;

// Carries out one measurement from parsed options to written file. The function measure takes the
// steps in order and returns 1 at the first that fails, so writeSpecGeom is reached only with a
// complete result. printTrace and printLines report that result, with number and exponent fixing
// the digits. The report goes out before the file is written, so the figures are printed even when
// the write then fails.
std::string number(double value, int digits = 4) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", digits, value);
    return buf;
}

std::string exponent(double value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.6E", value);
    return buf;
}

// The points include the rejected ones, so the count in brackets is the difference: 100 points
// with 97 used print 100 and 3. The largest residual is taken over the used points alone, to match
// the RMS.
void printTrace(std::FILE* out, const TiltMeasurement& m) {
    std::size_t used = 0;
    double largest = 0;
    for (const FitPoint& p : m.points)
        if (p.used) {
            ++used;
            largest = std::max(largest, std::abs(p.residual));
        }
    std::fprintf(out, "Columns measured: %zu (%zu rejected as outliers)\n", m.points.size(), m.points.size() - used);
    std::fprintf(out, "Tilt: %s degrees (%s rows per column)\n", number(m.degrees()).c_str(),
                 exponent(m.model.slope).c_str());
    std::fprintf(out, "Curvature: %s rows per column squared\n", exponent(m.model.curve).c_str());
    std::fprintf(out, "Trace: row %s at column %s\n", number(m.model.y0, 3).c_str(), number(m.model.xc, 1).c_str());
    std::fprintf(out, "Residuals: RMS %s rows, largest %s rows\n", number(m.rms).c_str(), number(largest).c_str());
}

void printLines(std::FILE* out, const SlantMeasurement& m) {
    const double degrees = std::atan(m.model.slant) * 180.0 / 3.14159265358979323846;
    std::fprintf(out, "Bands of rows: %d\n", m.bands);
    std::fprintf(out, "%4s %10s %6s %10s\n", "Line", "Column", "Bands", "RMS");
    // Goes through all points once for each line. FitPoint::line counts from 0, the printed number
    // from 1.
    for (std::size_t l = 0; l < m.lineColumns.size(); ++l) {
        double squares = 0;
        int used = 0;
        for (const FitPoint& p : m.points)
            if (p.line == static_cast<int>(l) && p.used) {
                squares += p.residual * p.residual;
                ++used;
            }
        // Used residuals of 0.3 and -0.4 give the root of 0.25 / 2, printed as 0.3536. A line
        // without used points prints 0, which avoids dividing by zero.
        std::fprintf(out, "%4zu %10s %6d %10s\n", l + 1, number(m.lineColumns[l], 3).c_str(), used,
                     number(used > 0 ? std::sqrt(squares / used) : 0).c_str());
    }
    std::fprintf(out, "Slant: %s degrees (%s columns per row) about row %s\n", number(degrees).c_str(),
                 exponent(m.model.slant).c_str(), number(m.model.yc, 1).c_str());
    std::fprintf(out, "Smile: %s columns per row squared\n", exponent(m.model.smile).c_str());
    std::fprintf(out, "Residuals: RMS %s columns\n", number(m.rms).c_str());
}

int measure(Session& s, const GeometryOptions& o, std::FILE* out) {
    RunTempFolder runTemp;
    if (!setUpTempFolder(s)) return 1;
    if (!runTemp.create(s.tempFolder, kGeometryProgram)) {
        s.showError(gm::noPrivateFolder(s.tempFolder));
        return 1;
    }
    // Set before the open, so that openImage already finds the private folder in the session.
    s.tempFolder = runTemp.path();
    if (!openImage(s, o.image)) return 1;
    const std::int32_t width = s.image.width, height = s.image.height;
    // The whole image unless a region was given. That region could not be checked while parsing,
    // as the image size is known only now; regionInside serves as a test here and the region
    // itself goes on unchanged.
    Region region{1, 1, width, height};
    if (o.roi) region = Region{(*o.roi)[0], (*o.roi)[1], (*o.roi)[2], (*o.roi)[3]};
    if (!regionInside(region, width, height)) {
        s.showError(std::string(gm::kRegionOutside));
        return 1;
    }

    // The same folder is read and written, so the part not measured is kept from the very file
    // that gets replaced. With an output folder given, a SpecGeom.txt beside the image is not read
    // here.
    const std::string folder = o.outFolder ? *o.outFolder : s.names.folder;
    const SpecGeomRead existing = readSpecGeom(pathInFolder(folder, kSpecGeomName));
    // A file that is not understood ends the run, as replacing it would lose its other part. A
    // missing file is no error and leaves the transform empty.
    if (existing.error) {
        s.showError(*existing.error);
        return 1;
    }
    const std::vector<float> pixels = floatPixelsOf(s.image);
    const bool lines = o.measure != Measure::Trace;
    if (lines && existing.transform && existing.transform->tilt)
        std::fprintf(out, "Tilt taken out first: from %s\n", pathInFolder(folder, kSpecGeomName).c_str());
    const PartMeasurement part =
        measurePart(existing.transform.value_or(Transform{}), ImageView{pixels, width, height}, region, lines, o.curved);
    if (const auto* refusal = std::get_if<Refusal>(&part.result)) {
        s.showError(refusal->reason);
        return 1;
    }
    const Transform& transform = part.transform;
    std::string note;
    if (const auto* m = std::get_if<TiltMeasurement>(&part.result)) {
        printTrace(out, *m);
        note = "tilt measured by " + std::string(kGeometryProgram) + " from " + s.names.fileName + ": " +
               number(m->degrees()) + " degrees, RMS " + number(m->rms) + " rows";
    } else {
        // A refusal has returned above and a tilt is ruled out, so this get cannot throw.
        const auto& slant = std::get<SlantMeasurement>(part.result);
        printLines(out, slant);
        note = "slant and smile measured by " + std::string(kGeometryProgram) + " from " + s.names.fileName + ": " +
               std::to_string(slant.lineColumns.size()) + " lines, RMS " + number(slant.rms) + " columns";
    }
    if (o.outFolder) {
        // The error code keeps the call from throwing; a folder that exists already is not an
        // error.
        std::error_code ec;
        fs::create_directories(folder, ec);
    }
    if (auto error = writeSpecGeom(folder, transform, note)) {
        s.showError(*error);
        return 1;
    }
    std::fprintf(out, "Written: %s\n", pathInFolder(folder, kSpecGeomName).c_str());
    return 0;
}

}  // namespace

int runGeometry(const GeometryOptions& options, std::FILE* out) {
    // Declared before the session built on it, so that it is destroyed after it.
    StderrErrorSink sink(kGeometryProgram);
    auto session = std::make_unique<Session>(sink);
    return measure(*session, options, out);
}

}  // namespace quorvix::geometry
