// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The exposure of a FITS file (EXPTIME, else EXPOSURE, from the image's header or the
// primary one) read from arbitrary bytes: whatever the file, the read returns, and an
// exposure it gives is a finite number.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FitsFrame.h"
#include "FuzzCheck.h"
#include "PrivateFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::writePrivateFile("input.fits", data, size);
    const auto exposure = quorvix::reduction::readFitsExposure(path);
    FUZZ_CHECK(!exposure || std::isfinite(*exposure));
    return 0;
}
