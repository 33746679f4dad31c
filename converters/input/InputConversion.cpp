#include "InputConversion.h"

#include "AtomicFile.h"
#include "ConverterFiles.h"
#include "ErrorMessageTable.h"

namespace conv {

ConversionResult writeZvqFile(const std::string& input, const ZvqTarget& output,
                              const std::function<int(std::FILE* out)>& write) {
    ConversionResult result;
    if (output.stream != nullptr) {
        std::setvbuf(output.stream, nullptr, _IONBF, 0);
        result.fail(write(output.stream));
        return result;
    }
    quorvix::AtomicFile out;
    if (sameFile(input, output.path) || !out.open(output.path)) {
        result.fail(zvq::kZvqOpenOutput);
        return result;
    }
    // Unbuffered: the chunks are large, and a failed write is seen where it happens.
    std::setvbuf(out.get(), nullptr, _IONBF, 0);
    result.fail(write(out.get()));
    if (result.code == 0 && !out.commit()) result.fail(zvq::kZvqCloseOutput);
    return result;
}

ConversionResult convertFileToZvq(const std::string& input, const ZvqTarget& output, const InputFileRows& rows,
                                  const std::function<int(std::FILE* in)>& readHeader,
                                  const std::function<int(std::FILE* in, std::FILE* out)>& convert) {
    // Only a regular file: a FIFO or device would block the run or never end.
    FileHandle in(quorvix::openRegularFileForReading(input));
    if (!in) {
        ConversionResult result;
        result.fail(rows.openInput);
        return result;
    }
    ConversionResult result;
    result.fail(readHeader(in.get()));
    if (result.code == 0)
        result = writeZvqFile(input, output, [&](std::FILE* out) { return convert(in.get(), out); });
    result.failOnClose(std::fclose(in.release()) != 0 ? rows.closeInput : 0);
    return result;
}

}  // namespace conv
