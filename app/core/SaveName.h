// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The name a save dialog returned, made into the name that is written, for every save
// whose extension decides what is written: a name without an extension gets the
// save's own; a name with an extension the save cannot write is refused with a message.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "CoreMessages.h"
#include "Session.h"

namespace quorvix {

struct SaveNameRule {
    std::string_view defaultExtension;           // added to a name without an extension
    std::span<const std::string_view> accepted;  // lower case, with the dot
    std::string_view refusal;                    // shown for any other extension
};

inline constexpr std::string_view kBmpExtensions[] = {".bmp"};
inline constexpr std::string_view kPictureExtensions[] = {".bmp", ".fit", ".fts", ".fits", ".pgm"};
// Saves that write a BMP only (the image store, a projection plot's picture).
inline constexpr SaveNameRule kBmpSaveRule{".bmp", kBmpExtensions, msg::kOutputNotBmp};
// Saves that write a BMP and convert it for FITS and PGM names.
inline constexpr SaveNameRule kPictureSaveRule{".bmp", kPictureExtensions, msg::kOutputBadExtension};

// The extension of a name: the file part (after the last separator) from its last "."
// on, in lower case. Nothing when the file part has no "." after its first character
// (".bmp" is a name without an extension).
std::optional<std::string> fileNameExtension(std::string_view path);

// The name to write, or nothing when the extension is refused (the caller shows the
// rule's refusal).
std::optional<std::string> savedName(std::string_view chosen, const SaveNameRule& rule);

// savedName, showing the refusal through the session.
std::optional<std::string> resolveSaveName(Session& session, std::string_view chosen, const SaveNameRule& rule);

}  // namespace quorvix
