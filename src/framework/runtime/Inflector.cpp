/*
 * Turns words and numbers into other written forms: plural and singular, ordinals, and the casing
 * styles used for identifiers and titles. Plural and singular both go through ApplyRules, which
 * walks one of two rule tables from its end to its start, so the later and more special rules win
 * over the general ones at the front. The tables are built once, on first use, and then shared
 * read-only. The casing methods build on each other: Titleize runs Underscore, then Humanize, and
 * Camelize runs Pascalize, then Uncapitalize. Capitalize and Uncapitalize throw on an empty word,
 * and so do the methods that end in them.
 */
#include <regex>

#include "engine/base/Exceptions.h"
#include "framework/runtime/StringUtils.h"
#include "framework/runtime/Unicode.h"

namespace qm {

namespace {
// One search pattern and its replacement text, where $1 and $2 stand for captured groups. Matching
// ignores case, while a captured group puts back the letters as the word had them.
struct Rule {
    Rule(const std::string& pattern, std::string replacement)
        : regex(pattern, std::regex::ECMAScript | std::regex::icase), replacement(std::move(replacement)) {}
    std::regex regex;
    std::string replacement;
};

// Order is part of the data here: a rule added further down is tried earlier, so a general pattern
// must stay above the exceptions to it.
struct Rules {
    std::vector<Rule> plurals;
    std::vector<Rule> singulars;
    std::vector<std::string> uncountables;

    Rules() {
        // "$" at the top is the fallback that appends s, and "s$" just after it leaves a word like
        // "cats" unchanged. A group that took no part in the match expands to nothing, so
        // "$1$2ves" serves both alternatives of its pattern: "wife" gives "wives" through $1 and
        // "wolf" gives "wolves" through $2.
        const char* plural[][2] = {
            {"$", "s"}, {"s$", "s"}, {"(ax|test)is$", "$1es"}, {"(octop|vir|alumn|fung)us$", "$1i"},
            {"(alias|status)$", "$1es"}, {"(bu)s$", "$1ses"}, {"(buffal|tomat|volcan)o$", "$1oes"},
            {"([ti])um$", "$1a"}, {"sis$", "ses"}, {"(?:([^f])fe|([lr])f)$", "$1$2ves"}, {"(hive)$", "$1s"},
            {"([^aeiouy]|qu)y$", "$1ies"}, {"(x|ch|ss|sh)$", "$1es"}, {"(matr|vert|ind)ix|ex$", "$1ices"},
            {"([m|l])ouse$", "$1ice"}, {"^(ox)$", "$1en"}, {"(quiz)$", "$1zes"}};
        for (auto& r : plural) plurals.emplace_back(r[0], r[1]);
        // Position decides between overlapping endings: "wolves" meets "([lr])ves$" before
        // "([^f])ves$" and becomes "wolf", while "wives" falls through to the latter and becomes
        // "wife".
        const char* singular[][2] = {
            {"s$", ""}, {"(n)ews$", "$1ews"}, {"([ti])a$", "$1um"},
            {"((a)naly|(b)a|(d)iagno|(p)arenthe|(p)rogno|(s)ynop|(t)he)ses$", "$1$2sis"}, {"(^analy)ses$", "$1sis"},
            {"([^f])ves$", "$1fe"}, {"(hive)s$", "$1"}, {"(tive)s$", "$1"}, {"([lr])ves$", "$1f"},
            {"([^aeiouy]|qu)ies$", "$1y"}, {"(s)eries$", "$1eries"}, {"(m)ovies$", "$1ovie"},
            {"(x|ch|ss|sh)es$", "$1"}, {"([m|l])ice$", "$1ouse"}, {"(bus)es$", "$1"}, {"(o)es$", "$1"},
            {"(shoe)s$", "$1"}, {"(cris|ax|test)es$", "$1is"}, {"(octop|vir|alumn|fung|cact)i$", "$1us"},
            {"(alias|status)es$", "$1"}, {"^(ox)en", "$1"}, {"(vert|ind)ices$", "$1ex"}, {"(matr)ices$", "$1ix"},
            {"(quiz)zes$", "$1"}};
        for (auto& r : singular) singulars.emplace_back(r[0], r[1]);
        // Added after both tables, so these pairs are tried before any pattern above.
        const char* irregular[][2] = {{"person", "people"}, {"man", "men"},     {"child", "children"}, {"sex", "sexes"},
                                      {"move", "moves"},    {"goose", "geese"}, {"alumna", "alumnae"}};
        for (auto& pair : irregular) {
            // The first letter is captured to keep its case, and the rest is replaced. For
            // person/people the plural rule is "(p)erson$" to "$1eople", so "Person" gives
            // "People"; the singular rule is the mirror image. With no anchor at the start,
            // "woman" also becomes "women".
            const std::string s = pair[0], p = pair[1];
            plurals.emplace_back("(" + s.substr(0, 1) + ")" + s.substr(1) + "$", "$1" + p.substr(1));
            singulars.emplace_back("(" + p.substr(0, 1) + ")" + p.substr(1) + "$", "$1" + s.substr(1));
        }
        // Entries must be lower case, because ApplyRules compares them with the lowered word. Only
        // the whole word counts: "fish" stays as it is, but "goldfish" goes on to the rules.
        uncountables = {"equipment", "information", "rice", "food",   "money",   "species",
                        "series",    "fish",        "sheep", "deer", "aircraft"};
    }
};

// The local static compiles all the patterns once, at the first call, and its initialization is
// thread-safe.
const Rules& TheRules() {
    static const Rules rules;
    return rules;
}

// The word changed by the last rule that matches it; nullopt when none does.
std::optional<std::string> ApplyRules(const std::vector<Rule>& rules, std::string_view word) {
    const std::string text(word);
    const std::string lower = Unicode::ToLower(text);
    // Checked ahead of the rules, since the general ones would otherwise change these words too,
    // for instance "series" to "serie" or "sery" forms.
    for (const std::string& u : TheRules().uncountables)
        if (lower == u) return text;
    try {
        for (auto it = rules.rbegin(); it != rules.rend(); ++it)
            if (std::regex_search(text, it->regex)) return std::regex_replace(text, it->regex, it->replacement);
    } catch (const std::regex_error&) {
        // The matcher gave up on the text (too long or too complex): leave it as it is.
        return text;
    }
    // Lets the caller tell "no rule matched" from "matched, but the text came out the same".
    return std::nullopt;
}

bool IsWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsLineEnd(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }
}  // namespace

std::string StringUtils::Pluralise(std::string_view word) { return Inflector::Pluralize(word); }

// Any count other than 1 takes the plural, 0 and negative counts included; the article is
// considered for 1 only.
std::string StringUtils::Pluralise(std::string_view word, int count, bool includeArticle) {
    if (count != 1) return Inflector::Pluralize(word);
    return includeArticle ? AddArticle(word) : std::string(word);
}

// A rule may strip the whole word: "s" loses its only letter to "s$". The input is returned then
// instead of an empty string.
std::string StringUtils::Singularise(std::string_view pluralWord) {
    std::string s = Inflector::Singularize(pluralWord);
    return s.empty() ? std::string(pluralWord) : s;
}

std::string StringUtils::Ordinalize(int number) { return Inflector::Ordinalize(number); }

std::string StringUtils::Inflector::Pluralize(std::string_view word) {
    return ApplyRules(TheRules().plurals, word).value_or(std::string(word));
}

std::string StringUtils::Inflector::Singularize(std::string_view word) {
    return ApplyRules(TheRules().singulars, word).value_or(std::string(word));
}

// 11, 12 and 13 are tested on the last two digits before the last digit is looked at: 112 gives
// "th", while 22 gives "nd".
std::string StringUtils::Inflector::Suffix(int number) {
    const int hundreds = number % 100;
    if (hundreds == 11 || hundreds == 12 || hundreds == 13) return "th";
    switch (number % 10) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

std::string StringUtils::Inflector::Ordinalize(int number) { return std::to_string(number) + Suffix(number); }

// The text is kept as written and only the suffix is computed from its value, so "007" becomes
// "007th".
std::string StringUtils::Inflector::Ordinalize(std::string_view numberString) {
    const std::string text(numberString);
    size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        // Text without a number and a number too large for long long both end up in the single
        // throw below.
        used = 0;
    }
    // stoll stops at the first character it can't use, so used must cover the full text: "12a"
    // stops at 2 of 3 and is refused. The range check keeps the cast to int below exact.
    if (used == 0 || used != text.size() || value < INT32_MIN || value > INT32_MAX)
        throw ArgumentException("Input string was not in a correct format.", "numberString");
    return text + Suffix(static_cast<int>(value));
}

// "someTitle_here" becomes "some_title_here", then "Some title here", then "Some Title Here".
std::string StringUtils::Inflector::Titleize(std::string_view word) {
    std::string s = Humanize(Underscore(word));
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] >= 'a' && s[i] <= 'z' && (i == 0 || !IsWordByte(s[i - 1]))) s[i] = static_cast<char>(s[i] - 32);
    return s;
}

// Capitalize also lowers everything after the first letter, so capitals inside the input are lost.
std::string StringUtils::Inflector::Humanize(std::string_view lowercaseAndUnderscoredWord) {
    std::string s(lowercaseAndUnderscoredWord);
    std::replace(s.begin(), s.end(), '_', ' ');
    return Capitalize(s);
}

// Drops an underscore and raises the character after it: "some_title" gives "SomeTitle". It works
// on code points, so letters outside ASCII are raised as well. An underscore is kept at the start,
// at the end and before a line end; of two in a row one remains, and "a__b" gives "A_b".
std::string StringUtils::Inflector::Pascalize(std::string_view lowercaseAndUnderscoredWord) {
    const std::vector<char32_t> cps = Unicode::Decode(lowercaseAndUnderscoredWord);
    std::string out;
    for (size_t i = 0; i < cps.size(); ++i) {
        if (i == 0 && !IsLineEnd(cps[0])) {
            Unicode::Append(out, Unicode::ToUpper(cps[0]));
        } else if (cps[i] == '_' && i + 1 < cps.size() && !IsLineEnd(cps[i + 1])) {
            Unicode::Append(out, Unicode::ToUpper(cps[i + 1]));
            // The raised character has been written already, so it's skipped here.
            ++i;
        } else {
            Unicode::Append(out, cps[i]);
        }
    }
    return out;
}

std::string StringUtils::Inflector::Camelize(std::string_view lowercaseAndUnderscoredWord) {
    return Uncapitalize(Pascalize(lowercaseAndUnderscoredWord));
}

// The two case patterns need the capitals, so lowering comes last. "HTMLParser" is split by
// upperRun into "HTML_Parser", and "SomeTitle" by lowerUpper into "Some_Title".
std::string StringUtils::Inflector::Underscore(std::string_view pascalCasedWord) {
    static const std::regex upperRun("([A-Z]+)([A-Z][a-z])");
    static const std::regex lowerUpper("([a-z\\d])([A-Z])");
    static const std::regex separator("[-\\s]");
    std::string s(pascalCasedWord);
    s = std::regex_replace(s, upperRun, "$1_$2");
    s = std::regex_replace(s, lowerUpper, "$1_$2");
    s = std::regex_replace(s, separator, "_");
    return Unicode::ToLower(s);
}

std::string StringUtils::Inflector::Capitalize(std::string_view word) {
    if (word.empty()) throw ArgumentException("The word is empty.", "word");
    size_t i = 0;
    // Next moves i past the first code point, however many bytes it has, so the rest can be cut
    // off at i in the next statement.
    std::string out = Unicode::Encode(Unicode::ToUpper(Unicode::Next(word, i)));
    return out + Unicode::ToLower(word.substr(i));
}

// Unlike Capitalize, this leaves the rest untouched; Camelize relies on that to keep the inner
// capitals of "SomeTitle" in "someTitle".
std::string StringUtils::Inflector::Uncapitalize(std::string_view word) {
    if (word.empty()) throw ArgumentException("The word is empty.", "word");
    size_t i = 0;
    std::string out = Unicode::Encode(Unicode::ToLower(Unicode::Next(word, i)));
    return out + std::string(word.substr(i));
}

std::string StringUtils::Inflector::Dasherize(std::string_view underscoredWord) {
    std::string s(underscoredWord);
    // Replacing single bytes can't damage UTF-8 text, because an ASCII byte never occurs inside a
    // multi-byte sequence.
    std::replace(s.begin(), s.end(), '_', '-');
    return s;
}

}  // namespace qm
