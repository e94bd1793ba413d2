#pragma once
// Between the game's key-value dictionaries and the session service's
// properties: every property made here holds the value's text form,
// visibility Public and (session properties) index None. Only text and bool
// read back; a bool is stored as "True" or "False" and only "True" reads as
// true.
#include <any>
#include <string>
#include <typeinfo>

#include "engine/base/Exceptions.h"
#include "engine/netcode/Dictionary.h"
#include "engine/netcode/NetworkBuffer.h"
#include "engine/netcode/SessionTypes.h"
#include "framework/runtime/TextValue.h"

namespace qm {

class SessionManager;

// The game's side: any value by key (a missing value is TextValue(nullptr)).
using ValueDictionary = Dictionary<std::string, TextValue>;

class SessionPropertyExtensions {
public:
    // A missing dictionary, or a missing value in one, fails (ArgumentNullException).
    static SessionProperties SerializeSessionProperties(const ValueDictionary* valueDictionary);
    static PlayerProperties SerializePlayerProperties(const ValueDictionary* valueDictionary);
    // The value's text form; the type is not used. A missing value fails.
    static std::string SerializePropertyValue(const std::type_info& type, const TextValue& value);
    // Text gives the text; bool gives text == "True"; other types fail (ArgumentException).
    static std::any DeserializePropertyString(const std::type_info& type, const std::string& stringValue);

    static bool HasProperty(const ISession& session, const std::string& propertyKey);
    template <class T>
    static T GetProperty(const ISession& session, const std::string& propertyKey) {
        return std::any_cast<T>(DeserializePropertyString(typeid(T), session.Properties().At(propertyKey).Value));
    }
    template <class T>
    static T GetProperty(const IReadOnlyPlayer& player, const std::string& propertyKey) {
        return std::any_cast<T>(DeserializePropertyString(typeid(T), player.Properties().At(propertyKey).Value));
    }

    template <class T>
    static void SetProperty(IHostSession& session, const std::string& propertyKey, const T& value) {
        session.SetProperty(propertyKey, {SerializePropertyValue(typeid(T), TextValue(value)),
                                          PropertyVisibility::Public, PropertyIndex::None});
    }
    template <class T>
    static void SetProperty(IPlayer& player, const std::string& propertyKey, const T& value) {
        player.SetProperty(propertyKey, {SerializePropertyValue(typeid(T), TextValue(value)), PropertyVisibility::Public});
    }
    // SetProperty, then starts the save without waiting for it.
    template <class T>
    static void SetAndPublishProperty(IHostSession& session, const std::string& propertyKey, const T& value) {
        SetProperty(session, propertyKey, value);
        (void)session.SavePropertiesAsync();  // not awaited: its failure is the service's to report
    }
    // SetProperty, then the manager's current session saves this device's
    // player data, not awaited (so the manager must be in a session).
    // Defined in SessionManager.h.
    template <class T>
    static void SetAndPublishProperty(IPlayer& player, const std::string& propertyKey, const T& value,
                                      SessionManager& sessionManager);

    static void SerializeValue(BufferSerializer& serializer, SessionProperties& properties);
    static void SerializeValue(BufferSerializer& serializer, PlayerProperties& properties);
};

}  // namespace qm
