// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "RecentFiles.h"

#include <algorithm>
#include <cstdio>

#include "AtomicFile.h"

namespace quorvix {
namespace {

// Keeps the recent-files list as plain text and filters it in both directions. readRecentFiles and
// addRecentFile pass every candidate through isRecentFileEntry, which relies on a hand-written
// UTF-8 check, while writeRecentFiles stores what it is given unchecked. A caller reads the list,
// adds to it in memory, then writes it back whole, and an empty path turns reading and writing
// into no-ops.
constexpr std::size_t kMaxEntryBytes = 4096;

// Length of the UTF-8 sequence that starts with lead, 0 when lead cannot start one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isValidUtf8WithoutControls(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = sequenceLength(lead);
        // Rejecting a sequence cut off by the end of the text also keeps the text[i + k] reads
        // below in range.
        if (length == 0 || i + length > text.size()) return false;
        if (length == 1 && (lead < 0x20 || lead == 0x7F)) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        if (length > 1) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            // Overlong forms, UTF-16 surrogates and code points above U+10FFFF.
            if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
                (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
                return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

std::string recentFilesPath(const std::string& settingsFolder) {
    if (settingsFolder.empty()) return {};
    return settingsFolder + "/" + std::string(kRecentFilesName);
}

bool isRecentFileEntry(std::string_view path) {
    return !path.empty() && path.front() == '/' && path.size() <= kMaxEntryBytes && isValidUtf8WithoutControls(path);
}

std::vector<std::string> readRecentFiles(const std::string& path) {
    std::vector<std::string> list;
    std::FILE* file = path.empty() ? nullptr : openRegularFileForReading(path);
    if (file == nullptr) return list;
    std::string line;
    bool tooLong = false;
    const auto finishLine = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!tooLong && isRecentFileEntry(line) && std::find(list.begin(), list.end(), line) == list.end())
            list.push_back(line);
        line.clear();
        tooLong = false;
    };
    for (int c = std::getc(file); c != EOF && list.size() < kRecentFilesCapacity; c = std::getc(file)) {
        if (c == '\n') {
            finishLine();
        } else if (line.size() <= kMaxEntryBytes) {
            // The line may grow to 4097 bytes, so that a path of 4096 bytes still fits together
            // with its CR. One more byte sets tooLong, and the line is dropped rather than stored
            // cut short.
            line.push_back(static_cast<char>(c));
        } else {
            tooLong = true;
        }
    }
    // The last line may lack its LF.
    if (list.size() < kRecentFilesCapacity && !line.empty()) finishLine();
    std::fclose(file);
    return list;
}

bool writeRecentFiles(const std::string& path, const std::vector<std::string>& list) {
    if (path.empty()) return false;
    std::string text;
    for (const std::string& entry : list) text += entry + "\n";
    return writeFileAtomically(path, text);
}

void addRecentFile(std::vector<std::string>& list, const std::string& path) {
    if (!isRecentFileEntry(path)) return;
    // Erasing first means that reopening a listed image pushes nothing out: 10 entries become 9,
    // then 10 again. A new path makes 11 and the last one goes.
    std::erase(list, path);
    list.insert(list.begin(), path);
    if (list.size() > kRecentFilesCapacity) list.resize(kRecentFilesCapacity);
}

}  // namespace quorvix
