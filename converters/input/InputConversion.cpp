#include "InputConversion.h"

#include "ConversionFlow.h"
#include "ErrorMessageTable.h"

namespace conv {

ConversionResult writeZvqFile(const std::string& input, const std::string& output,
                              const std::function<int(std::FILE* out)>& write) {
    return writeOutputFile(input, output, zvq::kZvqOpenOutput, zvq::kZvqCloseOutput, write);
}

ConversionResult convertFileToZvq(const std::string& input, const std::string& output, const InputFileRows& rows,
                                  const std::function<int(std::FILE* in)>& readHeader,
                                  const std::function<int(std::FILE* in, std::FILE* out)>& convert) {
    return convertFile(input, output, {rows.openInput, rows.closeInput, zvq::kZvqOpenOutput, zvq::kZvqCloseOutput},
                       readHeader, convert);
}

}  // namespace conv
