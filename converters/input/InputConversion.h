// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The shared conversion flow (ConversionFlow.h) with the ZVQ output's rows, for the
// converters into ZVQ.
#include <cstdio>
#include <functional>
#include <string>

#include "ConverterProtocol.h"

namespace conv {

// Where a conversion writes its ZVQ: a named file (written under a temporary name and
// renamed over it when complete), or a stream the caller owns and keeps open, such as
// an in-memory file of a program that decodes images in its own process.
struct ZvqTarget {
    ZvqTarget(const std::string& file) : path(file) {}
    ZvqTarget(std::FILE* out) : stream(out) {}
    std::string path;
    std::FILE* stream = nullptr;
};

struct InputFileRows {
    int openInput;   // the input cannot be opened, or is no regular file
    int closeInput;  // closing the input fails
};

// Runs readHeader(in), then convert(in, out), from the file input to a new ZVQ file
// output. The output is created only after readHeader has accepted the input, so that
// a refused header (an image too large among them) writes nothing at all. An output
// naming the input itself is refused with 43 (it would destroy the input), as is one
// that cannot be created; a failed run leaves the previous output (or none) in place.
// A stream target is written as it is: no file is created, committed or removed.
ConversionResult convertFileToZvq(const std::string& input, const ZvqTarget& output, const InputFileRows& rows,
                                  const std::function<int(std::FILE* in)>& readHeader,
                                  const std::function<int(std::FILE* in, std::FILE* out)>& convert);

// The output side alone, for a converter whose library opens the input by name:
// runs write(out) into a new ZVQ file output and commits it (43 and 44 as above).
ConversionResult writeZvqFile(const std::string& input, const ZvqTarget& output,
                              const std::function<int(std::FILE* out)>& write);

}  // namespace conv
