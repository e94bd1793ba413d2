#pragma once
// The framework's own JSON layer: a tree of values, its text (compact, or
// formatted with tabs and line breaks) and the reader that turns text back
// into a tree. It is not the engine's asset format (that one is nlohmann's).
//
// Text rules:
// - Numbers never carry an exponent; floats always carry a decimal point
//   (JSONFloatValue::Format). Integers are 32-bit.
// - Strings and field names are written with \" and \\ escaped and control
//   characters as \n, \t, \r or \uXXXX; everything else (non-ASCII too)
//   stands as it is. The reader decodes those escapes and keeps any other
//   backslash sequence as it stands.
// - JSON null is no object: a null field or element holds an empty pointer.
//
// The reader runs in time linear in the text, skips leading white space and
// a byte-order mark, refuses text after the document and nesting deeper
// than MAX_DEPTH. A failed value logs "JSON Deserializer failed to parse json
// value string:\n" and its text (cut at MAX_LOGGED_TEXT bytes) once for every
// value level the failure passes, innermost first, then throws
// JSONParseException; no partial document is returned.
//
// Objects keep their fields in order; names need not be unique and every
// lookup takes the first field of a name.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/reflect/Type.h"

namespace qm {

class JSONValue;
class JSONObject;
class JSONField;
class JSONArrayValue;
using JSONValuePtr = std::shared_ptr<JSONValue>;
using JSONElements = std::vector<JSONValuePtr>;
using JSONFields = std::vector<JSONField>;

// The value as a dynamically typed value: text, 32-bit integer, float, bool,
// the element array or the field array.
using JSONRawObject = std::variant<std::monostate, std::string, int32_t, float, bool, JSONElements, JSONFields>;

class JSONParseException : public InvalidDataException {
public:
    explicit JSONParseException(const std::string& message) : InvalidDataException(message) {}
};

class JSONValue {
public:
    static constexpr std::string_view TYPE_NAME = "JSONValue";
    static constexpr int MAX_DEPTH = 256;
    static constexpr size_t MAX_LOGGED_TEXT = 1024;

    virtual ~JSONValue() = default;
    std::string GetJSONString(bool withWhitespace = false) const;
    virtual JSONRawObject GetRawObject() const = 0;
    // Appends the value's text to out (GetJSONString without the copies).
    virtual void WriteJSON(std::string& out, bool withWhitespace) const = 0;

    // Any value text; null for "null".
    static JSONValuePtr FromString(std::string_view text);
    // Array text ("[...]").
    static std::shared_ptr<JSONArrayValue> ParseArray(std::string_view text);
};

class JSONStringValue : public JSONValue {
public:
    static constexpr std::string_view TYPE_NAME = "JSONStringValue";
    explicit JSONStringValue(std::string value) : _value(std::move(value)) {}
    const std::string& StringValue() const { return _value; }
    JSONRawObject GetRawObject() const override;
    void WriteJSON(std::string& out, bool withWhitespace) const override;

private:
    std::string _value;
};

class JSONIntValue : public JSONValue {
public:
    static constexpr std::string_view TYPE_NAME = "JSONIntValue";
    explicit JSONIntValue(int32_t value) : _value(value) {}
    int32_t IntValue() const { return _value; }
    JSONRawObject GetRawObject() const override;
    void WriteJSON(std::string& out, bool withWhitespace) const override;

private:
    int32_t _value;
};

class JSONFloatValue : public JSONValue {
public:
    static constexpr std::string_view TYPE_NAME = "JSONFloatValue";
    explicit JSONFloatValue(float value) : _value(value) {}
    float FloatValue() const { return _value; }
    JSONRawObject GetRawObject() const override;
    void WriteJSON(std::string& out, bool withWhitespace) const override;

    // Fixed-point text without exponent and with a decimal point: seven
    // significant digits where that reads back to the same float, else the
    // shortest digits that do. NaN gives "0.0" and infinities
    // ±340282300000000000000000000000000000000.0, each with an error logged.
    static std::string Format(float value);
    // Standard float text ("." as decimal point; sign, exponent and
    // surrounding white space accepted); JSONParseException otherwise.
    static float Parse(std::string_view text);

private:
    float _value;
};

class JSONBooleanValue : public JSONValue {
public:
    static constexpr std::string_view TYPE_NAME = "JSONBooleanValue";
    explicit JSONBooleanValue(bool value) : _value(value) {}
    bool BooleanValue() const { return _value; }
    JSONRawObject GetRawObject() const override;
    void WriteJSON(std::string& out, bool withWhitespace) const override;

private:
    bool _value;
};

class JSONArrayValue : public JSONValue {
public:
    static constexpr std::string_view TYPE_NAME = "JSONArrayValue";
    JSONArrayValue() = default;
    explicit JSONArrayValue(JSONElements elements) : _elements(std::move(elements)) {}
    const JSONElements& Elements() const { return _elements; }
    JSONElements& Elements() { return _elements; }
    int Length() const { return static_cast<int>(_elements.size()); }
    JSONRawObject GetRawObject() const override;
    void WriteJSON(std::string& out, bool withWhitespace) const override;

private:
    JSONElements _elements;
};

class JSONField {
public:
    explicit JSONField(std::string name) : _name(std::move(name)) {}
    JSONField(std::string name, JSONValuePtr value) : _name(std::move(name)), _value(std::move(value)) {}
    JSONField(std::string name, std::string value);
    JSONField(std::string name, const char* value);
    JSONField(std::string name, int32_t value);
    JSONField(std::string name, float value);
    JSONField(std::string name, bool value);
    JSONField(std::string name, JSONElements elements);

    const std::string& Name() const { return _name; }
    const JSONValuePtr& JSONValue() const { return _value; }
    void SetName(std::string name) { _name = std::move(name); }
    void SetValue(JSONValuePtr value) { _value = std::move(value); }

    std::string GetJSONString(bool withWhitespace = false) const;
    void WriteJSON(std::string& out, bool withWhitespace) const;
    // The text of one field: a quoted name, a colon and a value.
    static JSONField FromString(std::string_view text);

private:
    std::string _name;
    JSONValuePtr _value;
};

class JSONObject : public JSONValue {
public:
    static constexpr std::string_view TYPE_NAME = "JSONObject";
    JSONObject() = default;
    explicit JSONObject(JSONFields fields) : _fields(std::move(fields)) {}
    // Parses object text ("{...}").
    explicit JSONObject(std::string_view text);
    static std::shared_ptr<JSONObject> Parse(std::string_view text);

    const JSONFields& Fields() const { return _fields; }
    int FieldCount() const { return static_cast<int>(_fields.size()); }
    JSONRawObject GetRawObject() const override;
    void WriteJSON(std::string& out, bool withWhitespace) const override;

    void AppendField(JSONField field) { _fields.push_back(std::move(field)); }
    // Before the index: 0 first, FieldCount() last; ArgumentOutOfRangeException
    // naming "index" outside that.
    void InsertField(JSONField field, int index);
    // The first field of the name; ArgumentException "JSON field not found: " + name.
    const JSONField& GetField(std::string_view name) const;
    bool TryGetField(std::string_view name, const JSONField*& field) const;
    bool HasField(std::string_view name) const;
    // Puts the field into the slot of the first field of its name; false
    // (nothing added) when there is none.
    bool TryReplaceField(JSONField field);
    // IndexOutOfRangeException outside 0..FieldCount()-1.
    void ReplaceField(int index, JSONField field);

    // Typed lookups; T is std::string, int32_t, float, bool, JSONElements or
    // JSONFields, matched exactly (an integer is no float). A field without a
    // value is not of any type.
    // The first field of the name: its value when of type T; otherwise logs
    // "JSON field was not found: " + name or "JSON field is not " + type + ": "
    // + name and returns T's default.
    template <class T>
    T GetFieldValue(std::string_view name) const;
    // The first field of the name holding a T; each field of the name that
    // holds another kind logs "JSON field is not " + type + ": " + name.
    template <class T>
    bool TryGetFieldValue(std::string_view name, T& value) const;
    // As above for a JSONValue class; a field without value gives true and null.
    template <class T>
    bool TryGetFieldJsonValue(std::string_view name, std::shared_ptr<T>& value) const;

    // Drops tab, line feed and space outside strings.
    static std::string StripFormattingFromJSONString(std::string_view text);
    // Adds line breaks and tab indentation outside strings.
    static std::string FormatJSONString(std::string_view text);

private:
    const JSONField* FindField(std::string_view name) const;
    static void LogNotOfType(std::string_view typeName, std::string_view name);
    static void LogNotFound(std::string_view name);

    JSONFields _fields;
};

namespace json_detail {

template <class T>
std::string_view TypeName() {
    if constexpr (std::is_same_v<T, JSONElements>) return "JSONValue[]";
    else if constexpr (std::is_same_v<T, JSONFields>) return "JSONField[]";
    else return TypeOf<T>().FullName();
}

template <class T>
const T* Get(const JSONValuePtr& value) {
    if (!value) return nullptr;
    if constexpr (std::is_same_v<T, std::string>) {
        auto* v = dynamic_cast<const JSONStringValue*>(value.get());
        return v ? &v->StringValue() : nullptr;
    } else if constexpr (std::is_same_v<T, JSONElements>) {
        auto* v = dynamic_cast<const JSONArrayValue*>(value.get());
        return v ? &v->Elements() : nullptr;
    } else if constexpr (std::is_same_v<T, JSONFields>) {
        auto* v = dynamic_cast<const JSONObject*>(value.get());
        return v ? &v->Fields() : nullptr;
    } else {
        static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, bool>,
                      "JSON typed lookups take std::string, int32_t, float, bool, JSONElements or JSONFields");
        return nullptr;
    }
}

template <class T>
bool GetScalar(const JSONValuePtr& value, T& out) {
    if constexpr (std::is_same_v<T, int32_t>) {
        auto* v = dynamic_cast<const JSONIntValue*>(value.get());
        if (v) out = v->IntValue();
        return v != nullptr;
    } else if constexpr (std::is_same_v<T, float>) {
        auto* v = dynamic_cast<const JSONFloatValue*>(value.get());
        if (v) out = v->FloatValue();
        return v != nullptr;
    } else if constexpr (std::is_same_v<T, bool>) {
        auto* v = dynamic_cast<const JSONBooleanValue*>(value.get());
        if (v) out = v->BooleanValue();
        return v != nullptr;
    } else {
        const T* p = Get<T>(value);
        if (p) out = *p;
        return p != nullptr;
    }
}

}  // namespace json_detail

template <class T>
T JSONObject::GetFieldValue(std::string_view name) const {
    const JSONField* field = FindField(name);
    if (!field) {
        LogNotFound(name);
        return T{};
    }
    T value{};
    if (json_detail::GetScalar(field->JSONValue(), value)) return value;
    LogNotOfType(json_detail::TypeName<T>(), name);
    return T{};
}

template <class T>
bool JSONObject::TryGetFieldValue(std::string_view name, T& value) const {
    for (const JSONField& field : _fields) {
        if (field.Name() != name) continue;
        if (json_detail::GetScalar(field.JSONValue(), value)) return true;
        LogNotOfType(json_detail::TypeName<T>(), name);
    }
    value = T{};
    return false;
}

template <class T>
bool JSONObject::TryGetFieldJsonValue(std::string_view name, std::shared_ptr<T>& value) const {
    for (const JSONField& field : _fields) {
        if (field.Name() != name) continue;
        if (!field.JSONValue()) {
            value = nullptr;
            return true;
        }
        if (auto typed = std::dynamic_pointer_cast<T>(field.JSONValue())) {
            value = std::move(typed);
            return true;
        }
        LogNotOfType(T::TYPE_NAME, name);
    }
    value = nullptr;
    return false;
}

}  // namespace qm
