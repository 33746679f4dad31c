// SPDX-License-Identifier: LicenseRef-QuorvixLite
// zvq2pgm's reading and encoding on arbitrary bytes, in memory. A refusal is the
// parameters row (47) or the short-pixel-block row (45). An accepted image gives a P5
// file of the header's size, top row first: integer data in 0..255 or 0..65535 as they
// are, anything else scaled so that a larger value never gets a smaller sample.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ErrorMessageTable.h"
#include "FuzzCheck.h"
#include "PgmEncoding.h"
#include "ZvqImageReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    conv::ZvqImage image;
    const int code =
        conv::decodeZvq(std::string_view(reinterpret_cast<const char*>(data), size), zvq::kPgmNoMemoryOutput, image);
    if (code != 0) {
        FUZZ_CHECK(code == zvq::kZvqReadParameters || code == zvq::kZvqReadImage);
        return 0;
    }
    const zvq::ZvqHeader& h = image.header;
    const std::size_t width = static_cast<std::size_t>(h.width);
    const std::size_t height = static_cast<std::size_t>(h.height);
    const std::size_t count = width * height;
    FUZZ_CHECK((h.isFloat() ? image.floats.size() : image.ints.size()) == count);

    const std::string pgm = conv::encodePgm(image);
    const std::string prefix = "P5\n" + std::to_string(h.width) + " " + std::to_string(h.height) + "\n";
    FUZZ_CHECK(pgm.starts_with(prefix));
    const bool oneByte = pgm.compare(prefix.size(), 4, "255\n") == 0;
    FUZZ_CHECK(oneByte || pgm.compare(prefix.size(), 6, "65535\n") == 0);
    const std::size_t start = prefix.size() + (oneByte ? 4 : 6);
    const std::size_t sampleBytes = oneByte ? 1 : 2;
    FUZZ_CHECK(pgm.size() == start + count * sampleBytes);

    // The sample of the ZVQ value at index i (row 0 the bottom row, the PGM's last).
    const auto sample = [&](std::size_t i) -> std::uint32_t {
        const std::size_t row = height - 1 - i / width;
        const std::size_t at = start + (row * width + i % width) * sampleBytes;
        const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(pgm[k])); };
        return oneByte ? byte(at) : (byte(at) << 8) | byte(at + 1);
    };

    if (!h.isFloat()) {
        const auto [lo, hi] = std::minmax_element(image.ints.begin(), image.ints.end());
        const std::int32_t minimum = std::min({*lo, h.intMin, h.intMax});
        const std::int32_t maximum = std::max({*hi, h.intMin, h.intMax});
        if (minimum >= 0 && maximum <= 65535) {
            FUZZ_CHECK(oneByte == (maximum <= 255));
            for (std::size_t i = 0; i < count; ++i)
                FUZZ_CHECK(sample(i) == static_cast<std::uint32_t>(image.ints[i]));
            return 0;
        }
    }
    FUZZ_CHECK(!oneByte);
    // Scaled: the order of the values is kept.
    std::vector<std::pair<double, std::uint32_t>> pairs;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = h.isFloat() ? static_cast<double>(image.floats[i]) : image.ints[i];
        if (!std::isnan(v)) pairs.emplace_back(v, sample(i));
    }
    std::sort(pairs.begin(), pairs.end());
    for (std::size_t i = 1; i < pairs.size(); ++i) FUZZ_CHECK(pairs[i - 1].second <= pairs[i].second);
    return 0;
}
