/*
 * Checks CSV reading and writing, from single lines to whole texts. A field is an optional string,
 * and an empty unquoted field reads as nullopt while a quoted empty one stays an empty string.
 */
#include <gtest/gtest.h>

#include "engine/base/Debug.h"
#include "framework/serialization/CSV.h"

namespace qm {

using Fields = std::vector<CSVField>;

TEST(CSVTest, ParseLineTable) {
    // An unclosed quote runs to the end of the line, and spaces are trimmed only outside quotes.
    const std::pair<const char*, Fields> cases[] = {
        {"a, \"b,c\" ,\"d\"\"e\",", {"a", "b,c", "d\"e", std::nullopt}},
        {"", {}},
        {",x", {std::nullopt, "x"}},
        {"a,b,", {"a", "b", std::nullopt}},
        {"a,\"", {"a", ""}},
        {"\"", {""}},
        {"\"\"", {""}},
        {"\"line\nbreak\",2", {"line\nbreak", "2"}},
        {"  spaced  ,\" kept \"", {"spaced", " kept "}},
        {"\"open,x", {"open,x"}},
        {"a\"\"b", {"a\"b"}},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(CSV::ParseLine(line), expected) << line;
}

TEST(CSVTest, ParseLineWithColumnCount) {
    LogCapture log;
    EXPECT_EQ(CSV::ParseLine("a,b", 3), (Fields{"a", "b", std::nullopt}));
    // The trailing comma makes a third, empty field, which is dropped silently; surplus fields
    // with content, as in the four-field line below, log an error.
    EXPECT_EQ(CSV::ParseLine("a,b,", 2), (Fields{"a", "b"}));
    EXPECT_EQ(log.Entries().size(), 0u);
    EXPECT_EQ(CSV::ParseLine("a,b,c,d", 2), (Fields{"a", "b"}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "More fields than expected in CSV line."));
}

TEST(CSVTest, CreateLineQuotesWhatNeedsIt) {
    EXPECT_EQ(CSV::CreateLine({"a b ", "x,y", std::nullopt, "say \"hi\""}), "a b,\"x,y\",,\"say \"\"hi\"\"\"");
    EXPECT_EQ(CSV::CreateLine({}), "");
    const Fields tricky = {"multi\nline", "cr\rhere", " pad ", "", "a\"\"b", std::nullopt};
    const std::string line = CSV::CreateLine(tricky);
    // The round trip is not exact: " pad " is trimmed, and the empty string comes back as nullopt.
    EXPECT_EQ(CSV::ParseLine(line), (Fields{"multi\nline", "cr\rhere", "pad", std::nullopt, "a\"\"b", std::nullopt}));
}

TEST(CSVTest, ParseLinesKeepsQuotedLineBreaks) {
    // Rows end at CRLF, LF or a lone CR, and the blank line yields no row.
    const std::string text = "name,notes\r\n\"Ann\",\"two\nlines\"\n\nBob,\"a,\"\"b\"\"\"\rlast,";
    const std::vector<Fields> expected = {
        {"name", "notes"}, {"Ann", "two\nlines"}, {"Bob", "a,\"b\""}, {"last", std::nullopt}};
    EXPECT_EQ(CSV::ParseLines(text), expected);
    const Fields row = {"x", "y\nz"};
    EXPECT_EQ(CSV::ParseLines(CSV::CreateLine(row) + "\n" + CSV::CreateLine(row)), (std::vector<Fields>{row, row}));
}

}  // namespace qm
