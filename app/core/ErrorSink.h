// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Where the program's error messages go: a message box in the windows, a list in tests,
// standard error in command-line tools.
#include <string>
#include <string_view>
#include <vector>

namespace quorvix {

class ErrorSink {
public:
    virtual ~ErrorSink() = default;
    virtual void showError(std::string_view text) = 0;
};

// Keeps every message in order; used by tests and by callers that report later.
class RecordingErrorSink : public ErrorSink {
public:
    void showError(std::string_view text) override { messages.emplace_back(text); }
    std::vector<std::string> messages;
};

}  // namespace quorvix
