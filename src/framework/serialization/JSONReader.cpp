// The reader: one pass over the text, recursive by value level (at most
// JSONValue::MAX_DEPTH deep).
#include <charconv>

#include "framework/serialization/JSON.h"
#include "framework/runtime/Unicode.h"

namespace qm {

namespace {

// Accepts \v and \f besides the four blanks of standard JSON. The same set ends a bare token in
// Scalar and is trimmed in ParseFloat.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Holds a view, not a copy, so the text must stay alive while reading. The private steps share
// _pos, and on success each leaves it just past what it consumed. One instance reads one document:
// nothing rewinds _pos, and _depth is not lowered when a read throws.
class Reader {
public:
    explicit Reader(std::string_view text) : _text(text) {
        // Skips a UTF-8 byte order mark. Positions in messages are byte offsets that still count
        // it.
        if (_text.substr(0, 3) == "\xEF\xBB\xBF") _pos = 3;
    }

    JSONValuePtr Document() {
        JSONValuePtr value = Value();
        End();
        return value;
    }

    std::shared_ptr<JSONObject> ObjectDocument() {
        SkipSpace();
        // This check makes the cast below valid: for '{' Value can only return what Object built,
        // whereas Scalar could return another kind or null.
        if (Peek() != '{') Fail("JSON object text does not start with '{'");
        auto value = std::static_pointer_cast<JSONObject>(Value());
        End();
        return value;
    }

    std::shared_ptr<JSONArrayValue> ArrayDocument() {
        SkipSpace();
        if (Peek() != '[') Fail("JSON array text does not start with '['");
        auto value = std::static_pointer_cast<JSONArrayValue>(Value());
        End();
        return value;
    }

    JSONField FieldDocument() {
        SkipSpace();
        // The name is read in its own statement because the evaluation order of constructor
        // arguments is unspecified; inside the call below, Value could run first.
        std::string name = Name();
        JSONField field(std::move(name), Value());
        End();
        return field;
    }

private:
    // Gives '\0' at the end instead of reading past it. A real zero byte in the text looks the
    // same, so callers use AtEnd to tell the two apart.
    char Peek() const { return _pos < _text.size() ? _text[_pos] : '\0'; }
    bool AtEnd() const { return _pos >= _text.size(); }

    void SkipSpace() {
        while (_pos < _text.size() && IsSpace(_text[_pos])) ++_pos;
    }

    [[noreturn]] void Fail(const std::string& message) const {
        throw JSONParseException(message + " at position " + std::to_string(_pos));
    }

    void End() {
        SkipSpace();
        if (AtEnd()) return;
        LogFailure(0, _text.size());
        Fail("Unexpected text after the JSON document");
    }

    JSONValuePtr Value() {
        SkipSpace();
        const size_t start = _pos;
        try {
            switch (Peek()) {
                case '{': return Object();
                case '[': return Array();
                case '"': return std::make_shared<JSONStringValue>(String());
                default: return Scalar();
            }
        } catch (const JSONParseException&) {
            // Each enclosing Value catches and logs again as the exception passes outward, so an
            // error inside nested containers is logged innermost first, with ever larger excerpts.
            // The start + 1 keeps one character in the excerpt when nothing was consumed.
            LogFailure(start, std::max(_pos, start + 1));
            throw;
        }
    }

    // A failed value's text: from its start up to where reading stopped.
    void LogFailure(size_t start, size_t end) const {
        const std::string_view text = _text.substr(start, std::min(end - start, JSONValue::MAX_LOGGED_TEXT));
        Debug::LogError("JSON Deserializer failed to parse json value string:\n" + std::string(text));
    }

    void Enter() {
        // Counts open objects and arrays only; scalars add no level. This bounds the recursion, so
        // deeply nested text ends in an exception and not in a stack overflow.
        if (++_depth > JSONValue::MAX_DEPTH)
            Fail("JSON nesting is deeper than " + std::to_string(JSONValue::MAX_DEPTH) + " levels");
    }

    // The caller must have skipped blanks before the quote. Blanks after the ':' are left to
    // Value.
    std::string Name() {
        if (Peek() != '"') Fail("JSON field name is not a quoted text");
        std::string name = String();
        SkipSpace();
        if (Peek() != ':') Fail("JSON field has no ':' after its name");
        ++_pos;
        return name;
    }

    JSONValuePtr Object() {
        Enter();
        ++_pos;
        JSONFields fields;
        for (;;) {
            SkipSpace();
            const char c = Peek();
            if (c == '}') break;
            // Commas are skipped wherever a name may start, so leading, doubled and trailing ones
            // are accepted: {,"a":1,,} gives one field.
            if (c == ',') {
                ++_pos;
                continue;
            }
            if (AtEnd()) Fail("JSON object is not closed");
            std::string name = Name();
            // Fields are added in text order with no check for a repeated name; a null value still
            // adds its field.
            fields.emplace_back(std::move(name), Value());
            SkipSpace();
            // Only looks at the separator, which the top of the loop consumes. Without this check
            // {"a":1 "b":2} would be accepted.
            if (Peek() != ',' && Peek() != '}') Fail("Expected ',' or '}' in JSON object");
        }
        ++_pos;
        --_depth;
        return std::make_shared<JSONObject>(std::move(fields));
    }

    JSONValuePtr Array() {
        Enter();
        ++_pos;
        JSONElements elements;
        for (;;) {
            SkipSpace();
            const char c = Peek();
            if (c == ']') break;
            // A skipped comma adds no element: [1,,2] has two elements. A written null does add
            // one, as a null pointer, so later elements keep their index.
            if (c == ',') {
                ++_pos;
                continue;
            }
            if (AtEnd()) Fail("JSON array is not closed");
            elements.push_back(Value());
            SkipSpace();
            if (Peek() != ',' && Peek() != ']') Fail("Expected ',' or ']' in JSON array");
        }
        ++_pos;
        --_depth;
        return std::make_shared<JSONArrayValue>(std::move(elements));
    }

    // A quoted text from the opening quote; escapes \" \\ \n \t \r \uXXXX are
    // decoded, any other backslash sequence stays as it stands.
    std::string String() {
        ++_pos;
        std::string out;
        for (;;) {
            const size_t run = _pos;
            while (_pos < _text.size() && _text[_pos] != '"' && _text[_pos] != '\\') ++_pos;
            out.append(_text.substr(run, _pos - run));
            if (AtEnd()) Fail("JSON string is not closed");
            if (_text[_pos] == '"') {
                ++_pos;
                return out;
            }
            Escape(out);
        }
    }

    void Escape(std::string& out) {
        const char next = _pos + 1 < _text.size() ? _text[_pos + 1] : '\0';
        switch (next) {
            case '"': out += '"'; _pos += 2; return;
            case '\\': out += '\\'; _pos += 2; return;
            case 'n': out += '\n'; _pos += 2; return;
            case 't': out += '\t'; _pos += 2; return;
            case 'r': out += '\r'; _pos += 2; return;
            case 'u': {
                const int unit = Hex4(_pos + 2);
                if (unit < 0) break;
                char32_t code = static_cast<char32_t>(unit);
                size_t used = 6;
                if (unit >= 0xD800 && unit <= 0xDBFF && _text.substr(_pos + 6, 2) == "\\u") {
                    const int low = Hex4(_pos + 8);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
                        used = 12;
                    }
                }
                // A surrogate half left alone is no valid character, so the replacement is
                // written.
                if (code >= 0xD800 && code <= 0xDFFF) code = Unicode::REPLACEMENT;
                Unicode::Append(out, code);
                _pos += used;
                return;
            }
            default: break;
        }
        out += '\\';
        ++_pos;
    }

    // Gives 0 to 0xFFFF, or -1 when fewer than four characters remain or one is not a hex digit.
    int Hex4(size_t at) const {
        if (at + 4 > _text.size()) return -1;
        int value = 0;
        for (size_t i = at; i < at + 4; ++i) {
            const int d = HexDigit(_text[i]);
            if (d < 0) return -1;
            value = value * 16 + d;
        }
        return value;
    }

    // true, false, null, a float (has a ".") or a 32-bit integer.
    JSONValuePtr Scalar() {
        const size_t start = _pos;
        while (_pos < _text.size()) {
            const char c = _text[_pos];
            if (c == ',' || c == ']' || c == '}' || c == '{' || c == '[' || c == '"' || c == ':' || IsSpace(c)) break;
            ++_pos;
        }
        const std::string_view token = _text.substr(start, _pos - start);
        // Reached when a delimiter or the end stands where a value belongs, as in {"a":}.
        if (token.empty()) Fail("JSON value is empty");
        if (token == "true") return std::make_shared<JSONBooleanValue>(true);
        if (token == "false") return std::make_shared<JSONBooleanValue>(false);
        // JSON null is a null pointer, not a value object, so users of the result must check for
        // it.
        if (token == "null") return nullptr;
        // Only the dot selects a float: 1.5e3 is read, while 1e5 goes to the integer branch and
        // fails at the 'e'.
        if (token.find('.') != std::string_view::npos) {
            float value = 0;
            if (!ParseFloat(token, value)) Fail("Malformed JSON float '" + std::string(token) + "'");
            return std::make_shared<JSONFloatValue>(value);
        }
        std::string_view digits = token;
        // from_chars takes a leading '-' but not '+'.
        if (digits[0] == '+') digits.remove_prefix(1);
        int32_t value = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // Rejects leftover characters as well as overflow: 2147483648 fails.
        if (r.ec != std::errc{} || r.ptr != digits.data() + digits.size())
            Fail("Malformed JSON integer '" + std::string(token) + "'");
        return std::make_shared<JSONIntValue>(value);
    }

public:
    static bool ParseFloat(std::string_view text, float& value) {
        while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
        while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
        bool negative = false;
        if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
            negative = text[0] == '-';
            text.remove_prefix(1);
        }
        // The sign is already removed, so a second one is refused here; otherwise from_chars would
        // accept the rest of --1.
        if (text.empty() || text[0] == '+' || text[0] == '-') return false;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
        if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) return false;
        if (negative) value = -value;
        return true;
    }

private:
    std::string_view _text;
    size_t _pos = 0;
    int _depth = 0;
};

}  // namespace

float JSONFloatValue::Parse(std::string_view text) {
    float value = 0;
    if (!Reader::ParseFloat(text, value)) throw JSONParseException("Malformed float text '" + std::string(text) + "'");
    return value;
}

JSONValuePtr JSONValue::FromString(std::string_view text) { return Reader(text).Document(); }

std::shared_ptr<JSONArrayValue> JSONValue::ParseArray(std::string_view text) { return Reader(text).ArrayDocument(); }

// The parsed object is a temporary with no other owner, so its fields can be moved out.
JSONObject::JSONObject(std::string_view text) : _fields(std::move(Reader(text).ObjectDocument()->_fields)) {}

std::shared_ptr<JSONObject> JSONObject::Parse(std::string_view text) { return Reader(text).ObjectDocument(); }

JSONField JSONField::FromString(std::string_view text) { return Reader(text).FieldDocument(); }

}  // namespace qm
