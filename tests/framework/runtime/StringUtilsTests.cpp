/*
 * Checks the text helpers by comparing literal inputs with literal results; no test shares state
 * with another, so they can run in any order. Tables go through a loop of EXPECT_EQ, which carries
 * on after a mismatch and prints the failing input. Text beyond ASCII is mostly spelled as UTF-8
 * bytes, because many cases turn on whether a helper works by character or by byte. Empty, null
 * and malformed input has expected results too, so changing one of those fallbacks fails a test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Exceptions.h"
#include "framework/runtime/StringExtensions.h"
#include "framework/runtime/StringUtils.h"

namespace qm {

TEST(StringUtilsTest, TitelizeTable) {
    // A space goes in before a capital only when the character just before it is a lower-case
    // letter. So the dot in "SoundManager.RuntimeSoundPool" vanishes without leaving a gap, and
    // "level2Boss" and "HTTPServer" stay whole. The literal with U+3000 is written in two pieces
    // because a hex escape takes in every hex digit that follows, and 'b' is one.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"GameManager", "Game Manager"},
        {"SoundManager.RuntimeSoundPool", "Sound ManagerRuntime Sound Pool"},
        {"my level2Boss", "My Level2Boss"},
        {"HTTPServer", "HTTPServer"},
        {"__a", "A"},
        {"hello world", "Hello World"},
        {"", ""},
        {std::nullopt, ""},
        {"caf\xC3\xA9Menu", "Caf Menu"},        // é is dropped, but as a lower-case letter it starts a word
        {"a\xE3\x80\x80" "b", "A B"},           // U+3000 is white space
        {"SoundManagerSettings", "Sound Manager Settings"},
        {"\xFF\xFEx", "X"},                     // invalid bytes are dropped like any other character
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(StringUtils::Titelize(input), expected) << input.value_or("(null)");
}

TEST(StringUtilsTest, NumberWordsAndTimeStrings) {
    // Millions are the largest unit, so their count is itself spelled out: 2147 million reads "two
    // thousand one hundred and forty-seven million". INT32_MIN is listed because its magnitude,
    // 2147483648, does not fit in int32_t.
    const std::pair<int32_t, const char*> words[] = {
        {0, "zero"}, {7, "seven"}, {20, "twenty"}, {42, "forty-two"}, {100, "one hundred"}, {115, "one hundred and fifteen"},
        {1000000, "one million"}, {1200034, "one million two hundred thousand and thirty-four"}, {-3, "negative three"},
        {INT32_MIN, "negative two thousand one hundred and forty-seven million four hundred and eighty-three thousand six hundred and forty-eight"},
    };
    for (const auto& [value, expected] : words) EXPECT_EQ(StringUtils::GetNameOfInt(value), expected) << value;

    // The hour field appears from 3600 s on, and 3725 s splits into 1 h, 2 min and 5 s. Hours wrap
    // at a day: 90000 s is 25 h and prints as 1 h. Negative and non-finite times fall back to
    // zero.
    const std::pair<float, const char*> times[] = {
        {0.0f, "00:00"}, {-5.0f, "00:00"}, {5.0f, "00:05"}, {59.4f, "00:59"}, {60.0f, "01:00"}, {75.4f, "01:15"},
        {3600.0f, "01:00:00"}, {3725.0f, "01:02:05"}, {90000.0f, "01:00:00"},
        {59.9996f, "01:00"},      // rounds to a minute, and prints as one
        {3599.9996f, "01:00:00"},
        {std::nanf(""), "00:00"}, {INFINITY, "00:00"},
    };
    for (const auto& [t, expected] : times) EXPECT_EQ(StringUtils::GetTimeString(t), expected) << t;
}

TEST(StringUtilsTest, CleaningAndBuildingText) {
    // The first flag keeps spaces and punctuation, the second turns an accented letter into its
    // plain one before other characters are dropped. Without the second, the é is lost altogether
    // and "Caf" remains. An underscore survives even with both flags off, while tab and newline
    // go.
    EXPECT_EQ(StringUtils::Santise("Caf\xC3\xA9 au lait!", false, true), "Cafeaulait");
    EXPECT_EQ(StringUtils::Santise("Caf\xC3\xA9 au lait!", true, true), "Cafe au lait!");
    EXPECT_EQ(StringUtils::Santise("Caf\xC3\xA9 au lait!", true, false), "Caf au lait!");
    EXPECT_EQ(StringUtils::Santise("a_b\tc\n", false, false), "a_bc");
    EXPECT_EQ(StringUtils::Santise(std::nullopt, true, true), "");
    EXPECT_EQ(StringUtils::Variableize("My Var-1", true, true), "_myVar1");
    // Covers both ways to write an accent: a single precomposed character, one of them with two
    // marks, and a plain 'e' followed by a combining mark.
    EXPECT_EQ(StringUtils::ReplaceDiacritics("\xC3\x85ngstr\xC3\xB6m \xE1\xBA\xA4 e\xCC\x81"), "Angstrom A e");
    // The last character, U+2016, has no replacement and must pass through unchanged. The ellipsis
    // grows from one character to three, so the result can be longer in characters than the input.
    EXPECT_EQ(StringUtils::ReplaceSmartCharacters("\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\x94 it\xE2\x80\x99s\xE2\x80\xA6 \xE2\x80\x96"),
              "\"Hi\" - it's... \xE2\x80\x96");
    // The no-break space counts as white space too. The literal is split before "c" because 'c'
    // would be read as part of the hex escape.
    EXPECT_EQ(StringUtils::RemoveWhiteSpace(" a\tb\xC2\xA0" "c\n"), "abc");
    EXPECT_EQ(StringUtils::Capitalise("\xC3\xA9t\xC3\xA9"), "\xC3\x89t\xC3\xA9");
    EXPECT_EQ(StringUtils::AddArticle("apple"), "an apple");
    EXPECT_EQ(StringUtils::AddArticle("yak"), "a yak");
    // Tokens are trimmed, and the last flag chooses between OR and AND. Parentheses come only with
    // two or more tokens; with none the query is returned as it was.
    EXPECT_EQ(StringUtils::AppendSearchTokens("q", "tag:", {"a", " b "}, true), "q (tag:a OR tag:b)");
    EXPECT_EQ(StringUtils::AppendSearchTokens("q", "tag:", {"a", "b", "c"}, false), "q (tag:a AND tag:b AND tag:c)");
    EXPECT_EQ(StringUtils::AppendSearchTokens("q", "t:", {" x"}, true), "q t:x");
    EXPECT_EQ(StringUtils::AppendSearchTokens("q", "t:", {}, true), "q");
    EXPECT_EQ(StringUtils::GetParameterList(true, {1, "two", nullptr, 2.5f}), "1, two, null, 2.5");
    EXPECT_EQ(StringUtils::GetParameterList(false, {"a", "b"}), "a\nb");
    // Arguments alternate between name and value, so the lone "z" at the end is paired with null.
    EXPECT_EQ(StringUtils::GetNamedParameterList(true, {"x", 1, "y", nullptr, "z"}), "x: 1, y: null, z: null");
    EXPECT_EQ(StringUtils::GetLongestCommonPrefix({"interstellar", "internet", "interval"}), "inter");
    EXPECT_EQ(StringUtils::GetLongestCommonPrefix({"same"}), "same");
    EXPECT_EQ(StringUtils::GetLongestCommonPrefix({}), "");
    // The two last letters are C3 A9 and C3 A8, so they share their first byte. A prefix taken
    // byte by byte would end in a stray C3, which is not valid UTF-8.
    EXPECT_EQ(StringUtils::GetLongestCommonPrefix({"caf\xC3\xA9", "caf\xC3\xA8"}), "caf") << "never half a character";

    int lines = 0;
    EXPECT_EQ(StringUtils::SplitIntoLines("aaa bbb ccc", 3, lines), "aaa\nbbb\nccc");
    EXPECT_EQ(lines, 3);
    // The limit counts the space, so "a b" just fits in 3. A word longer than the limit is not
    // broken but gets a line of its own.
    EXPECT_EQ(StringUtils::SplitIntoLines("a b cdefg h", 3, lines), "a b\ncdefg\nh");
    EXPECT_EQ(lines, 3);
}

TEST(StringUtilsTest, CharacterClasses) {
    // ASCII has 94 visible characters; taking away 52 letters and 10 digits leaves 32. The letters
    // list capitals first, which puts 'a' at index 26.
    EXPECT_EQ(StringUtils::GetAsciiPunctuation().size(), 32u);
    EXPECT_EQ(StringUtils::GetAsciiLetters().size(), 52u);
    EXPECT_EQ(StringUtils::GetAsciiLetters()[26], 'a');
    EXPECT_EQ(StringUtils::GetAsciiNumbers().front(), '0');
    EXPECT_TRUE(StringUtils::IsAsciiPunctuation('~'));
    EXPECT_FALSE(StringUtils::IsAsciiPunctuation(' '));
    EXPECT_FALSE(StringUtils::IsVowel('y'));
}

TEST(InflectorTest, PluralsAndSingulars) {
    // A capital first letter carries over to irregular forms, as in "Person", and words without a
    // plural are recognised in either case.
    const std::pair<const char*, const char*> plurals[] = {
        {"cat", "cats"}, {"bus", "buses"}, {"box", "boxes"}, {"city", "cities"}, {"day", "days"}, {"knife", "knives"},
        {"wolf", "wolves"}, {"person", "people"}, {"woman", "women"}, {"mouse", "mice"}, {"octopus", "octopi"},
        {"tomato", "tomatoes"}, {"quiz", "quizzes"}, {"ox", "oxen"}, {"matrix", "matrices"}, {"index", "indices"},
        {"vertex", "vertices"}, {"axis", "axes"}, {"datum", "data"}, {"analysis", "analyses"}, {"sheep", "sheep"},
        {"cactus", "cactus"}, {"Person", "People"}, {"child", "children"}, {"Sheep", "Sheep"},
    };
    for (const auto& [word, plural] : plurals) EXPECT_EQ(StringUtils::Pluralise(word), plural) << word;
    // A lone "s" is returned as it is instead of being cut to nothing, and "news" and "series"
    // keep their ending because it is not a plural one.
    const std::pair<const char*, const char*> singulars[] = {
        {"cats", "cat"}, {"buses", "bus"}, {"cities", "city"}, {"knives", "knife"}, {"wives", "wife"},
        {"wolves", "wolf"}, {"people", "person"}, {"mice", "mouse"}, {"cacti", "cactus"}, {"quizzes", "quiz"},
        {"oxen", "ox"}, {"matrices", "matrix"}, {"indices", "index"}, {"analyses", "analysis"}, {"bases", "basis"},
        {"news", "news"}, {"movies", "movie"}, {"series", "series"}, {"data", "datum"}, {"s", "s"},
    };
    for (const auto& [word, singular] : singulars) EXPECT_EQ(StringUtils::Singularise(word), singular) << word;
    // The article is added only for a count of 1 with the flag set. A count of 0 takes the plural,
    // and the flag then changes nothing.
    EXPECT_EQ(StringUtils::Pluralise("box", 1, true), "a box");
    EXPECT_EQ(StringUtils::Pluralise("box", 1), "box");
    EXPECT_EQ(StringUtils::Pluralise("box", 0, true), "boxes");
}

TEST(InflectorTest, OddInputReturnsAResult) {
    EXPECT_EQ(StringUtils::Pluralise(""), "s");
    EXPECT_EQ(StringUtils::Singularise(""), "");
    EXPECT_EQ(StringUtils::Pluralise("?!."), "?!.s");
    EXPECT_EQ(StringUtils::Singularise("..."), "...");
    // A matcher that recursed once per character could exhaust the stack at this length.
    const std::string longText(20000, 'a');
    EXPECT_EQ(StringUtils::Pluralise(longText), longText + "s");
    EXPECT_EQ(StringUtils::Singularise(longText + "s"), longText);
    EXPECT_EQ(StringUtils::Pluralise("caf\xC3\xA9"), "caf\xC3\xA9s");
}

TEST(InflectorTest, OrdinalsAndCaseForms) {
    // 11, 12 and 13 take "th" despite their last digit, and so does 111, so the last two digits
    // have to be looked at. The row for -1 pins that a negative number takes "th" as well.
    const std::pair<int, const char*> ordinals[] = {{1, "1st"},     {2, "2nd"},     {3, "3rd"},   {4, "4th"},
                                                    {11, "11th"},   {12, "12th"},   {13, "13th"}, {21, "21st"},
                                                    {102, "102nd"}, {111, "111th"}, {-1, "-1th"}, {INT32_MIN, "-2147483648th"}};
    for (const auto& [n, expected] : ordinals) EXPECT_EQ(StringUtils::Ordinalize(n), expected) << n;
    EXPECT_EQ(StringUtils::Inflector::Ordinalize("22"), "22nd");
    EXPECT_THROW(StringUtils::Inflector::Ordinalize("x2"), ArgumentException);
    // A break falls before the last capital of a run when a lower-case letter follows, so
    // "HTTPFilter" gives two words. Titelize, by contrast, leaves "HTTPServer" in one piece.
    EXPECT_EQ(StringUtils::Inflector::Underscore("SoundBankHTTPFilter-two words"), "sound_bank_http_filter_two_words");
    EXPECT_EQ(StringUtils::Inflector::Titleize("someTitle_here"), "Some Title Here");
    EXPECT_EQ(StringUtils::Inflector::Humanize("employee_salary"), "Employee salary");
    EXPECT_EQ(StringUtils::Inflector::Pascalize("move_state_a"), "MoveStateA");
    EXPECT_EQ(StringUtils::Inflector::Camelize("move_state"), "moveState");
    EXPECT_EQ(StringUtils::Inflector::Dasherize("a_b_c"), "a-b-c");
    // Capitalize also lowers the rest of the word, whereas Uncapitalize touches only the first
    // letter.
    EXPECT_EQ(StringUtils::Inflector::Capitalize("hELLO"), "Hello");
    EXPECT_EQ(StringUtils::Inflector::Uncapitalize("HELLO"), "hELLO");
    EXPECT_THROW(StringUtils::Inflector::Capitalize(""), ArgumentException);
}

TEST(StringExtensionsTest, Table) {
    using namespace StringExtensions;
    // Trimming takes the whole run at both ends. The character is a full code point, so the
    // two-byte é is matched and removed as a unit.
    EXPECT_EQ(Trim("--ab--", U'-'), "ab");
    EXPECT_EQ(Trim("ab", U'-'), "ab");
    EXPECT_EQ(Trim("----", U'-'), "");
    EXPECT_EQ(Trim("\xC3\xA9x\xC3\xA9", U'\u00E9'), "x");
    EXPECT_EQ(Combine({"a", "b", "c"}, U','), "a,b,c");
    EXPECT_EQ(Combine({"a"}, U','), "a");
    EXPECT_EQ(Combine({}, U','), "");
    EXPECT_EQ(Combine({"a", "b"}), "ab");
    EXPECT_TRUE(Contains("a\xC3\xA9", U'\u00E9'));
    EXPECT_EQ(RemoveFromEnd("Sound Manager Project Settings", "Project Settings"), "Sound Manager ");
    EXPECT_EQ(RemoveFromEnd("Sound Manager Project Settings", "Settings"), "Sound Manager Project ");
    EXPECT_EQ(RemoveFromEnd("Pool(Clone)", "x"), "Pool(Clone)");
    EXPECT_EQ(RemoveFromStart("prefix_name", "prefix_"), "name");
    EXPECT_EQ(TrimFromLastIndexOF("a/b/c", U'/'), "a/b");
    EXPECT_EQ(TrimFromLastIndexOF("a--b--c", "--"), "a--b");
    EXPECT_EQ(TrimFromLastIndexOF("abc", U'/'), "abc");
    // Counting skips past each match, so "aa" is found at 0 and 2. NthIndexOf lets matches overlap
    // (0, 1, 2), which is why the second is at 1 and a fourth does not exist. Its count starts at
    // 1, so asking for number 0 gives -1.
    EXPECT_EQ(CountOccurencesOf("aaaa", "aa"), 2);
    EXPECT_EQ(CountOccurencesOf("aaaa", ""), 0);
    EXPECT_EQ(CountOccurencesOf("banana", U'a'), 3);
    EXPECT_EQ(NthIndexOf("aaaa", 2, "aa"), 1);
    EXPECT_EQ(NthIndexOf("aaaa", 0, "aa"), -1);
    EXPECT_EQ(NthIndexOf("aaaa", 4, "aa"), -1);
    EXPECT_EQ(NthIndexOf("abcabc", 2, U'c'), 5);
    EXPECT_EQ(RemoveDuplicateWhitespace("a  b"), "a b");
    // In a mixed run the newline or the wide space is what remains, not the plain spaces around
    // it.
    EXPECT_EQ(RemoveDuplicateWhitespace("a \n  b"), "a\nb");
    EXPECT_EQ(RemoveDuplicateWhitespace("a\xE3\x80\x80 b"), "a\xE3\x80\x80" "b");
    EXPECT_EQ(SplitByWhitespace("  a  b "), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(SplitByWhitespace("   ").empty());
    EXPECT_TRUE(IsNullOrEmpty(std::nullopt));
    EXPECT_TRUE(IsNullOrEmpty(""));
    EXPECT_FALSE(IsNullOrEmpty("x"));
    std::string builder;
    // Append adds to what the builder already holds. Null becomes "null", a bool is written with a
    // capital, and AppendLine puts its newline after the last argument.
    Append(builder, nullptr, 5);
    EXPECT_EQ(builder, "null5");
    AppendLine(builder, "a", true, 1.5);
    EXPECT_EQ(builder, "null5aTrue1.5\n");
}

}  // namespace qm
