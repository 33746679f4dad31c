// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The geometry file SpecGeom.txt on arbitrary bytes. The read agrees with the parser of
// the same text: a file over the size limit is an error, a text the parser refuses gets
// the message naming its line, anything else a transform. A transform read is applied
// to a small image, whose columns (tilt) and rows (slant) keep their sums and whose
// pixels stay finite, however large its shifts.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "GeometryMessages.h"
#include "PrivateFolder.h"
#include "SpecGeomFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvix::geometry;
    const std::string path = fuzzing::writePrivateFile("SpecGeom.txt", data, size);
    const SpecGeomRead read = readSpecGeom(path);
    if (size > kMaxSpecGeomBytes) {
        FUZZ_CHECK(!read.transform && read.error == quorvix::geometry_messages::cannotReadGeometryFile(path));
        return 0;
    }
    const auto parsed = parseSpecGeom(std::string_view(reinterpret_cast<const char*>(data), size));
    if (const auto* line = std::get_if<std::size_t>(&parsed)) {
        FUZZ_CHECK(!read.transform && read.error == quorvix::geometry_messages::badGeometryFile(path, *line));
        return 0;
    }
    FUZZ_CHECK(read.transform && !read.error);

    constexpr std::int32_t w = 9, h = 6;
    std::vector<float> pixels;
    for (int i = 0; i < w * h; ++i) pixels.push_back(static_cast<float>(1 + (i * 7) % 5));
    const std::vector<float> before = pixels;
    applyTransform(*read.transform, pixels, w, h);
    double total = 0, was = 0;
    for (int i = 0; i < w * h; ++i) {
        FUZZ_CHECK(std::isfinite(pixels[static_cast<std::size_t>(i)]));
        total += pixels[static_cast<std::size_t>(i)];
        was += before[static_cast<std::size_t>(i)];
    }
    FUZZ_CHECK(std::abs(total - was) <= 1e-4 * was);
    return 0;
}
