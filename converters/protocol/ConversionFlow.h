// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The open-convert-close flow of a converter from one named file to another: the input
// opened as a regular file, the converter's own header checks (in its own order) before
// any output exists, the output written under a temporary name and renamed over the
// final name only when complete, and the clean-up with its close-failure rows.
#include <cstdio>
#include <functional>
#include <string>

#include "ConverterProtocol.h"

namespace conv {

// The error-table rows a converter reports for its own two files.
struct FlowRows {
    int openInput;    // the input cannot be opened, or is no regular file
    int closeInput;   // closing the input fails
    int openOutput;   // the output names the input itself, or cannot be created
    int closeOutput;  // the complete output cannot be committed
    // A failed close of the input after a clean run fails the run (true), or is only
    // reported ahead of the clean result (false: the input was read in full by then).
    bool inputCloseFailsRun = true;
};

// Runs write(out) into a new file output and commits it when write returned 0. An
// output naming the input itself is refused with openOutput (it would destroy the
// input), as is one that cannot be created; a failed run leaves the previous output
// (or none) in place. The output is unbuffered: a failed write is seen where it happens.
ConversionResult writeOutputFile(const std::string& input, const std::string& output, int openOutput,
                                 int closeOutput, const std::function<int(std::FILE* out)>& write);

// Writes a converter's output: runs the function it is given on the output stream and
// returns the result (writeOutputFile for a named file; the batch's in-memory target).
using OutputWriter = std::function<ConversionResult(const std::function<int(std::FILE* out)>& write)>;

// The output half of a conversion, run once the input is open and its header accepted:
// makes the output and returns the result. (Most converters write a stream through an
// OutputWriter; one whose library creates its file by name makes it here itself.)
using OutputStep = std::function<ConversionResult(std::FILE* in)>;

// The flow itself: opens input, runs readHeader(in), then, when it accepted, produce(in),
// then closes the input with the rows' close-failure rule.
ConversionResult convertInputThrough(const std::string& input, const FlowRows& rows,
                                     const std::function<int(std::FILE* in)>& readHeader, const OutputStep& produce);

// Opens input, runs readHeader(in), then convert(in, out) through writeOut, then closes
// the input with the rows' close-failure rule.
ConversionResult convertFileThrough(const std::string& input, const FlowRows& rows,
                                    const std::function<int(std::FILE* in)>& readHeader,
                                    const std::function<int(std::FILE* in, std::FILE* out)>& convert,
                                    const OutputWriter& writeOut);

// Opens input, runs readHeader(in), then convert(in, out) into output through
// writeOutputFile, then closes the input. The output is created only after readHeader
// has accepted the input, so that a refused header writes nothing at all.
ConversionResult convertFile(const std::string& input, const std::string& output, const FlowRows& rows,
                             const std::function<int(std::FILE* in)>& readHeader,
                             const std::function<int(std::FILE* in, std::FILE* out)>& convert);

}  // namespace conv
