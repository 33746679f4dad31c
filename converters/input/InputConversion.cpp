// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "InputConversion.h"

#include "ConversionFlow.h"
#include "ErrorMessageTable.h"

namespace conv {

// Routes a converter's write callback either straight into a caller's stream or through
// writeOutputFile to a named file. convertFileToZvq adds the input side and comes back to
// writeZvqFile for its output, so both kinds of target are told apart in one place.
ConversionResult writeZvqFile(const std::string& input, const ZvqTarget& output,
                              const std::function<int(std::FILE* out)>& write) {
    if (output.stream != nullptr) {
        // The batch's in-memory ZVQ file: no name to commit.
        ConversionResult result;
        // Must precede any other operation on the stream. Unbuffered, the data needs no fflush
        // afterwards, and none is done here.
        std::setvbuf(output.stream, nullptr, _IONBF, 0);
        result.fail(write(output.stream));
        return result;
    }
    return writeOutputFile(input, output.path, zvq::kZvqOpenOutput, zvq::kZvqCloseOutput, write);
}

ConversionResult convertFileToZvq(const std::string& input, const ZvqTarget& output, const InputFileRows& rows,
                                  const std::function<int(std::FILE* in)>& readHeader,
                                  const std::function<int(std::FILE* in, std::FILE* out)>& convert) {
    return convertFileThrough(input, {rows.openInput, rows.closeInput, zvq::kZvqOpenOutput, zvq::kZvqCloseOutput},
                              readHeader, convert,
                              [&](const std::function<int(std::FILE*)>& write) { return writeZvqFile(input, output, write); });
}

}  // namespace conv
