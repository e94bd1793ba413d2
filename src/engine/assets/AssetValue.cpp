/*
 * Parses JSON text into a flat AssetDocument and reads it back through AssetValue, a small handle
 * made of a document and a node index. Parse first tries PlainScanner and falls back to nlohmann's
 * parser; both feed an AssetDocumentBuilder, as does FromJson for a tree already in memory. The
 * builder fills three arrays: nodes, the child indices of closed containers, and the characters of
 * keys and strings. Everything refers to these by 32-bit offset, so the arrays can grow while
 * building. Handles do not own the document and must not outlive it.
 */
#include "engine/assets/AssetValue.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qm {

using nlohmann::json;

// Receives nlohmann's parse events (its SAX interface) and lays the values
// out flat. Containers get their node when they open; their members, once
// complete, are written together to the children list when they close.
class AssetDocumentBuilder {
public:
    using Kind = AssetDocument::Kind;
    using Node = AssetDocument::Node;

    AssetDocumentBuilder(AssetDocument& doc, int maxNesting) : _doc(doc), _maxNesting(maxNesting) {}

    bool null() { return Add(Kind::Null), true; }
    // Add runs before the subscript reads the node array, so the write lands in the new node even
    // when adding it moved the array.
    bool boolean(bool v) { return _doc._nodes[Add(Kind::Bool)].boolean = v, true; }
    bool number_integer(json::number_integer_t v) { return _doc._nodes[Add(Kind::Integer)].integer = v, true; }
    bool number_unsigned(json::number_unsigned_t v) { return _doc._nodes[Add(Kind::Unsigned)].unsignedInteger = v, true; }
    bool number_float(json::number_float_t v, const json::string_t&) { return _doc._nodes[Add(Kind::Float)].number = v, true; }
    bool string(json::string_t& v) { return String(v); }
    bool binary(json::binary_t&) { return false; }  // JSON text has none
    bool start_object(std::size_t) { return Open(Kind::Object); }
    bool start_array(std::size_t) { return Open(Kind::Array); }
    bool key(json::string_t& k) { return Key(k); }
    bool end_object() { return Close(true); }
    bool end_array() { return Close(false); }
    // Returning false stops nlohmann's parser; the message is kept for Parse to hand on.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        _error = e.what();
        return false;
    }

    // The node's range means characters here, but child indices for an array or object; its kind
    // tells which.
    bool String(std::string_view v) {
        const uint32_t offset = Append(v);
        Node& n = _doc._nodes[Add(Kind::String)];
        n.range = {offset, static_cast<uint32_t>(v.size())};
        return true;
    }
    // Only remembers the key. The next Add gives it to the member's value, so exactly one value
    // must follow each key.
    bool Key(std::string_view k) {
        _keyOffset = Append(k);
        _keyLength = static_cast<uint32_t>(k.size());
        _hasKey = true;
        return true;
    }

    bool TooDeep() const { return _tooDeep; }
    const std::string& Error() const { return _error; }

private:
    // An array or object still being read: its node, and where its own members begin in _pending.
    struct OpenContainer {
        uint32_t node;
        size_t firstPending;
    };

    uint32_t Add(Kind kind) {
        const auto i = static_cast<uint32_t>(_doc._nodes.size());
        Node& n = _doc._nodes.emplace_back();
        n.kind = kind;
        // Cleared once used, so the elements of an array stored under a key do not inherit that
        // key.
        if (_hasKey) {
            n.keyOffset = _keyOffset;
            n.keyLength = _keyLength;
            _hasKey = false;
        }
        // The root has no open container around it and is nobody's child; being added first, it is
        // node 0.
        if (!_open.empty()) _pending.push_back(i);
        return i;
    }

    uint32_t Append(std::string_view s) {
        const auto offset = static_cast<uint32_t>(_doc._chars.size());
        _doc._chars += s;
        return offset;
    }

    bool Open(Kind kind) {
        // Added before it is opened, so the container is listed as a member of its parent and not
        // of itself.
        const uint32_t i = Add(kind);
        // With a limit of 2, "[[[" fails at the third bracket, when two containers are already
        // open. The stop comes from here and not from a syntax error, so _error stays empty and
        // only _tooDeep tells the cause.
        if (static_cast<int>(_open.size()) >= _maxNesting) {
            _tooDeep = true;
            return false;
        }
        _open.push_back({i, _pending.size()});
        return true;
    }

    // The view points into the document's characters and holds until the next Append; sorting
    // appends nothing.
    std::string_view KeyOf(uint32_t node) const {
        const Node& n = _doc._nodes[node];
        return _doc.Chars(n.keyOffset, n.keyLength);
    }

    // Moves the container's members from _pending to one unbroken run in the children list. For
    // {"a":[1,2],"b":3} the nodes are 0 the object, 1 the array, 2 and 3 its numbers, 4 the last
    // value. The array closes first and writes 2, 3 with range {0, 2}; the object then writes 1, 4
    // with range {2, 2}. Inner containers close before outer ones, so runs never interleave.
    bool Close(bool isObject) {
        const OpenContainer c = _open.back();
        _open.pop_back();
        auto first = _pending.begin() + static_cast<std::ptrdiff_t>(c.firstPending);
        auto last = _pending.end();
        if (isObject) last = SortMembers(first, last);
        Node& n = _doc._nodes[c.node];
        n.range = {static_cast<uint32_t>(_doc._children.size()), static_cast<uint32_t>(last - first)};
        _doc._children.insert(_doc._children.end(), first, last);
        // Cuts back to where this container began, which also drops members that lost to a later
        // equal key. Their nodes stay in the array but nothing refers to them.
        _pending.resize(c.firstPending);
        return true;
    }

    // Members in key order, the last of equal keys kept; returns the new end.
    std::vector<uint32_t>::iterator SortMembers(std::vector<uint32_t>::iterator first, std::vector<uint32_t>::iterator last) {
        auto before = [this](uint32_t a, uint32_t b) { return KeyOf(a) < KeyOf(b); };
        // Members already in order, an empty object included, skip the sort.
        if (!std::is_sorted(first, last, before)) {
            if (last - first <= 32) {
                // Small objects: a stable insertion sort needs no buffer.
                for (auto i = first + 1; i < last; ++i) {
                    const uint32_t x = *i;
                    auto j = i;
                    for (; j > first && before(x, *(j - 1)); --j) *j = *(j - 1);
                    *j = x;
                }
            } else {
                std::stable_sort(first, last, before);
            }
        }
        // Both sorts are stable, so equal keys still stand in text order and the last of each
        // group is the latest. {"b":1,"a":2,"b":3} sorts to a:2, b:1, b:3 and keeps a:2, b:3.
        auto out = first;
        for (auto i = first; i < last; ++i)
            if (i + 1 == last || KeyOf(*i) != KeyOf(*(i + 1))) *out++ = *i;
        return out;
    }

    AssetDocument& _doc;
    const int _maxNesting;
    std::vector<OpenContainer> _open;
    std::vector<uint32_t> _pending;  // complete members of the open containers, in order
    // The key waiting for its value; meaningful only while _hasKey is set.
    uint32_t _keyOffset = 0, _keyLength = 0;
    bool _hasKey = false;
    bool _tooDeep = false;
    std::string _error;
};

namespace {

// Reads the plain form most files take: strings of printable ASCII without
// escapes, and no byte-order mark. It accepts only text nlohmann's parser
// accepts and gives the same values (numbers through the same C library
// calls, on the same characters); on anything else it gives up and that
// parser reads the text instead, so faults are always reported by it.
class PlainScanner {
public:
    PlainScanner(const std::string& text, AssetDocumentBuilder& out)
        : _p(text.data()), _end(text.data() + text.size()), _out(out), _decimalPoint(*std::localeconv()->decimal_point) {}

    // Walks the text with a stack of its own instead of recursion, so deep nesting costs no call
    // stack. Each round of the outer loop starts at the first character of a value. False means
    // only that this scanner gave up, perhaps after feeding part of the text to the builder.
    bool Run() {
        std::vector<bool> objects;  // the open containers: true for an object
        Space();
        for (;;) {
            // A value.
            if (_p == _end) return false;
            // Stays false for a container with members: the outer loop then goes round to read the
            // first one, whose key, in an object, has already been taken.
            bool closed = false;
            if (*_p == '{' || *_p == '[') {
                const bool object = *_p++ == '{';
                if (!(object ? _out.start_object(0) : _out.start_array(0))) return false;
                Space();
                if (_p < _end && *_p == (object ? '}' : ']')) {
                    ++_p;
                    object ? _out.end_object() : _out.end_array();
                    closed = true;
                } else {
                    objects.push_back(object);
                    if (object && !Key()) return false;
                }
            } else {
                if (!Scalar()) return false;
                closed = true;
            }
            if (!closed) continue;
            // What follows a complete value: the end, a separator or closers.
            for (;;) {
                Space();
                // Outside all containers only the end of the text may follow, so a second value or
                // stray characters make the scan fail.
                if (objects.empty()) return _p == _end;
                if (_p == _end) return false;
                const bool object = objects.back();
                if (*_p == ',') {
                    ++_p;
                    // A closer after the comma is not accepted: in "[1,]" the next round takes "]"
                    // for a value and fails in Number, and in an object Key finds no quote.
                    Space();
                    if (object && !Key()) return false;
                    break;
                }
                if (*_p != (object ? '}' : ']')) return false;
                ++_p;
                object ? _out.end_object() : _out.end_array();
                objects.pop_back();
            }
        }
    }

private:
    void Space() {
        while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
    }

    bool Text(std::string_view& out) {
        if (_p == _end || *_p != '"') return false;
        const char* start = ++_p;
        for (; _p < _end; ++_p) {
            const auto c = static_cast<unsigned char>(*_p);
            if (c == '"') break;
            // Escapes would need decoding and bytes from 0x80 up a UTF-8 check; both are left to
            // the other parser.
            if (c < 0x20 || c == '\\' || c >= 0x80) return false;
        }
        if (_p == _end) return false;
        out = std::string_view(start, static_cast<size_t>(_p++ - start));
        return true;
    }

    bool Key() {
        std::string_view k;
        if (!Text(k)) return false;
        Space();
        if (_p == _end || *_p != ':') return false;
        ++_p;
        Space();
        return _out.Key(k);
    }

    // Does not look at what comes after the word: "truex" passes here and fails in Run, where "x"
    // is neither separator nor closer.
    bool Word(const char* w) {
        const size_t n = std::strlen(w);
        if (static_cast<size_t>(_end - _p) < n || std::memcmp(_p, w, n) != 0) return false;
        _p += n;
        return true;
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }
    void Digits() {
        while (_p < _end && Digit(*_p)) ++_p;
    }

    bool Scalar() {
        switch (*_p) {
            case '"': {
                std::string_view s;
                return Text(s) && _out.String(s);
            }
            case 't': return Word("true") && _out.boolean(true);
            case 'f': return Word("false") && _out.boolean(false);
            case 'n': return Word("null") && _out.null();
            default: return Number();
        }
    }

    // Checks the JSON grammar by hand, since the C functions accept more, such as hexadecimal or
    // "inf". Non-negative whole numbers become unsigned, negative ones signed, and those with a
    // point or exponent floating.
    bool Number() {
        const char* start = _p;
        const bool negative = *_p == '-';
        if (negative) ++_p;
        if (_p == _end || !Digit(*_p)) return false;
        // Nothing may follow a leading zero: "01" ends after the "0", and Run then refuses the
        // "1".
        if (*_p++ != '0') Digits();
        bool real = false;
        if (_p < _end && *_p == '.') {
            real = true;
            ++_p;
            if (_p == _end || !Digit(*_p)) return false;
            Digits();
        }
        if (_p < _end && (*_p == 'e' || *_p == 'E')) {
            real = true;
            ++_p;
            if (_p < _end && (*_p == '+' || *_p == '-')) ++_p;
            if (_p == _end || !Digit(*_p)) return false;
            Digits();
        }
        // The characters nlohmann's lexer hands the C library: the point as the locale writes it.
        _number.assign(start, _p);
        if (real) std::replace(_number.begin(), _number.end(), '.', _decimalPoint);
        char* stop = nullptr;
        // The C functions set errno on overflow but do not clear it on success, so an old value
        // would look like a failure.
        errno = 0;
        if (!real && !negative) {
            const unsigned long long x = std::strtoull(_number.c_str(), &stop, 10);
            if (errno == 0) return _out.number_unsigned(x);
        } else if (!real) {
            const long long x = std::strtoll(_number.c_str(), &stop, 10);
            if (errno == 0) return _out.number_integer(x);
        }
        // Also reached by whole numbers too large for 64 bits: 18446744073709551616 overflows
        // strtoull and becomes a floating value. One too large even for a double, like 1e999,
        // comes out infinite and ends the scan.
        const double d = std::strtod(_number.c_str(), &stop);
        return std::isfinite(d) && _out.number_float(d, {});
    }

    const char* _p;
    const char* _end;
    AssetDocumentBuilder& _out;
    const char _decimalPoint;
    std::string _number;
};

}  // namespace

AssetDocument::Result AssetDocument::Parse(const std::string& text, int maxNesting) {
    Result r;
    // Offsets are 32 bits wide. Decoded strings are never longer than their JSON spelling, and
    // each value takes at least one character, so a text below this limit keeps them in range.
    if (text.size() >= std::numeric_limits<uint32_t>::max()) {
        r.error = "the text is larger than 4 GiB";
        return r;
    }
    auto doc = std::make_unique<AssetDocument>();
    // Every value takes a few bytes of text or more; sized for the common case.
    doc->_nodes.reserve(text.size() / 8 + 1);
    doc->_children.reserve(text.size() / 8 + 1);
    doc->_chars.reserve(text.size() / 2);
    {
        AssetDocumentBuilder plain(*doc, maxNesting);
        if (PlainScanner(text, plain).Run()) {
            r.document = std::move(doc);
            return r;
        }
    }
    // The failed scan may have left nodes behind, and the root must again be node 0. The second
    // builder is new for the same reason: the first may still hold open containers and a key.
    // Clearing keeps the reserved memory.
    doc->_nodes.clear();
    doc->_children.clear();
    doc->_chars.clear();
    AssetDocumentBuilder builder(*doc, maxNesting);
    if (json::sax_parse(text, &builder)) {
        r.document = std::move(doc);
    } else {
        r.tooDeep = builder.TooDeep();
        r.error = builder.Error();
    }
    return r;
}

std::unique_ptr<AssetDocument> AssetDocument::FromJson(const json& value) {
    auto doc = std::make_unique<AssetDocument>();
    // With this nesting limit the builder's calls do not fail, so their results are ignored below.
    AssetDocumentBuilder b(*doc, std::numeric_limits<int>::max());
    auto walk = [&b](auto&& self, const json& j) -> void {
        switch (j.type()) {
            case json::value_t::object:
                b.start_object(j.size());
                for (const auto& [k, v] : j.items()) {
                    b.Key(k);
                    self(self, v);
                }
                b.end_object();
                return;
            case json::value_t::array:
                b.start_array(j.size());
                for (const json& v : j) self(self, v);
                b.end_array();
                return;
            case json::value_t::string: b.String(j.get_ref<const std::string&>()); return;
            case json::value_t::boolean: b.boolean(j.get<bool>()); return;
            case json::value_t::number_integer: b.number_integer(j.get<int64_t>()); return;
            case json::value_t::number_unsigned: b.number_unsigned(j.get<uint64_t>()); return;
            case json::value_t::number_float: b.number_float(j.get<double>(), {}); return;
            // Null, and also the binary and discarded kinds, which have no counterpart in the
            // document.
            default: b.null(); return;
        }
    };
    walk(walk, value);
    return doc;
}

AssetValue AssetValue::EmptyObject() {
    // Kept for the life of the program, so the handles given out do not dangle.
    static const std::unique_ptr<AssetDocument> empty = AssetDocument::FromJson(json::object());
    return empty->Root();
}

namespace {
using Kind = AssetDocument::Kind;
// One bit per kind, so that Is can test a set of them at once. The mask has eight bits; a kind
// numbered 8 or higher would be cut off.
constexpr uint8_t Bit(Kind k) { return static_cast<uint8_t>(1u << static_cast<int>(k)); }
}  // namespace

// A handle without a document is false for every kind, null included. That tells a missing member,
// as Find returns it, from one written as null.
bool AssetValue::Is(uint8_t kinds) const { return _doc && (kinds >> static_cast<int>(_doc->NodeAt(_node).kind) & 1u) != 0; }

bool AssetValue::IsNull() const { return Is(Bit(Kind::Null)); }
bool AssetValue::IsBool() const { return Is(Bit(Kind::Bool)); }
bool AssetValue::IsNumber() const { return Is(Bit(Kind::Integer) | Bit(Kind::Unsigned) | Bit(Kind::Float)); }
// Both kinds are needed: the parsers store 5 as Unsigned and -5 as Integer.
bool AssetValue::IsInteger() const { return Is(Bit(Kind::Integer) | Bit(Kind::Unsigned)); }
bool AssetValue::IsUnsigned() const { return Is(Bit(Kind::Unsigned)); }
bool AssetValue::IsString() const { return Is(Bit(Kind::String)); }
bool AssetValue::IsArray() const { return Is(Bit(Kind::Array)); }
bool AssetValue::IsObject() const { return Is(Bit(Kind::Object)); }

bool AssetValue::Bool() const { return IsBool() && _doc->NodeAt(_node).boolean; }

// Floating values give 0, not a rounded number: 2.0 reads as 0. An unsigned value above the signed
// range wraps to a negative one; IsUnsigned tells the cases apart.
int64_t AssetValue::Int64() const {
    if (!_doc) return 0;
    const auto& n = _doc->NodeAt(_node);
    if (n.kind == Kind::Integer) return n.integer;
    if (n.kind == Kind::Unsigned) return static_cast<int64_t>(n.unsignedInteger);
    return 0;
}

// A negative integer wraps: -1 reads as 18446744073709551615.
uint64_t AssetValue::UInt64() const {
    if (!_doc) return 0;
    const auto& n = _doc->NodeAt(_node);
    if (n.kind == Kind::Unsigned) return n.unsignedInteger;
    if (n.kind == Kind::Integer) return static_cast<uint64_t>(n.integer);
    return 0;
}

double AssetValue::Double() const {
    if (!_doc) return 0;
    const auto& n = _doc->NodeAt(_node);
    switch (n.kind) {
        case Kind::Float: return n.number;
        case Kind::Integer: return static_cast<double>(n.integer);
        case Kind::Unsigned: return static_cast<double>(n.unsignedInteger);
        default: return 0;
    }
}

// A view into the document, not a copy. Other kinds give an empty view, so only IsString tells
// them from an empty string.
std::string_view AssetValue::String() const {
    if (!IsString()) return {};
    const auto& n = _doc->NodeAt(_node);
    return _doc->Chars(n.range.first, n.range.count);
}

size_t AssetValue::Size() const { return IsArray() || IsObject() ? _doc->NodeAt(_node).range.count : 0; }

// An index past the end, or a value that is no container, gives a handle without a document.
// Members of an object come in key order, not in the order of the text.
AssetValue AssetValue::At(size_t i) const {
    if (i >= Size()) return {};
    return AssetValue(_doc, _doc->_children[_doc->NodeAt(_node).range.first + i]);
}

std::string_view AssetValue::Key() const {
    if (!_doc) return {};
    const auto& n = _doc->NodeAt(_node);
    return _doc->Chars(n.keyOffset, n.keyLength);
}

// A plain scan from the first member; keys are unique after Close, so the first match is the only
// one. A miss gives a handle without a document, on which Find misses again, so lookups can be
// chained without checks between them.
AssetValue AssetValue::Find(std::string_view key) const {
    if (!IsObject()) return {};
    const auto& n = _doc->NodeAt(_node);
    const uint32_t* first = _doc->_children.data() + n.range.first;
    for (uint32_t i = 0; i < n.range.count; ++i) {
        const auto& m = _doc->NodeAt(first[i]);
        if (_doc->Chars(m.keyOffset, m.keyLength) == key) return AssetValue(_doc, first[i]);
    }
    return {};
}

// Copies the value and everything below it, calling itself once per nesting level. A missing value
// and a null both come out as null.
json AssetValue::ToJson() const {
    if (!_doc) return nullptr;
    const auto& n = _doc->NodeAt(_node);
    switch (n.kind) {
        case Kind::Null: return nullptr;
        case Kind::Bool: return n.boolean;
        case Kind::Integer: return n.integer;
        case Kind::Unsigned: return n.unsignedInteger;
        case Kind::Float: return n.number;
        case Kind::String: return std::string(String());
        case Kind::Array: {
            json out = json::array();
            for (size_t i = 0; i < Size(); ++i) out.push_back(At(i).ToJson());
            return out;
        }
        case Kind::Object: {
            json out = json::object();
            for (size_t i = 0; i < Size(); ++i) out[std::string(At(i).Key())] = At(i).ToJson();
            return out;
        }
    }
    return nullptr;
}

}  // namespace qm
