// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SaveName.h"

#include <algorithm>
#include <cctype>

#include "ImagePath.h"

namespace quorvix {

// Turns a chosen name into the name to write. The extension is lower-cased only for comparison
// with the rule's list, so "M31.BMP" matches ".bmp" and is returned in its own case. A refusal
// travels up as an empty optional, which resolveSaveName also shows as an error.
std::optional<std::string> fileNameExtension(std::string_view path) {
    const auto separator = path.find_last_of(kPathSeparator);
    const std::string_view file = separator == std::string_view::npos ? path : path.substr(separator + 1);
    const auto dot = file.find_last_of('.');
    // "data." yields the extension ".", which is in neither list of the header, so it is refused
    // rather than completed.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    std::string extension(file.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::optional<std::string> savedName(std::string_view chosen, const SaveNameRule& rule) {
    const auto extension = fileNameExtension(chosen);
    if (!extension) return std::string(chosen) + std::string(rule.defaultExtension);
    if (std::find(rule.accepted.begin(), rule.accepted.end(), *extension) == rule.accepted.end()) return std::nullopt;
    return std::string(chosen);
}

std::optional<std::string> resolveSaveName(Session& session, std::string_view chosen, const SaveNameRule& rule) {
    auto name = savedName(chosen, rule);
    if (!name) session.showError(rule.refusal);
    return name;
}

}  // namespace quorvix
