#pragma once
// Reading and setting variables of the program's own environment, which every
// converter started afterwards inherits.
#include <string>
#include <string_view>

namespace quorvix {

inline constexpr std::size_t kMaxEnvironmentValueChars = 255;

// The variable's value, cut to at most 255 characters; empty when it is unset or empty.
std::string readEnvironmentVariable(const std::string& name);

// Sets (or replaces) the variable; false when the name or value cannot be stored.
bool setEnvironmentVariable(const std::string& name, std::string_view value);

}  // namespace quorvix
