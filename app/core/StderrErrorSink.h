// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Error messages of a command-line run: one line on standard error (or another stream),
// "PREFIX: text", where the prefix names the image being processed.
#include <cstdio>
#include <string>
#include <string_view>

#include "ErrorSink.h"

namespace quorvix {

class StderrErrorSink : public ErrorSink {
public:
    explicit StderrErrorSink(std::string prefix, std::FILE* out = stderr) : prefix_(std::move(prefix)), out_(out) {}

    void showError(std::string_view text) override {
        std::string line = prefix_;
        line += ": ";
        line += text;
        line += '\n';
        if (collected_ != nullptr) {
            *collected_ += line;
        } else {
            std::fwrite(line.data(), 1, line.size(), out_);
            std::fflush(out_);
        }
        ++count_;
    }

    // Lines go to *collected instead of the stream while it is set (nullptr: the stream).
    void collectInto(std::string* collected) { collected_ = collected; }

    void setPrefix(std::string prefix) { prefix_ = std::move(prefix); }
    // Messages shown so far; a caller compares it before and after a piece of work.
    std::size_t count() const { return count_; }

private:
    std::string prefix_;
    std::FILE* out_;
    std::string* collected_ = nullptr;
    std::size_t count_ = 0;
};

}  // namespace quorvix
