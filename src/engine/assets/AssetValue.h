#pragma once
// JSON held flat: every value of a document is a node of one array and every
// string (keys too) lies in one buffer, so a document is a few allocations
// however many values it has. Objects hold their members sorted by key, the
// last of equal keys kept: the members, and the order they are visited in,
// are those nlohmann::json gives for the same text.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class AssetDocument;

// A value inside an AssetDocument, which must outlive it. A default value
// is absent (what Find gives for a missing key).
class AssetValue {
public:
    AssetValue() = default;
    // An empty JSON object that lives for the whole program.
    static AssetValue EmptyObject();

    bool IsPresent() const { return _doc != nullptr; }
    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    bool IsInteger() const;   // signed or unsigned, as nlohmann's is_number_integer
    bool IsUnsigned() const;  // a number written without '-' that fits 64 bits unsigned
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;

    // Values as nlohmann's get<T> gives them: integers of either kind are cast
    // to the other, every number to double; anything else gives 0 (or false).
    bool Bool() const;
    int64_t Int64() const;
    uint64_t UInt64() const;
    double Double() const;
    std::string_view String() const;

    // Elements of an array, or members of an object in key order.
    size_t Size() const;
    AssetValue At(size_t i) const;
    // The key of a member of an object.
    std::string_view Key() const;
    // The member of that key; absent when there is none or this is no object.
    AssetValue Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key).IsPresent(); }

    // The same value as nlohmann::json (null when absent); messages show its dump.
    nlohmann::json ToJson() const;
    std::string Dump() const { return ToJson().dump(); }
    // A member as nlohmann::json, null when missing (tools and tests).
    nlohmann::json operator[](std::string_view key) const { return Find(key).ToJson(); }

private:
    friend class AssetDocument;
    AssetValue(const AssetDocument* doc, uint32_t node) : _doc(doc), _node(node) {}
    bool Is(uint8_t kinds) const;  // a bit per AssetDocument::Kind
    const AssetDocument* _doc = nullptr;
    uint32_t _node = 0;
};

class AssetDocument {
public:
    // Parses JSON text. A fault of the text (as nlohmann reports it) or a
    // nesting deeper than maxNesting leaves Root() absent and says why.
    struct Result {
        std::unique_ptr<AssetDocument> document;
        bool tooDeep = false;
        std::string error;  // nlohmann's exception text
    };
    static Result Parse(const std::string& text, int maxNesting);
    // The same value in flat form.
    static std::unique_ptr<AssetDocument> FromJson(const nlohmann::json& value);

    AssetValue Root() const { return _nodes.empty() ? AssetValue() : AssetValue(this, 0); }

    enum class Kind : uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

private:
    friend class AssetValue;
    friend class AssetDocumentBuilder;
    struct Range {
        uint32_t first, count;  // String: in _chars; Array, Object: in _children
    };
    struct Node {
        Kind kind = Kind::Null;
        uint32_t keyOffset = 0, keyLength = 0;  // in _chars, for members of objects
        union {
            bool boolean;
            int64_t integer;
            uint64_t unsignedInteger;
            double number;
            Range range;
        };
        Node() : integer(0) {}
    };
    const Node& NodeAt(uint32_t i) const { return _nodes[i]; }
    std::string_view Chars(uint32_t offset, uint32_t length) const { return {_chars.data() + offset, length}; }

    std::vector<Node> _nodes;         // the root first
    std::vector<uint32_t> _children;  // each container's nodes, together
    std::string _chars;
};

}  // namespace qm
