// SPDX-License-Identifier: LicenseRef-QuorvixLite
// A 1-D spectrum read from arbitrary text as our CSV values file: whatever the text,
// the read returns, and a spectrum it gives has one flux per axis point, all finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "LineMeasure.h"
#include "SpectrumFits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvix::spectra;
    const ReadResult r = readSpectrumCsvText(std::string(reinterpret_cast<const char*>(data), size));
    if (r.spectrum) {
        const Spectrum& s = *r.spectrum;
        FUZZ_CHECK(!s.axis.empty() && s.axis.size() == s.flux.size());
        for (std::size_t i = 0; i < s.axis.size(); ++i) FUZZ_CHECK(std::isfinite(s.axis[i]) && std::isfinite(s.flux[i]));
        (void)measureLine(s, s.axis.front(), s.axis.back(), 2);
        (void)crossCorrelationShift(s, s, 4);
    }
    return 0;
}
