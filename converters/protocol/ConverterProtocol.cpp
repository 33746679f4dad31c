// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ConverterProtocol.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "ErrorMessageTable.h"

namespace conv {
namespace {

enum class ErrorOutput { ErrorFile, StandardError };

struct Mode {
    std::string input;
    std::string output;
    ErrorOutput errorOutput = ErrorOutput::ErrorFile;
    std::string errorFile;
};

// A message and one more line end after the row's own newline.
std::string reportText(int row) { return zvq::errorMessageLine(row) + "\n"; }

std::string report(const ConversionResult& result) {
    std::string text;
    for (int row : result.closeFailures) text += reportText(row);
    if (result.code != 0) text += reportText(result.code);
    return text;
}

// True when the whole report reached the stream.
bool writeReport(std::FILE* out, const std::string& text) {
    return text.empty() || (std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0);
}

// The usage line followed by what the program does, its modes and its exit codes.
std::string helpText(const ProtocolSpec& protocol) {
    const std::string name = protocol.programName;
    return usageLine(protocol) + protocol.summary +
           "\n\n"
           "  " + name + " INPUT OUTPUT X             converts INPUT into OUTPUT; X is ignored;\n"
           "                                     errors go to standard error\n"
           "  " + name + " INPUT OUTPUT X ERRORFILE   the same, errors go to ERRORFILE\n"
           "  " + name + "                            the names from " + protocol.inputVariable + ", " +
           protocol.outputVariable + " and " + kErrorFileVariable + "\n\n"
           "An error file is removed after a successful run. The exit code is 0 on success,\n"
           "1 for a wrong number of arguments, otherwise the number of the error's message.\n";
}

}  // namespace

std::string usageLine(const ProtocolSpec& protocol) {
    const std::string name = protocol.programName ? protocol.programName : "";
    return "Usage: " + name + " INPUT OUTPUT X [ERRORFILE], or " + name + " alone with the names in " +
           protocol.inputVariable + ", " + protocol.outputVariable + " and " + kErrorFileVariable + "\n";
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

void removeIfExists(const std::string& path) {
    if (!path.empty()) ::unlink(path.c_str());
}

std::FILE* createFreshOutput(const std::string& path) {
    if (path.empty()) return nullptr;
    removeIfExists(path);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) ::close(fd);
    return file;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int runConverter(int argc, char** argv, const ProtocolSpec& protocol, ConvertFunction convert) {
    const int args = argc - 1;
    Mode mode;
    if (args == 0) {
        mode.input = environmentValue(protocol.inputVariable);
        mode.output = environmentValue(protocol.outputVariable);
        mode.errorFile = environmentValue(kErrorFileVariable);
    } else if (args == protocol.stdErrArgCount) {
        mode.input = argv[1];
        mode.output = argv[2];
        mode.errorOutput = ErrorOutput::StandardError;
    } else if (args == protocol.errorFileArgCount) {
        mode.input = argv[1];
        mode.output = argv[2];
        mode.errorFile = argv[args];
    } else if (protocol.programName != nullptr && args == 1 && std::string_view(argv[1]) == "--help") {
        return writeReport(stdout, helpText(protocol)) ? zvq::kNoError : zvq::kWrongArgumentCount;
    } else {
        // Nothing else is written: no error output exists yet.
        if (protocol.programName != nullptr) writeReport(stderr, usageLine(protocol));
        return zvq::kWrongArgumentCount;
    }

    if (mode.errorOutput == ErrorOutput::StandardError) {
        const ConversionResult result = convert(mode.input, mode.output);
        writeReport(stderr, report(result));
        return result.code;
    }
    return convertReportingToErrorFile(mode.input, mode.errorFile,
                                       [&] { return convert(mode.input, mode.output); });
}

int convertReportingToErrorFile(const std::string& input, const std::string& errorFileName,
                                const std::function<ConversionResult()>& convert) {
    // The error file exists before the input is touched. Without a usable error
    // file the run still reports through its exit code, and on standard error; so
    // does a run whose error file names the input, which creating it would truncate.
    // Like the output, the error file is made afresh: a link planted under its name in
    // a shared folder is replaced, never written through.
    std::FILE* errorFile = nullptr;
    struct stat errorFileId {};
    if (!errorFileName.empty() && !sameFile(errorFileName, input)) errorFile = createFreshOutput(errorFileName);
    if (errorFile && ::fstat(::fileno(errorFile), &errorFileId) != 0) {
        std::fclose(errorFile);
        errorFile = nullptr;
    }

    const ConversionResult result = convert();

    const std::string text = report(result);
    if (errorFile == nullptr) {
        writeReport(stderr, text);
        return result.code;
    }
    // An error file on a full disk would swallow the message: it goes to standard
    // error as well then.
    const bool reported = writeReport(errorFile, text);
    if (std::fclose(errorFile) != 0 || !reported) writeReport(stderr, text);
    // A clean run leaves no error file; one whose clean-up met a close failure keeps its message.
    // Only the file created above is deleted: when the error file was named like the
    // output, the output has replaced it and must stay.
    struct stat now {};
    if (result.code == 0 && result.closeFailures.empty() && ::stat(errorFileName.c_str(), &now) == 0 &&
        now.st_dev == errorFileId.st_dev && now.st_ino == errorFileId.st_ino)
        removeIfExists(errorFileName);
    return result.code;
}

}  // namespace conv
