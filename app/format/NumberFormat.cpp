#include "NumberFormat.h"

#include <cmath>

namespace quorvix {

// Placeholder bodies; the formatting unit is being written.
double roundHalfEven(double value) { return std::nearbyint(value); }
double roundHalfAway(double value) { return std::round(value); }
std::string formatPattern(double value, std::string_view) { return std::to_string(value); }
std::string shortestFloatText(float value) { return std::to_string(value); }
std::string generalNumberText(double value) { return std::to_string(value); }
std::optional<double> parseNumber(std::string_view) { return std::nullopt; }

}  // namespace quorvix
