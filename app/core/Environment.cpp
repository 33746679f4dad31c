#include "Environment.h"

#include <cstdlib>

namespace quorvix {

std::string readEnvironmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return {};
    std::string text(value);
    if (text.size() > kMaxEnvironmentValueChars) text.resize(kMaxEnvironmentValueChars);
    return text;
}

bool setEnvironmentVariable(const std::string& name, std::string_view value) {
    // A NUL inside the value would silently cut it short in the child.
    if (value.find('\0') != std::string_view::npos) return false;
    return ::setenv(name.c_str(), std::string(value).c_str(), 1) == 0;
}

}  // namespace quorvix
