// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The seed corpus: small files of every kind each fuzz target reads, from the plainest
// valid file to the edge layouts (padding, 70 rows, top-down, bit fields, both ZVQ
// header spellings, every settings file).
#include <string>
#include <vector>

#include "FileMakers.h"

namespace fuzzing {

struct Seed {
    std::string target;  // the fuzz target's name, also its corpus folder
    std::string name;    // file name within the folder
    Bytes bytes;
};

std::vector<Seed> allSeeds();
// The FITS, TIFF and PGM seeds of the input converters' targets.
std::vector<Seed> inputConverterSeeds();
// The 1-D spectrum readers' FITS and CSV seeds.
std::vector<Seed> spectrumSeeds();

}  // namespace fuzzing
