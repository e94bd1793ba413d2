/*
 * Converts between value dictionaries, session or player properties, and their binary form. The
 * Serialize functions turn a dictionary into properties with Public visibility; each
 * SerializeValue handles both directions, chosen by the serializer's mode, so its writing and
 * reading halves have to keep the same field order.
 */
#include "network/session/SessionPropertyExtensions.h"

#include "framework/collections/CollectionExtensions.h"

namespace qm {

namespace {
// Null text is refused here, so one null value makes the conversion of the whole dictionary throw.
std::string TextOf(const TextValue& value) {
    if (value.IsNull()) throw ArgumentNullException("value");
    return value.Text();
}

// Fewest bytes of one entry: two empty strings and the int32 codes.
constexpr size_t SESSION_ENTRY_MIN = 4 + 4 + 4 + 4;
// A player entry carries one code, the visibility, where a session entry also has an index: 12
// bytes against 16, so three entries take at least 36 or 48 bytes.
constexpr size_t PLAYER_ENTRY_MIN = 4 + 4 + 4;
}  // namespace

SessionProperties SessionPropertyExtensions::SerializeSessionProperties(const ValueDictionary* valueDictionary) {
    if (!valueDictionary) throw ArgumentNullException("valueDictionary");
    SessionProperties result;
    // Entries made here carry no index; a different one can arrive through SerializeValue.
    for (const auto& [key, value] : *valueDictionary)
        result.Add(key, {TextOf(value), PropertyVisibility::Public, PropertyIndex::None});
    return result;
}

PlayerProperties SessionPropertyExtensions::SerializePlayerProperties(const ValueDictionary* valueDictionary) {
    if (!valueDictionary) throw ArgumentNullException("valueDictionary");
    PlayerProperties result;
    for (const auto& [key, value] : *valueDictionary) result.Add(key, {TextOf(value), PropertyVisibility::Public});
    return result;
}

std::string SessionPropertyExtensions::SerializePropertyValue(const std::type_info&, const TextValue& value) {
    return TextOf(value);
}

std::any SessionPropertyExtensions::DeserializePropertyString(const std::type_info& type, const std::string& stringValue) {
    if (type == typeid(std::string)) return stringValue;
    // Only the exact text "True" gives true; "true" and "1" give false without an error. Types
    // other than string and bool throw.
    if (type == typeid(bool)) return stringValue == "True";
    throw ArgumentException("");
}

bool SessionPropertyExtensions::HasProperty(const ISession& session, const std::string& propertyKey) {
    return session.Properties().ContainsKey(propertyKey);
}

void SessionPropertyExtensions::SerializeValue(BufferSerializer& serializer, SessionProperties& properties) {
    if (serializer.IsWriter()) {
        BufferWriter& w = serializer.GetWriter();
        auto keys = CollectionExtensions::GetKeys(properties);
        auto values = CollectionExtensions::GetValues(properties);
        // The count goes first because the reader needs it to know how many entries follow.
        w.WriteInt32(static_cast<int32_t>(keys.size()));
        // Keys and values are two parallel lists, so position i has to mean the same entry in
        // both.
        for (size_t i = 0; i < keys.size(); ++i) {
            w.WriteString(keys[i]);
            w.WriteInt32(static_cast<int32_t>(values[i].Index));
            w.WriteInt32(static_cast<int32_t>(values[i].Visibility));
            w.WriteString(values[i].Value);
        }
        return;
    }
    BufferReader& r = serializer.GetReader();
    int32_t count = r.ReadCount(SESSION_ENTRY_MIN, "property count");
    // Reading replaces what the caller's object held; nothing is merged.
    properties = SessionProperties();
    properties.Reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        std::string key = r.ReadString();
        auto index = static_cast<PropertyIndex>(r.ReadInt32());
        auto visibility = static_cast<PropertyVisibility>(r.ReadInt32());
        std::string value = r.ReadString();
        // The stream holds index before visibility, but the property takes them the other way
        // round, so the order here differs from the reads above.
        properties.Add(key, {std::move(value), visibility, index});
    }
}

// Works like the session version without the index: key, visibility, value. The two layouts
// differ, so data written by one cannot be read by the other.
void SessionPropertyExtensions::SerializeValue(BufferSerializer& serializer, PlayerProperties& properties) {
    if (serializer.IsWriter()) {
        BufferWriter& w = serializer.GetWriter();
        auto keys = CollectionExtensions::GetKeys(properties);
        auto values = CollectionExtensions::GetValues(properties);
        w.WriteInt32(static_cast<int32_t>(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i) {
            w.WriteString(keys[i]);
            w.WriteInt32(static_cast<int32_t>(values[i].Visibility));
            w.WriteString(values[i].Value);
        }
        return;
    }
    BufferReader& r = serializer.GetReader();
    int32_t count = r.ReadCount(PLAYER_ENTRY_MIN, "property count");
    properties = PlayerProperties();
    properties.Reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        std::string key = r.ReadString();
        auto visibility = static_cast<PropertyVisibility>(r.ReadInt32());
        std::string value = r.ReadString();
        properties.Add(key, {std::move(value), visibility});
    }
}

}  // namespace qm
