/*
 * Turns the value tree into text and gives objects their field lookups and edits. Each value
 * appends itself to one string passed down through WriteJSON, arrays and fields calling their
 * children in turn, and GetJSONString supplies that string. Formatted object text takes two
 * passes: the object is written compact, then FormatJSONString walks that text and adds breaks and
 * tabs outside strings. Floats go through Format, which tries a seven-digit text and keeps it if
 * ReadsBack gets the same float from it.
 */
#include "framework/serialization/JSON.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>


namespace qm {

namespace {

// The parameter is unsigned on purpose: as a signed char, the bytes of non-ASCII text would be
// negative and pass the test c < 0x20.
bool NeedsEscape(unsigned char c) { return c == '"' || c == '\\' || c < 0x20; }

void WriteQuoted(std::string& out, std::string_view text) {
    out += '"';
    // run is the first character not copied yet. Plain text is copied in one piece when an escape
    // or the end is reached, so a"b is written as the piece a, the escape and the piece b.
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!NeedsEscape(c)) continue;
        out.append(text.substr(run, i - run));
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04x", c);
                out += code;
            }
        }
    }
    out.append(text.substr(run));
    out += '"';
}

// The text must not be empty, because its first character is read for the sign. All of it has to
// be consumed and the comparison is exact, so a text that names a neighbouring float is refused.
bool ReadsBack(const std::string& text, float value) {
    float parsed = 0;
    const char* first = text.data() + (text[0] == '-' ? 1 : 0);
    const auto r = std::from_chars(first, text.data() + text.size(), parsed);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) return false;
    return (text[0] == '-' ? -parsed : parsed) == value;
}

// The seven significant digits of x > 0 and the power of ten of the first.
void SevenDigits(double x, char (&digits)[8], int& exponent) {
    char buf[32];
    // Precision 6 gives a fixed layout: 12.5 becomes 1.250000e+01, with the first digit at 0, the
    // other six from 2 on and the signed exponent from 9 on. The result is the digits 1250000 and
    // the exponent 1.
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 6);
    *r.ptr = 0;
    digits[0] = buf[0];
    std::memcpy(digits + 1, buf + 2, 6);
    digits[7] = 0;
    exponent = std::atoi(buf + 9);
}

// The whole part w (an integer) with seven significant digits, zeros beyond.
std::string WholeDigits(float w) {
    if (w == 0) return "0";
    char digits[8];
    int exponent = 0;
    SevenDigits(w, digits, exponent);
    std::string out;
    // An exponent of e means e + 1 digits before the point. 16777216 gives the digits 1677722 and
    // the exponent 7, so eight characters are written and the last is a filler zero: 16777220.
    const int count = exponent + 1;
    for (int i = 0; i < count; ++i) out += i < 7 ? digits[i] : '0';
    return out;
}

// The fraction 0 < f < 1 rounded to seven significant digits, then to 29
// decimals, trailing zeros removed, without the leading "0."; empty when
// nothing is left or the rounding reached 1.
std::string FractionDigits(float f) {
    char digits[8];
    int exponent = 0;
    SevenDigits(f, digits, exponent);
    if (exponent >= 0) return {};
    // The exponent -3 puts two zeros before the first digit: 0.00125 gives 00 followed by 1250000,
    // and the trailing zeros are dropped at the end, leaving 00125.
    const int zeros = -exponent - 1;
    std::string out(static_cast<size_t>(std::min(zeros, 29)), '0');
    // The zeros use up part of the 29 places. After 25 zeros four digits are kept and the fifth
    // decides the rounding; after 29 zeros none fits, and the first digit can only turn the last
    // zero into 1.
    const int keep = std::min(7, 29 - zeros);
    if (keep > 0) {
        out.append(digits, static_cast<size_t>(keep));
        if (keep < 7 && digits[keep] >= '5') {
            // The carry turns trailing nines into zeros and raises the digit before them, as 1299
            // becomes 1300. Fewer than seven digits are kept only after at least 23 zeros, so the
            // carry finds a digit to stop at.
            int i = static_cast<int>(out.size()) - 1;
            while (i >= 0 && out[static_cast<size_t>(i)] == '9') out[static_cast<size_t>(i--)] = '0';
            if (i < 0) return {};
            ++out[static_cast<size_t>(i)];
        }
    } else if (keep == 0 && digits[0] >= '5') {
        out.back() = '1';
    }
    while (!out.empty() && out.back() == '0') out.pop_back();
    return out;
}

}  // namespace

std::string JSONValue::GetJSONString(bool withWhitespace) const {
    std::string out;
    WriteJSON(out, withWhitespace);
    return out;
}

JSONRawObject JSONStringValue::GetRawObject() const { return _value; }
JSONRawObject JSONIntValue::GetRawObject() const { return _value; }
JSONRawObject JSONFloatValue::GetRawObject() const { return _value; }
JSONRawObject JSONBooleanValue::GetRawObject() const { return _value; }
JSONRawObject JSONArrayValue::GetRawObject() const { return _elements; }
JSONRawObject JSONObject::GetRawObject() const { return _fields; }

void JSONStringValue::WriteJSON(std::string& out, bool) const { WriteQuoted(out, _value); }

void JSONIntValue::WriteJSON(std::string& out, bool) const {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, _value);
    out.append(buf, r.ptr);
}

void JSONFloatValue::WriteJSON(std::string& out, bool) const { out += Format(_value); }

void JSONBooleanValue::WriteJSON(std::string& out, bool) const { out += _value ? "true" : "false"; }

void JSONArrayValue::WriteJSON(std::string& out, bool withWhitespace) const {
    out += '[';
    for (size_t i = 0; i < _elements.size(); ++i) {
        if (i > 0) out += ',';
        if (withWhitespace) out += '\n';
        // An empty pointer stands for JSON null, so it has to be tested before the virtual call.
        if (_elements[i]) _elements[i]->WriteJSON(out, withWhitespace);
        else out += "null";
    }
    out += ']';
}

std::string JSONFloatValue::Format(float value) {
    if (std::isnan(value)) {
        Debug::LogError("Cannot convert NaN float to JSON");
        return "0.0";
    }
    if (std::isinf(value)) {
        if (value > 0) {
            Debug::LogError("Cannot convert infinity float to JSON");
            return "340282300000000000000000000000000000000.0";
        }
        Debug::LogError("Cannot convert negative infinity float to JSON");
        return "-340282300000000000000000000000000000000.0";
    }
    // The sign is split off first so that floor cuts toward zero: -2.5 gives the whole part 2 and
    // the fraction 0.5. Negative zero is not below 0 and comes out as 0.0.
    const float magnitude = std::fabs(value);
    const std::string sign = value < 0 ? "-" : "";
    const float w = std::floor(magnitude);
    const float f = magnitude - w;
    std::string text = sign + WholeDigits(w) + "." + (f == 0 ? std::string("0") : FractionDigits(f));
    // Seven digits cannot tell all floats apart. 16777216 gives 16777220.0, which is another
    // float, so the code goes on to the shortest exact digits.
    if (ReadsBack(text, value)) return text;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed);
    text.assign(sign).append(buf, r.ptr);
    // For a whole number to_chars writes no point. Without the added ".0" the text would look like
    // an integer.
    if (std::memchr(buf, '.', static_cast<size_t>(r.ptr - buf)) == nullptr) text += ".0";
    return text;
}

JSONField::JSONField(std::string name, std::string value)
    : _name(std::move(name)), _value(std::make_shared<JSONStringValue>(std::move(value))) {}
// Without this overload a string literal would pick the bool constructor, since pointer to bool is
// a built-in conversion and ranks before the one to std::string. The value must not be null.
JSONField::JSONField(std::string name, const char* value) : JSONField(std::move(name), std::string(value)) {}
JSONField::JSONField(std::string name, int32_t value)
    : _name(std::move(name)), _value(std::make_shared<JSONIntValue>(value)) {}
JSONField::JSONField(std::string name, float value)
    : _name(std::move(name)), _value(std::make_shared<JSONFloatValue>(value)) {}
JSONField::JSONField(std::string name, bool value)
    : _name(std::move(name)), _value(std::make_shared<JSONBooleanValue>(value)) {}
JSONField::JSONField(std::string name, JSONElements elements)
    : _name(std::move(name)), _value(std::make_shared<JSONArrayValue>(std::move(elements))) {}

std::string JSONField::GetJSONString(bool withWhitespace) const {
    std::string out;
    WriteJSON(out, withWhitespace);
    return out;
}

void JSONField::WriteJSON(std::string& out, bool withWhitespace) const {
    WriteQuoted(out, _name);
    out += ':';
    if (_value) _value->WriteJSON(out, withWhitespace);
    else out += "null";
}

void JSONObject::WriteJSON(std::string& out, bool withWhitespace) const {
    if (withWhitespace) {
        // The compact pass writes nested objects compact as well, so the formatting pass runs once
        // over the whole text and sees the full nesting depth.
        std::string compact;
        WriteJSON(compact, false);
        out += FormatJSONString(compact);
        return;
    }
    out += '{';
    for (size_t i = 0; i < _fields.size(); ++i) {
        if (i > 0) out += ',';
        _fields[i].WriteJSON(out, false);
    }
    out += '}';
}

void JSONObject::InsertField(JSONField field, int index) {
    if (index < 0 || index > FieldCount()) throw ArgumentOutOfRangeException("index");
    _fields.insert(_fields.begin() + index, std::move(field));
}

// The result points into _fields, so it must not be used after a field has been added or inserted.
const JSONField* JSONObject::FindField(std::string_view name) const {
    for (const JSONField& field : _fields)
        if (field.Name() == name) return &field;
    return nullptr;
}

const JSONField& JSONObject::GetField(std::string_view name) const {
    const JSONField* field = FindField(name);
    if (!field) throw ArgumentException("JSON field not found: " + std::string(name));
    return *field;
}

bool JSONObject::TryGetField(std::string_view name, const JSONField*& field) const {
    field = FindField(name);
    return field != nullptr;
}

bool JSONObject::HasField(std::string_view name) const { return FindField(name) != nullptr; }

bool JSONObject::TryReplaceField(JSONField field) {
    for (JSONField& existing : _fields) {
        if (existing.Name() != field.Name()) continue;
        existing = std::move(field);
        return true;
    }
    return false;
}

void JSONObject::ReplaceField(int index, JSONField field) {
    if (index < 0 || index >= FieldCount()) throw IndexOutOfRangeException();
    _fields[static_cast<size_t>(index)] = std::move(field);
}

void JSONObject::LogNotOfType(std::string_view typeName, std::string_view name) {
    Debug::LogError("JSON field is not " + std::string(typeName) + ": " + std::string(name));
}

void JSONObject::LogNotFound(std::string_view name) {
    Debug::LogError("JSON field was not found: " + std::string(name));
}

namespace {

// Calls each(c, inString) for every character; strings end at an unescaped
// double quote, the quotes themselves count as inside.
template <class F>
void WalkOutsideStrings(std::string_view text, F&& each) {
    // The callback gets the index of the character, not the character, so that it can look at the
    // one after it.
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            each(i, true);
            // The character after a backslash is passed on at once. In \" the quote therefore does
            // not end the string, while in \\" the second backslash is used up and the quote does
            // end it.
            if (c == '\\' && i + 1 < text.size()) each(++i, true);
            else if (c == '"') inString = false;
        } else {
            if (c == '"') inString = true;
            each(i, inString);
        }
    }
}

void NewLine(std::string& out, int depth) {
    out += '\n';
    // Unbalanced closing brackets can take the depth below zero, and a negative count would turn
    // into a huge size_t.
    out.append(static_cast<size_t>(std::max(depth, 0)), '\t');
}

}  // namespace

std::string JSONObject::StripFormattingFromJSONString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    WalkOutsideStrings(text, [&](size_t i, bool inString) {
        const char c = text[i];
        if (inString || (c != '\t' && c != '\n' && c != ' ')) out += c;
    });
    return out;
}

std::string JSONObject::FormatJSONString(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    // {"a":[1]} becomes an opening brace, a break with one tab, "a" : , a break with one tab, the
    // opening bracket, a break with two tabs, 1, a break with one tab, the closing bracket, a
    // break and the closing brace.
    int depth = 0;
    WalkOutsideStrings(text, [&](size_t i, bool inString) {
        const char c = text[i];
        if (inString) {
            out += c;
            return;
        }
        switch (c) {
            case ',':
                out += ',';
                NewLine(out, depth);
                break;
            case ':':
                out += " : ";
                // Only the very next character is looked at, so a space between the colon and the
                // bracket would suppress this break.
                if (i + 1 < text.size() && (text[i + 1] == '{' || text[i + 1] == '[')) NewLine(out, depth);
                break;
            case '{':
            case '[':
                out += c;
                NewLine(out, ++depth);
                break;
            case '}':
            case ']':
                NewLine(out, depth - 1);
                out += c;
                --depth;
                break;
            default: out += c;
        }
    });
    return out;
}

}  // namespace qm
