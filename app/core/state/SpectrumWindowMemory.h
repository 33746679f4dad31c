// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// What the spectrum window keeps for the rest of the run, across its reloads: the
// answers of its Save As Spectrum FITS dialog and the spectra drawn over the current
// one with the comparison options.
#include <string>
#include <vector>

namespace quorvix {

struct SpectrumWindowMemory {
    // The observation's description for the spectra databases.
    std::string object, observer, instrument, telescope, camera, site;
    bool linearForm = true;  // else the native table
    bool angstrom = false;   // the linear form's axis in Angstrom, else nm

    std::vector<std::string> overlayFiles;  // in the order they were added
    bool normalise = false;
    bool ratio = false;       // the current spectrum divided by the first overlay
    bool difference = false;  // the current spectrum minus the first overlay
};

}  // namespace quorvix
