// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The command protocol shared by every converter: the mode chosen by the argument
// count, file names from arguments or WNX_* environment variables, the error file
// created before the input is touched, and the exit code as ErrorMessageTable row.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace conv {

struct ProtocolSpec {
    const char* inputVariable;   // WNX_INFN or WNX_ZVQINFN
    const char* outputVariable;  // WNX_ZVQOUTFN or WNX_OUTFN
    int stdErrArgCount;          // argument count of the standard-error mode
    int errorFileArgCount;       // argument count of the error-file mode (the last argument names it)
    // The program's name and what it converts, for a converter that explains itself: a
    // wrong argument count then also prints a usage line on standard error (the exit
    // code stays 1), and a lone "--help" prints the usage on standard output and exits
    // with 0. Without them a wrong argument count exits silently.
    const char* programName = nullptr;
    const char* summary = nullptr;
};

// bmp2zvq: 3 arguments (third ignored) report to standard error, 4 arguments name
// the error file last (third ignored).
inline constexpr ProtocolSpec kBmpToZvqProtocol{"WNX_INFN", "WNX_ZVQOUTFN", 3, 4};
// fit2zvq, tif2zvq, pgm2zvq: the same variables and modes as bmp2zvq, with a usage line.
constexpr ProtocolSpec inputToZvqProtocol(const char* programName, const char* summary) {
    ProtocolSpec protocol = kBmpToZvqProtocol;
    protocol.programName = programName;
    protocol.summary = summary;
    return protocol;
}
// zvq2bmp, zvq2fit, zvq2pgm: 2 arguments report to standard error, 3 name the error file.
inline constexpr ProtocolSpec kFromZvqProtocol{"WNX_ZVQINFN", "WNX_OUTFN", 2, 3};

inline constexpr const char* kErrorFileVariable = "WNX_ERROUTFN";

// The outcome of one conversion: the row of the failure that ended it (0 on
// success) and the rows of close failures met while cleaning up, which are
// reported ahead of it.
struct ConversionResult {
    int code = 0;
    std::vector<int> closeFailures;

    void fail(int row) {
        if (code == 0) code = row;
    }
    // A close failure (row, 0 for none): the failure itself after a clean run, else
    // reported ahead of the failure that ended it.
    void failOnClose(int row) {
        if (row == 0) return;
        if (code == 0)
            code = row;
        else
            closeFailures.push_back(row);
    }
};

using ConvertFunction = ConversionResult (*)(const std::string& input, const std::string& output);

// The one-line usage of a converter that explains itself (ending in a newline).
std::string usageLine(const ProtocolSpec& protocol);

// Runs one converter process: picks the mode, sets up the error output, converts,
// reports and returns the exit code.
int runConverter(int argc, char** argv, const ProtocolSpec& protocol, ConvertFunction convert);

// The error-file side of a run: errorFile is made afresh before convert touches the
// input, the report of the conversion written into it (on standard error too when it
// cannot be written, and only there when it cannot be made, is empty or names the
// input), and it is removed after a clean run. Returns the conversion's code. A program
// that runs a converter's conversion in its own process reports through this as the
// converter does.
int convertReportingToErrorFile(const std::string& input, const std::string& errorFile,
                                const std::function<ConversionResult()>& convert);

// Reads an environment variable; empty when it is missing.
std::string environmentValue(const char* name);

// Replaces any existing file at path (a symlink is removed, never followed) and
// creates a new one for binary writing. Returns nullptr when it cannot be created.
std::FILE* createFreshOutput(const std::string& path);

// Deletes a file or symlink at path if one exists.
void removeIfExists(const std::string& path);

// True when both names refer to the same existing file.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace conv
