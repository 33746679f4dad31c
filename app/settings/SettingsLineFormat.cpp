// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SettingsLineFormat.h"

#include <charconv>
#include <cstdio>
#include <memory>

#include "AtomicFile.h"

namespace quorvix {
namespace {

bool endsField(char c) { return c == ',' || c == '\r' || c == '\n'; }
bool skippedBeforeField(char c) { return c == ' ' || c == '\r' || c == '\n'; }

}  // namespace

std::string settingsRecord(std::string_view text) {
    std::string record;
    record.reserve(text.size() + 4);
    record += ' ';
    record += text;
    record += "\r\r\n";
    return record;
}

bool settingsFieldReadsBack(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    return text.find_first_of(",\r\n") == std::string_view::npos;
}

bool writeSettingsFile(const std::string& path, const std::vector<std::string>& records) {
    std::string content;
    for (const std::string& text : records) {
        if (!settingsFieldReadsBack(text)) return false;
        content += settingsRecord(text);
    }
    // Whole or not at all: a reader (another run starting at the same moment) never
    // sees half a file, and a failed write keeps the previous file.
    return writeFileAtomically(path, content);
}

SettingsReader::SettingsReader(std::string content, bool truncated)
    : content_(std::move(content)), truncated_(truncated) {}

std::optional<SettingsReader> SettingsReader::fromFile(const std::string& path) {
    // A folder, device or pipe is refused as it is opened, without waiting on it: reading
    // one could block or never end. The check is made on the file opened, so a pipe
    // swapped in for the file after a look at its name is refused too.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(openRegularFileForReading(path), &std::fclose);
    if (!in) return std::nullopt;
    // Read in small pieces up to one past the limit: a settings file is a few dozen bytes,
    // so the usual read is one piece and nothing of the limit's size is allocated.
    std::string content;
    char piece[4096];
    while (content.size() <= kMaxSettingsFileBytes) {
        const std::size_t got = std::fread(piece, 1, sizeof piece, in.get());
        content.append(piece, got);
        if (got < sizeof piece) break;
    }
    if (std::ferror(in.get())) return std::nullopt;
    const bool truncated = content.size() > kMaxSettingsFileBytes;
    if (truncated) content.resize(kMaxSettingsFileBytes);
    return SettingsReader(std::move(content), truncated);
}

std::optional<std::string> SettingsReader::nextText() {
    while (pos_ < content_.size() && skippedBeforeField(content_[pos_])) ++pos_;
    if (pos_ >= content_.size()) return std::nullopt;
    const std::size_t start = pos_;
    while (pos_ < content_.size() && !endsField(content_[pos_])) ++pos_;
    // A field cut off by the read limit is not a field.
    if (pos_ >= content_.size() && truncated_) return std::nullopt;
    std::string field = content_.substr(start, pos_ - start);
    if (pos_ < content_.size()) ++pos_;  // the comma, CR or LF that ended it
    return field;
}

std::optional<std::int16_t> SettingsReader::nextInt16() {
    const auto field = nextText();
    if (!field) return std::nullopt;
    std::string_view text = *field;
    const auto last = text.find_last_not_of(' ');
    if (last == std::string_view::npos) return std::nullopt;
    text = text.substr(0, last + 1);
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-') return std::nullopt;
    }
    std::int16_t value = 0;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (err != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace quorvix
