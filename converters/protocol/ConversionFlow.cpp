// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ConversionFlow.h"

#include "AtomicFile.h"
#include "ConverterFiles.h"

namespace conv {

// Runs a conversion from opening the input to closing it, with each function built on the one
// before. convertInputThrough owns the input and calls the header check and then the output step;
// convertFileThrough makes that step from a two-stream convert function, and convertFile sends its
// output through writeOutputFile. The first failing step sets the error row and the steps that
// depend on it are skipped, but an opened input is still closed.
ConversionResult writeOutputFile(const std::string& input, const std::string& output, int openOutput,
                                 int closeOutput, const std::function<int(std::FILE* out)>& write) {
    ConversionResult result;
    quorvix::AtomicFile out;
    // The comparison comes first, so that an output naming the input is never opened.
    if (sameFile(input, output) || !out.open(output)) {
        result.fail(openOutput);
        return result;
    }
    std::setvbuf(out.get(), nullptr, _IONBF, 0);
    result.fail(write(out.get()));
    if (result.code == 0 && !out.commit()) result.fail(closeOutput);
    return result;
}

ConversionResult convertInputThrough(const std::string& input, const FlowRows& rows,
                                     const std::function<int(std::FILE* in)>& readHeader, const OutputStep& produce) {
    ConversionResult result;
    // Only a regular file: a FIFO or device would block the run or never end.
    FileHandle in(quorvix::openRegularFileForReading(input));
    if (!in) {
        result.fail(rows.openInput);
        return result;
    }
    result.fail(readHeader(in.get()));
    if (result.code == 0) result = produce(in.get());
    // Closed by hand because the result of fclose is needed; release gives up the handle's
    // ownership, so the file is not closed a second time.
    const int closeRow = std::fclose(in.release()) != 0 ? rows.closeInput : 0;
    if (rows.inputCloseFailsRun)
        result.failOnClose(closeRow);
    else if (closeRow != 0)
        result.closeFailures.push_back(closeRow);
    return result;
}

ConversionResult convertFileThrough(const std::string& input, const FlowRows& rows,
                                    const std::function<int(std::FILE* in)>& readHeader,
                                    const std::function<int(std::FILE* in, std::FILE* out)>& convert,
                                    const OutputWriter& writeOut) {
    // Binds the open input into convert, since an OutputWriter passes on only the output stream.
    return convertInputThrough(input, rows, readHeader, [&](std::FILE* in) {
        return writeOut([&](std::FILE* out) { return convert(in, out); });
    });
}

ConversionResult convertFile(const std::string& input, const std::string& output, const FlowRows& rows,
                             const std::function<int(std::FILE* in)>& readHeader,
                             const std::function<int(std::FILE* in, std::FILE* out)>& convert) {
    return convertFileThrough(input, rows, readHeader, convert, [&](const std::function<int(std::FILE*)>& write) {
        return writeOutputFile(input, output, rows.openOutput, rows.closeOutput, write);
    });
}

}  // namespace conv
