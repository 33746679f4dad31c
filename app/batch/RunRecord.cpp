// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "RunRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>

#include "AtomicFile.h"
#include "ImagePath.h"
#include "OutputNames.h"

namespace quorvix {
namespace {

// Bytes that would break a space-separated line are written as %XX.
std::string encodeField(std::string_view text) {
    // Upper-case digits only, because hexValue refuses "a" to "f" when the field is read back.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Without the cast, a byte of 0x80 or more could be negative and index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        // The escape character is escaped too, so decoding is unambiguous: "a b%" becomes
        // "a%20b%25". Control bytes, including line ends, go the same way, which keeps a record on
        // one line.
        if (byte <= 0x20 || byte >= 0x7F || c == '%') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out.empty() ? std::string("%") : out;  // "%" alone: the empty field
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reverses encodeField. A lone "%" is the empty field; anywhere else "%" needs two upper-case hex
// digits after it, or the whole field is refused. "a%20b" gives "a b", while "a%2" gives nothing.
std::optional<std::string> decodeField(std::string_view text) {
    if (text == "%") return std::string();
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own increment then passes the "%".
        i += 2;
    }
    return out;
}

// Cuts at each single space, so two spaces in a row yield an empty part and an empty line yields
// one empty part. The parts are views into line and must not outlive its text.
std::vector<std::string_view> splitSpaces(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The "<=" lets a line that ends in a space yield its last, empty part: "a " gives "a" and "".
    while (start <= line.size()) {
        const std::size_t space = line.find(' ', start);
        const std::size_t stop = space == std::string_view::npos ? line.size() : space;
        parts.push_back(line.substr(start, stop - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return parts;
}

// Accepts the text only when the number fills it to the end: "12" passes, while "12x", an empty
// text and a value too large for T do not.
template <typename T>
std::optional<T> parseNumber(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The one field order that both journalRecord and parseJournalRecord follow, so writing and
// reading cannot drift apart. Changing it changes the journal's format. The pointers lead into r
// and are valid only while r lives.
std::vector<std::string*> rowFields(SummaryRow& r) {
    return {&r.file,     &r.width,    &r.height,   &r.dataType,  &r.minimum,   &r.maximum,
            &r.roi1MinX, &r.roi1MinY, &r.roi1MaxX, &r.roi1MaxY,  &r.operation, &r.centroidX,
            &r.centroidY, &r.centroidWavelength, &r.area, &r.saturatedPixels};
}

// "line checksum": the line's own fingerprint closes it.
std::string sealed(const std::string& line) { return line + ' ' + fingerprint(line) + '\n'; }

// Undoes sealed for a line already stripped of its line end. The checksum holds no space, so the
// last space is where the body stops. The result is a view into line.
std::optional<std::string_view> unsealed(std::string_view line) {
    const std::size_t space = line.rfind(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view body = line.substr(0, space);
    if (fingerprint(body) != line.substr(space + 1)) return std::nullopt;
    return body;
}

// Cuts the fixed file name off the summary path, which leaves the folder with its trailing
// separator, or an empty text for the current folder. It relies on summaryPath ending in
// kSummaryFileName.
std::string summaryFolder(const BatchOptions& options) {
    const std::string summary = summaryPath(options);
    return summary.substr(0, summary.size() - kSummaryFileName.size());
}

// Goes on after a short write from where it stopped and repeats a write that a signal interrupted.
// A write of zero bytes counts as failure, since repeating it could loop forever.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// XORs each byte in before multiplying, with the product wrapping modulo 2^64. Empty input leaves
// the starting value, "cbf29ce484222325". Journals and manifests store these texts, so another
// hash or format would make existing ones unreadable or unmatched.
std::string fingerprint(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended over the upper bits of the
        // hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    // Sixteen digits, zero-padded, and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::FILE* file = openRegularFileForReading(path);
    if (file == nullptr) return std::nullopt;
    std::string content;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    // After an error the part already read is dropped, whereas an empty file gives an empty text,
    // not nothing.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    if (!ok) return std::nullopt;
    return content;
}

// Writes the options as "name=value" lines and hashes the text. Names, order and number formats
// are all part of the result: altering one gives the same options a different fingerprint.
std::string optionsFingerprint(const BatchOptions& o) {
    std::string text;
    const auto add = [&](std::string_view name, const std::optional<std::string>& value) {
        // The "+" and "-" keep an option given as an empty text ("out=+") apart from one not given
        // ("out=-").
        text += std::string(name) + '=' + (value ? "+" + *value : std::string("-")) + '\n';
    };
    add("analysis", o.analysisFile);
    // The content is hashed beside the path, so editing the file between two runs changes the
    // fingerprint although the command line is the same.
    if (o.analysisFile) add("analysis-content", readWholeFile(*o.analysisFile));
    add("out", o.outFolder);
    add("units", std::to_string(static_cast<int>(o.units)));
    add("roi", o.roiExtension);
    add("bias", o.masters.bias);
    add("dark", o.masters.dark);
    add("flat", o.masters.flat);
    char scale[64];
    // 17 significant digits are enough to tell any two doubles apart, so factors that differ only
    // in the last bit still give different texts.
    std::snprintf(scale, sizeof scale, "%d %.17g", static_cast<int>(o.darkScale.kind), o.darkScale.factor);
    add("dark-scale", std::string(scale));
    if (o.saturation) {
        char level[32];
        std::snprintf(level, sizeof level, "%.17g", *o.saturation);
        add("saturation", std::string(level));
    }
    if (!o.geometry) add("geometry", std::string("off"));
    add("spectrum-fits", o.spectrumFits ? std::optional<std::string>(std::to_string(static_cast<int>(*o.spectrumFits)))
                                        : std::nullopt);
    add("lines", o.linesFile);
    if (o.linesFile) add("lines-content", readWholeFile(*o.linesFile));
    return fingerprint(text);
}

std::string listFingerprint(const std::vector<std::string>& images) {
    std::string text;
    for (const std::string& image : images) {
        text += image;
        // The null after each path marks where it ends: without it the lists {"ab", "c"} and {"a",
        // "bc"} would hash alike. A path cannot hold a null itself.
        text += '\0';
    }
    return fingerprint(text);
}

// The index counts from 0 and the count must not be 0. Each block ends where the next begins, so
// the blocks cover the list without gap or overlap: 10 images in 3 shards give [0, 3), [3, 6) and
// [6, 10). With more shards than images some blocks are empty: 2 images in 3 shards start with [0,
// 0).
ImageBlock imageBlock(const BatchOptions& options) {
    const std::size_t count = options.images.size();
    if (!options.shard) return {0, count};
    const std::size_t i = options.shard->index;
    const std::size_t n = options.shard->count;
    return {i * count / n, (i + 1) * count / n};
}

std::string shardTag(const BatchOptions& options) {
    if (!options.shard) return {};
    return std::to_string(options.shard->index) + "-of-" + std::to_string(options.shard->count);
}

// Meant for a shard run: with an empty tag the name would hold two dots in a row.
std::string shardSummaryPath(const BatchOptions& options) {
    return summaryFolder(options) + "quorvix-summary." + shardTag(options) + ".csv";
}

std::string manifestPath(const BatchOptions& options) {
    return summaryFolder(options) + "quorvix-summary." + shardTag(options) + ".manifest";
}

// The tag gives every shard its own journal in a shared folder: index 0 of 3 uses
// quorvix-journal.0-of-3.txt, a whole run quorvix-journal.txt.
std::string journalPath(const BatchOptions& options) {
    const std::string tag = shardTag(options);
    return summaryFolder(options) + "quorvix-journal" + (tag.empty() ? "" : "." + tag) + ".txt";
}

// Compares sizes, not contents, and follows symbolic links. An empty list counts as complete.
bool filesComplete(const std::vector<std::pair<std::string, std::uint64_t>>& files) {
    for (const auto& [path, size] : files) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != size)
            return false;
    }
    return true;
}

std::optional<std::vector<std::pair<std::string, std::uint64_t>>> filesWithSizes(const std::vector<std::string>& paths) {
    std::vector<std::pair<std::string, std::uint64_t>> files;
    for (const std::string& path : paths) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        files.emplace_back(path, static_cast<std::uint64_t>(st.st_size));
    }
    return files;
}

// Layout: "image", its number, the fields of rowFields, masters, geometry if there is one, a count
// and the line fields, a count and the files as size and path, then the checksum. The counts come
// before their lists so that parseJournalRecord knows where each ends.
std::string journalRecord(const FinishedImage& finished) {
    // A copy, because rowFields hands out non-const pointers.
    SummaryRow row = finished.row;
    std::string line = "image " + std::to_string(finished.image);
    for (const std::string* field : rowFields(row)) line += ' ' + encodeField(*field);
    // "-" means no masters at all; masters present but empty are written "+%".
    line += ' ' + (row.masters ? "+" + encodeField(*row.masters) : std::string("-"));
    // Geometry is left out when absent. The "=" tells it from the line field count, which would
    // otherwise stand here and starts with a digit.
    if (row.geometry) line += " =" + encodeField(*row.geometry);
    line += ' ' + std::to_string(row.lineFields.size());
    for (const std::string& field : row.lineFields) line += ' ' + encodeField(field);
    line += ' ' + std::to_string(finished.files.size());
    for (const auto& [path, size] : finished.files) line += ' ' + std::to_string(size) + ' ' + encodeField(path);
    return sealed(line);
}

// Takes one line with its line end and returns either the whole record or nothing, never a
// half-filled one. The checksum is tested before any field is read.
std::optional<FinishedImage> parseJournalRecord(std::string_view line) {
    if (line.empty() || line.back() != '\n') return std::nullopt;  // torn: no line end
    const auto body = unsealed(line.substr(0, line.size() - 1));
    if (!body) return std::nullopt;
    const std::vector<std::string_view> parts = splitSpaces(*body);
    FinishedImage finished;
    std::vector<std::string*> fields = rowFields(finished.row);
    // The least a record can hold: "image" and the number, the 16 row fields, then masters and the
    // two counts, 21 parts in all. This makes the unchecked reads up to the first count valid,
    // even when geometry takes one of the places.
    if (parts.size() < 2 + fields.size() + 3 || parts[0] != "image") return std::nullopt;
    const auto image = parseNumber<std::size_t>(parts[1]);
    if (!image) return std::nullopt;
    finished.image = *image;
    std::size_t at = 2;
    for (std::string* field : fields) {
        auto text = decodeField(parts[at++]);
        if (!text) return std::nullopt;
        *field = std::move(*text);
    }
    const std::string_view masters = parts[at++];
    if (masters.starts_with('+')) {
        auto text = decodeField(masters.substr(1));
        if (!text) return std::nullopt;
        finished.row.masters = std::move(*text);
    } else if (masters != "-") {
        return std::nullopt;
    }
    if (at < parts.size() && parts[at].starts_with('=')) {
        auto text = decodeField(parts[at++].substr(1));
        if (!text) return std::nullopt;
        finished.row.geometry = std::move(*text);
    }
    const auto lineCount = parseNumber<std::size_t>(parts[at++]);
    // The extra 1 is the file count, which must still follow the line fields.
    if (!lineCount || parts.size() < at + *lineCount + 1) return std::nullopt;
    for (std::size_t f = 0; f < *lineCount; ++f) {
        auto text = decodeField(parts[at++]);
        if (!text) return std::nullopt;
        finished.row.lineFields.push_back(std::move(*text));
    }
    const auto fileCount = parseNumber<std::size_t>(parts[at++]);
    // Each file takes two parts, and nothing may be left over after the last.
    if (!fileCount || parts.size() != at + 2 * *fileCount) return std::nullopt;
    for (std::size_t f = 0; f < *fileCount; ++f) {
        const auto size = parseNumber<std::uint64_t>(parts[at++]);
        auto path = decodeField(parts[at++]);
        if (!size || !path) return std::nullopt;
        finished.files.emplace_back(std::move(*path), *size);
    }
    return finished;
}

Journal::~Journal() {
    if (fd_ >= 0) ::close(fd_);
}

bool Journal::open(const std::string& path, const std::string& runLine, bool resume,
                   std::map<std::size_t, FinishedImage>& recorded) {
    path_ = path;
    // The match covers the checksum and the line end, so a run line that merely begins like this
    // one does not pass for the same run.
    const std::string header = sealed(runLine);
    bool keep = false;
    if (resume) {
        if (const auto text = readWholeFile(path); text && text->starts_with(header)) {
            keep = true;
            std::size_t start = header.size();
            while (start < text->size()) {
                const std::size_t end = text->find('\n', start);
                if (end == std::string::npos) break;  // a torn last record
                // A complete line that fails to parse is passed over and reading goes on after it.
                // When an image was recorded twice, the later record wins.
                if (auto finished = parseJournalRecord(std::string_view(*text).substr(start, end + 1 - start)))
                    recorded[finished->image] = std::move(*finished);
                start = end + 1;
            }
            // A torn tail is cut away, so that the next record starts a line of its own.
            if (start < text->size() && ::truncate(path.c_str(), static_cast<off_t>(start)) != 0) return false;
        }
    }
    // Without O_CREAT a missing file fails with ENOENT, which the retry below depends on. O_APPEND
    // puts every write at the current end of the file, and O_NOFOLLOW refuses a symbolic link as
    // the last part of the path.
    const auto openForAppending = [&] { return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW); };
    if (keep) {
        fd_ = openForAppending();
        return fd_ >= 0;
    }
    // Nothing was kept, so the caller must not find records left in its map from before.
    recorded.clear();
    // A new journal is written whole (its first line) before records are appended. Another
    // run finishing in the same folder removes its journal of the same name, possibly
    // between this run's write and its open: then it is written again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!writeFileAtomically(path, header)) return false;
        fd_ = openForAppending();
        // Only a file that vanished is worth another attempt; other errors would just repeat.
        if (fd_ >= 0 || errno != ENOENT) break;
    }
    return fd_ >= 0;
}

bool Journal::append(const FinishedImage& finished) {
    if (fd_ < 0) return false;
    // One write of the whole record: records of the run's jobs never interleave.
    return writeAll(fd_, journalRecord(finished)) && ::fdatasync(fd_) == 0;
}

// Resetting the descriptor makes a later append return false and keeps the destructor from closing
// it a second time. With no journal opened, path_ is empty and nothing is unlinked.
void Journal::remove() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!path_.empty()) ::unlink(path_.c_str());
}

// Seven fixed lines, then one per file. parseManifest recognises each line by its position as well
// as its first word, so the order must change in both places together.
std::string manifestText(const ShardManifest& m) {
    std::string text = "quorvix-shard 1\n";
    text += "options " + m.options + "\n";
    text += "list " + m.list + " " + std::to_string(m.images) + "\n";
    text += "shard " + std::to_string(m.index) + " " + std::to_string(m.count) + "\n";
    text += "block " + std::to_string(m.begin) + " " + std::to_string(m.end) + "\n";
    text += "summary " + m.summary + "\n";
    text += std::string("failed ") + (m.failed ? "1" : "0") + "\n";
    for (const auto& [path, size] : m.files) text += "file " + std::to_string(size) + " " + encodeField(path) + "\n";
    return text;
}

std::optional<ShardManifest> parseManifest(std::string_view text) {
    ShardManifest m;
    std::size_t start = 0;
    std::size_t lineNumber = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // Every line needs its line end, so a manifest cut off in the middle of a line is refused.
        if (end == std::string_view::npos) return std::nullopt;
        const std::vector<std::string_view> p = splitSpaces(text.substr(start, end - start));
        start = end + 1;
        // A part that is absent reads as no number, like one that does not parse.
        const auto number = [&](std::size_t i) { return i < p.size() ? parseNumber<std::size_t>(p[i]) : std::nullopt; };
        switch (lineNumber++) {
            case 0:
                if (p.size() != 2 || p[0] != "quorvix-shard" || p[1] != "1") return std::nullopt;
                break;
            case 1:
                if (p.size() != 2 || p[0] != "options") return std::nullopt;
                m.options = p[1];
                break;
            case 2:
                if (p.size() != 3 || p[0] != "list" || !number(2)) return std::nullopt;
                m.list = p[1];
                m.images = *number(2);
                break;
            case 3:
                if (p.size() != 3 || p[0] != "shard" || !number(1) || !number(2)) return std::nullopt;
                m.index = *number(1);
                m.count = *number(2);
                break;
            case 4:
                if (p.size() != 3 || p[0] != "block" || !number(1) || !number(2)) return std::nullopt;
                m.begin = *number(1);
                m.end = *number(2);
                break;
            case 5:
                if (p.size() != 2 || p[0] != "summary") return std::nullopt;
                m.summary = p[1];
                break;
            case 6:
                if (p.size() != 2 || p[0] != "failed" || (p[1] != "0" && p[1] != "1")) return std::nullopt;
                m.failed = p[1] == "1";
                break;
            default: {
                if (p.size() != 3 || p[0] != "file") return std::nullopt;
                const auto size = parseNumber<std::uint64_t>(p[1]);
                auto path = decodeField(p[2]);
                if (!size || !path) return std::nullopt;
                m.files.emplace_back(std::move(*path), *size);
            }
        }
    }
    // All seven fixed lines are required, even if there are no files; an empty text ends here too.
    if (lineNumber < 7) return std::nullopt;
    return m;
}

}  // namespace quorvix
