// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ZvqHeader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace zvq {
namespace {

// Writes and reads the text header at the front of a ZVQ file and works out the sizes that follow
// from it. On the way out, a header record is turned into field texts, which are then joined with
// the line ends of the chosen spelling. On the way in, parseHeader cuts the input down to the
// header text, takes the magic by position, splits five fields at separators and converts them,
// with the data type deciding how the two extremes are read. Failures come back as an error value
// or an empty optional, and no state is kept between calls.
bool isSeparator(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

// A decimal integer with an optional sign that fits 32 bits.
std::optional<std::int32_t> parseInt(std::string_view text) {
    // std::from_chars accepts a leading minus but no leading plus, so the plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Success alone is not enough, since from_chars stops quietly at the first character it cannot
    // use: "3.5" would give 3 with ".5" left over. Requiring the end of the text refuses that, and
    // ec catches values such as 99999999999 that do not fit.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A finite decimal real with "." as the point and an optional exponent.
std::optional<float> parseFloat(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    // from_chars also takes "inf" and "nan"; a header extreme must be a number.
    for (char c : text) {
        bool ok = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!ok) return std::nullopt;
    }
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                     std::chars_format::general);
    // A value beyond float range, such as 1E+99, is reported through ec, and trailing characters
    // are refused as in parseInt.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

// The magic starts at byte 0 without a leading space, while the other fields each get one. The
// last field also gets its line end. The result is not padded to 256 bytes; that is left to the
// caller.
std::string formatHeader(HeaderSpelling spelling, std::string_view dataType, std::string_view width,
                         std::string_view height, std::string_view minimum, std::string_view maximum) {
    const std::string_view fields[] = {dataType, width, height, minimum, maximum};
    std::string text(kMagic);
    if (spelling == HeaderSpelling::ConverterCR) {
        text += '\r';
        for (auto f : fields) {
            text += ' ';
            text += f;
            text += '\r';
        }
    } else {
        text += "\r\r\n";
        for (auto f : fields) {
            text += ' ';
            text += f;
            text += "\r\r\n";
        }
    }
    return text;
}

// to_chars without a format picks the shorter of fixed and exponent notation, so 2500 stays "2500"
// and 1e10f becomes "1e+10", then "1E+10". The shortest float text is far below 64 characters,
// which is why ec can be ignored.
std::string floatText(float value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    std::string text(buf, end);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

// The data type selects which pair of extremes is written; the other pair in the record is
// ignored.
std::string formatHeader(HeaderSpelling spelling, const ZvqHeader& h) {
    std::string minText = h.isFloat() ? floatText(h.floatMin) : std::to_string(h.intMin);
    std::string maxText = h.isFloat() ? floatText(h.floatMax) : std::to_string(h.intMax);
    return formatHeader(spelling, std::to_string(h.dataType), std::to_string(h.width),
                        std::to_string(h.height), minText, maxText);
}

HeaderParse parseHeader(std::string_view bytes) {
    HeaderParse result;
    if (bytes.size() > kHeaderBytes) bytes = bytes.substr(0, kHeaderBytes);
    // The zero padding ends the header text.
    if (auto nul = bytes.find('\0'); nul != std::string_view::npos) bytes = bytes.substr(0, nul);

    // The magic is taken by position, not as a token, because it contains a space itself. It ends
    // at CR, LF or after 8 characters.
    std::size_t pos = 0;
    while (pos < bytes.size() && pos < kMagicMaxChars && bytes[pos] != '\r' && bytes[pos] != '\n') ++pos;
    result.header.magic = std::string(bytes.substr(0, pos));
    if (pos == 0) {
        result.error = HeaderError::Truncated;
        return result;
    }

    std::string_view tokens[5];
    for (auto& token : tokens) {
        while (pos < bytes.size() && isSeparator(bytes[pos])) ++pos;
        std::size_t start = pos;
        while (pos < bytes.size() && !isSeparator(bytes[pos])) ++pos;
        // An empty token can occur only when the text has run out. A last field without a line end
        // is still complete, because the end of the text closes it too.
        if (start == pos) {
            result.error = HeaderError::Truncated;
            return result;
        }
        token = bytes.substr(start, pos - start);
    }

    auto dataType = parseInt(tokens[0]);
    auto width = parseInt(tokens[1]);
    auto height = parseInt(tokens[2]);
    if (!dataType || !width || !height) {
        result.error = HeaderError::NotANumber;
        return result;
    }
    ZvqHeader& h = result.header;
    // The fields are stored as they are accepted, so after a later error the header is partly
    // filled and its values should not be used without checking ok().
    h.dataType = *dataType;
    h.width = *width;
    h.height = *height;
    if (h.isFloat()) {
        auto lo = parseFloat(tokens[3]);
        auto hi = parseFloat(tokens[4]);
        if (!lo || !hi) {
            result.error = HeaderError::NotANumber;
            return result;
        }
        h.floatMin = *lo;
        h.floatMax = *hi;
    } else {
        auto lo = parseInt(tokens[3]);
        auto hi = parseInt(tokens[4]);
        if (!lo || !hi) {
            result.error = HeaderError::NotANumber;
            return result;
        }
        h.intMin = *lo;
        h.intMax = *hi;
    }
    // Size is checked last, so a field that is not a number is reported ahead of a bad size.
    if (h.width <= 0 || h.height <= 0) result.error = HeaderError::BadSize;
    return result;
}

HeaderParse readHeader(std::FILE* file) {
    char buf[kHeaderBytes];
    // A file shorter than 256 bytes is not an error here. Only the bytes actually read are passed
    // on, and the parser decides whether they hold a full header.
    std::size_t got = std::fread(buf, 1, sizeof buf, file);
    return parseHeader(std::string_view(buf, got));
}

// Compares just the prefix, so other version digits such as "ZVQ V999" pass as well.
bool hasZvqMagic(const ZvqHeader& header) { return header.magic.starts_with(kMagicPrefix); }

std::optional<std::uint64_t> pixelBlockBytes(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    // With both sides at most 2^31 - 1, 4 x width x height stays below 2^64 by about 2^34, so
    // neither the product nor the 256 bytes added in fileBytes can wrap.
    if (width > std::numeric_limits<std::int32_t>::max() || height > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return 4u * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
}

std::optional<std::uint64_t> fileBytes(std::int64_t width, std::int64_t height) {
    auto block = pixelBlockBytes(width, height);
    if (!block) return std::nullopt;
    return kHeaderBytes + *block;
}

}  // namespace zvq
