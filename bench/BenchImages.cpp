// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "BenchImages.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "RoiImageBuild.h"
#include "TestImages.h"

namespace quorvix::bench {
namespace {

// Errors during a benchmark are a fault of the benchmark: stop loudly.
class AbortingErrorSink : public ErrorSink {
public:
    void showError(std::string_view text) override { throw std::runtime_error(std::string(text)); }
};

// A repeatable noise source (xorshift), so every run sees the same pixels.
std::uint32_t noise(std::uint32_t seed) {
    // The three shifts map zero to itself, so the seed must not be 0. Seed 1 becomes 8193 after
    // the first two steps and 270369 after the third.
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}

// A spectrum-like picture: a bright band along the slit, a smooth background and noise.
double scene(int x, int y) {
    // Peaks at 40000 on row 2048 and falls to half, 20000, 300 rows away on either side.
    const double band = 40000.0 / (1.0 + ((y - 2048) / 300.0) * ((y - 2048) / 300.0));
    const double background = 2000.0 + 3.0 * x / 6144.0 * 1000.0;
    // The factor 6151 exceeds the width of 6144, so no two pixels share a seed, and the added 1
    // keeps pixel (0, 0) off the zero seed. That pixel gets 270369 % 4096 = 33.
    const double grain = noise(static_cast<std::uint32_t>(y) * 6151u + static_cast<std::uint32_t>(x) + 1u) % 4096;
    // The band's brightness is a sawtooth along x, climbing from half to nearly full every 512
    // columns.
    return band * (0.5 + 0.5 * (x % 512) / 512.0) + background + grain;
}

struct Folder {
    Folder() {
        const char* base = std::getenv("TMPDIR");
        // mkdtemp overwrites the six X's in place, hence a writable string rather than a literal.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/quorvix-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        path = pattern;
    }
    ~Folder() {
        // With an error code, a failed removal is ignored instead of throwing out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

const std::string& tempFolder() {
    // Created during the first session's construction, so it is destroyed after the sessions at
    // exit.
    static Folder folder;
    return folder.path;
}

std::unique_ptr<Session> makeBenchSession(bool isFloat) {
    static AbortingErrorSink sink;
    auto session = testing::makeSession(sink);
    if (isFloat)
        testing::loadFloatImage(*session, kWidth, kHeight,
                                [](int x, int y) { return static_cast<float>(scene(x, y) / 1000.0 - 1.0); });
    else
        testing::loadIntImage(*session, kWidth, kHeight,
                              [](int x, int y) { return static_cast<std::int32_t>(scene(x, y)); }, 32);
    session->tempFolder = tempFolder();
    auto& t = session->display.thresholds;
    t.lowerOn = t.upperOn = true;
    t.lowerPerCent = t.upperPerCent = 0.02f;
    session->displayHeader.width = kWidth;
    session->displayHeader.height = kHeight;
    session->displayHeader.imageSize = static_cast<std::int32_t>(kPixelBytes);
    session->display.buffer.assign(kPixelBytes, 0);
    return session;
}

}  // namespace

Session& integerSession() {
    // Built on the first call and then shared, so state one benchmark changes is still there for
    // the next.
    static const std::unique_ptr<Session> session = makeBenchSession(false);
    return *session;
}

Session& floatSession() {
    static const std::unique_ptr<Session> session = makeBenchSession(true);
    return *session;
}

Session& projectionSession(bool isFloat) {
    Session& session = sessionFor(isFloat);
    session.roi.roi1 = RoiRect{false, 1, 1, kWidth, kHeight};
    session.roi.roi2.on = false;
    session.roiImage.width = kWidth;
    session.roiImage.height = kHeight;
    // An earlier benchmark may have left an image of another region in this shared session.
    session.roiImage.upToDate = false;
    buildRoiImage(session);
    return session;
}

}  // namespace quorvix::bench
