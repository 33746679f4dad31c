// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The line format shared by every settings file: one record per line, written as a
// space, the field text, CR, CR LF; no header, no names, no version.
//
// Reading uses a tokenizer that skips spaces, CR and LF before a field and ends the
// field at a comma, CR or LF (or the end of the file). Flags and coordinates are
// 16-bit integers; everything else is kept as text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvix {

// A settings file holds a few dozen bytes; nothing beyond this many bytes is ever
// read, so a huge or binary file fails like a truncated one.
inline constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024;

// The bytes of one record: " " + text + "\r\r\n".
std::string settingsRecord(std::string_view text);

// Whether a text, once written as a record, reads back as the same single field:
// it must hold something besides leading spaces and no comma, CR or LF.
bool settingsFieldReadsBack(std::string_view text);

// Creates or truncates path and writes the records. Returns false when a text would
// not read back as one field (the file is then left untouched) or when the file cannot
// be created or fully written; the file is closed on every path.
bool writeSettingsFile(const std::string& path, const std::vector<std::string>& records);

class SettingsReader {
public:
    // content: the bytes of the file; truncated: the file went on beyond them.
    explicit SettingsReader(std::string content, bool truncated = false);

    // Reads at most kMaxSettingsFileBytes of a regular file. Nothing when the path is
    // not a regular file or cannot be opened or read.
    static std::optional<SettingsReader> fromFile(const std::string& path);

    // The next field as text; nothing at the end of the file (or of what was read).
    std::optional<std::string> nextText();
    // The next field as a 16-bit integer: optional sign, decimal digits, trailing
    // spaces. Anything else, or a value outside -32768 ... 32767, gives nothing.
    std::optional<std::int16_t> nextInt16();

private:
    std::string content_;
    bool truncated_;
    std::size_t pos_ = 0;
};

}  // namespace quorvix
