// SPDX-License-Identifier: LicenseRef-QuorvixLite
// A 1-D spectrum read from arbitrary bytes as FITS (the native table, a linear 1-D
// image of ours or another tool's): whatever the bytes, the read returns, and a
// spectrum it gives has one flux per axis point and survives resampling and a line
// measurement.
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "LineMeasure.h"
#include "SpectrumFits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvix::spectra;
    const ReadResult r = readSpectrumFitsBytes({data, size});
    FUZZ_CHECK(r.spectrum.has_value() == r.problem.empty());
    if (r.spectrum) {
        const Spectrum& s = *r.spectrum;
        FUZZ_CHECK(!s.axis.empty() && s.axis.size() == s.flux.size());
        if (s.axis.size() <= 4096) {
            FUZZ_CHECK(resampleEven(s).flux.size() == s.flux.size());
            (void)measureLine(s, s.axis.front(), s.axis.back(), 2);
        }
    }
    return 0;
}
