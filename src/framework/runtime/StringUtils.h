#pragma once
// Text helpers. Text is UTF-8; rules about characters (white space, letters,
// case) work on code points. Titelize turns type names into the titles that
// name singleton objects and resources.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime/TextValue.h"

namespace qm {

class StringUtils {
public:
    StringUtils() = delete;

    // Drops every character but ASCII letters and digits; a kept character
    // starts a new word (a space, upper-cased) after white space, or when it
    // is upper case after a lower-case character. "GameManager" gives
    // "Game Manager", "SoundManager.RuntimeSoundPool" "Sound ManagerRuntime Sound Pool".
    static std::string Titelize(std::optional<std::string_view> input);

    // English words: 115 gives "one hundred and fifteen".
    static std::string GetNameOfInt(int32_t value);
    // "00:SS", "MM:SS" or "HH:MM:SS" (hours of the day) of the time rounded
    // to the millisecond; the form follows the rounded time.
    static std::string GetTimeString(float time);

    // The first character upper-cased (empty text stays empty).
    static std::string Capitalise(std::string_view word);
    // "an " before a vowel (not y), else "a ".
    static std::string AddArticle(std::string_view word);
    static std::string RemoveWhiteSpace(std::string_view text);
    static std::string ReplaceSmartCharacters(std::string_view text);
    // Accented letters lose their marks: "é" becomes "e".
    static std::string ReplaceDiacritics(std::string_view text);
    // Keeps ASCII letters and digits, and the space and ASCII punctuation
    // with allowPunctuationAndSpaces, else '_'. Null or empty gives "".
    static std::string Santise(std::optional<std::string_view> input, bool allowPunctuationAndSpaces,
                               bool replaceDiacritics);
    static std::string Variableize(std::string_view input, bool lowercaseFirstLetter, bool addUnderscorePrefix);
    // "q (tag:a OR tag:b)"; one value gives "q tag:a"; none the token itself.
    static std::string AppendSearchTokens(std::string_view currentToken, std::string_view tokenPrefix,
                                          const std::vector<std::string>& values, bool orTokens);
    static std::string GetParameterList(bool oneLine, const std::vector<TextValue>& values);
    // Read as name, value, name, value ...; a last name without a value
    // shows "null".
    static std::string GetNamedParameterList(bool oneLine, const std::vector<TextValue>& namesAndValues);
    // Empty for an empty list; never cuts a character in two.
    static std::string GetLongestCommonPrefix(const std::vector<std::string>& strings);
    // A line ends at the first white space once it holds maxCharsInLine characters.
    static std::string SplitIntoLines(std::string_view text, int maxCharsInLine);
    static std::string SplitIntoLines(std::string_view text, int maxCharsInLine, int& numLines);

    static bool IsAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    static bool IsAsciiNumber(char32_t c) { return c >= '0' && c <= '9'; }
    static bool IsAsciiPunctuation(char32_t c) {
        return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
    }
    static bool IsVowel(char32_t c);
    static std::vector<char> GetAsciiNumbers();
    static std::vector<char> GetAsciiLetters();
    static std::vector<char> GetAsciiLowercaseLetters();
    static std::vector<char> GetUppercaseAsciiLetters();
    static std::vector<char> GetAsciiPunctuation();

    // The English inflector.
    static std::string Pluralise(std::string_view word);
    // Count 1: the word (with its article when includeArticle); else the plural.
    static std::string Pluralise(std::string_view word, int count, bool includeArticle = false);
    static std::string Singularise(std::string_view pluralWord);
    // "1st", "12th", "-1th".
    static std::string Ordinalize(int number);

    // Rule-based English inflection and case conversions.
    class Inflector {
    public:
        Inflector() = delete;
        static std::string Pluralize(std::string_view word);
        static std::string Singularize(std::string_view word);
        static std::string Ordinalize(int number);
        // Throws ArgumentException when the text is no integer.
        static std::string Ordinalize(std::string_view numberString);
        static std::string Titleize(std::string_view word);
        static std::string Humanize(std::string_view lowercaseAndUnderscoredWord);
        static std::string Pascalize(std::string_view lowercaseAndUnderscoredWord);
        static std::string Camelize(std::string_view lowercaseAndUnderscoredWord);
        static std::string Underscore(std::string_view pascalCasedWord);
        // Both throw ArgumentException for empty text.
        static std::string Capitalize(std::string_view word);
        static std::string Uncapitalize(std::string_view word);
        static std::string Dasherize(std::string_view underscoredWord);

    private:
        static std::string Suffix(int number);
    };
};

}  // namespace qm
