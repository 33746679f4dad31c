// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SettingsLineFormat.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "SettingsTestSupport.h"

namespace quorvix {
namespace {

using testing::TempDir;

// Pins the settings text format from both sides: the record writer, the tokenizer, the 16-bit
// number parser and the size-limited file reader. Reading is looser than writing, since commas and
// single line ends also separate fields. Each nextText or nextInt16 call consumes one field, so
// the order of calls is the order of the fields, and allTexts drains a reader until it gives no
// value.
std::vector<std::string> allTexts(SettingsReader reader) {
    std::vector<std::string> fields;
    while (auto f = reader.nextText()) fields.push_back(*f);
    return fields;
}

TEST(SettingsLineFormat, RecordIsSpaceTextCrCrLf) {
    EXPECT_EQ(settingsRecord("1"), std::string(" 1\r\r\n"));
    EXPECT_EQ(settingsRecord("0.02"), std::string(" 0.02\r\r\n"));
}

// Spaces, CR and LF are skipped only in front of a field, which then runs to the next comma or
// line end. So "x ,, y\r" gives "x " with its blank, then an empty field, then "y".
TEST(SettingsLineFormat, TokenizerSkipsBlanksAndLineEndsAndSplitsAtComma) {
    struct Case {
        std::string content;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {" 1\r\r\n 0.02\r\r\n", {"1", "0.02"}},
        {"a,b\r\nc\n\n\n  d", {"a", "b", "c", "d"}},  // the last field ends at the end of the file
        {"x ,, y\r", {"x ", "", "y"}},                 // trailing blanks stay; an empty field between commas
        {"\t5\r\n", {"\t5"}},                          // only spaces, CR and LF are skipped
        {"  \r\r\n\r\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(allTexts(SettingsReader(c.content)), c.fields) << c.content;
}

// With the flag set, 123 may be only the front of a longer number, so it is dropped instead of
// being read as a wrong value.
TEST(SettingsLineFormat, FieldCutOffByTheReadLimitIsNoField) {
    SettingsReader cut(" 1\r\r\n 123", true);
    EXPECT_EQ(cut.nextText(), "1");
    EXPECT_EQ(cut.nextText(), std::nullopt);
}

TEST(SettingsLineFormat, Int16FieldsAcceptOnlyWholeNumbersInRange) {
    struct Case {
        const char* field;
        std::optional<std::int16_t> value;
    };
    const Case cases[] = {
        {"1", 1},          {"-1", -1},          {"+5", 5},           {"0007", 7},
        {"1  ", 1},        {"32767", 32767},    {"-32768", -32768},  {"32768", std::nullopt},
        {"-32769", std::nullopt}, {"1.0", std::nullopt}, {"1e2", std::nullopt}, {"abc", std::nullopt},
        {"1x", std::nullopt},     {"+-1", std::nullopt}, {"-", std::nullopt},   {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // The comma ends the field, so the "" case is an empty field and not the end of the input.
        SettingsReader reader(std::string(c.field) + ",");
        EXPECT_EQ(reader.nextInt16(), c.value) << '"' << c.field << '"';
    }
}

TEST(SettingsLineFormat, WriterRefusesTextsThatWouldNotReadBackAndKeepsTheOldFile) {
    TempDir dir;
    const auto path = dir.file("s.txt");
    testing::writeBytes(path, "old");
    // A comma, CR or LF would split the text on reading, and blanks alone would be skipped. The
    // old bytes must survive, so the check has to come before the file is replaced.
    for (const char* bad : {"", "   ", "1,5", "a\rb", "a\nb"}) {
        EXPECT_FALSE(writeSettingsFile(path, {"1", bad})) << '"' << bad << '"';
        EXPECT_EQ(testing::readBytes(path), "old");
    }
    // A leading blank is accepted: the record then starts with two spaces, and reading skips both.
    ASSERT_TRUE(writeSettingsFile(path, {"1", " 2"}));
    EXPECT_EQ(testing::readBytes(path), std::string(" 1\r\r\n  2\r\r\n"));
    EXPECT_FALSE(writeSettingsFile(dir.file("missing/s.txt"), {"1"}));
}

TEST(SettingsLineFormat, FileReaderIsBoundedAndRefusesWhatIsNotAFile) {
    TempDir dir;
    EXPECT_FALSE(SettingsReader::fromFile(dir.file("none.txt")));
    EXPECT_FALSE(SettingsReader::fromFile(dir.path()));
    EXPECT_FALSE(SettingsReader::fromFile("/dev/zero"));

    // Records needed at the start of a long file are read; the rest is never looked at.
    std::string longFile = testing::records({"7", "8"});
    for (int i = 0; i < 65536; ++i) longFile += " 1\r\r\n";
    testing::writeBytes(dir.file("long.txt"), longFile);
    auto reader = SettingsReader::fromFile(dir.file("long.txt"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->nextInt16(), 7);
    EXPECT_EQ(reader->nextInt16(), 8);

    // One field running past the limit.
    testing::writeBytes(dir.file("huge.txt"), " " + std::string(kMaxSettingsFileBytes + 10, '9'));
    reader = SettingsReader::fromFile(dir.file("huge.txt"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->nextText(), std::nullopt);

    // Exactly at the limit the last field is whole.
    testing::writeBytes(dir.file("edge.txt"), std::string(kMaxSettingsFileBytes - 1, ' ') + "5");
    reader = SettingsReader::fromFile(dir.file("edge.txt"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->nextInt16(), 5);
}

}  // namespace
}  // namespace quorvix
