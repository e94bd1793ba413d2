#pragma once
// What the session service hands its users: sessions, their players and
// their properties. The service's own client (SessionServiceClient) makes
// them; game code sees only these interfaces.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/netcode/Dictionary.h"
#include "engine/netcode/Task.h"

namespace qm {

enum class PropertyVisibility : int32_t { Public = 1, Member = 2, Private = 3 };
enum class PropertyIndex : int32_t {
    None = 0,
    String1 = 1, String2 = 2, String3 = 3, String4 = 4, String5 = 5,
    Number1 = 6, Number2 = 7, Number3 = 8, Number4 = 9, Number5 = 10,
};

struct SessionProperty {
    std::string Value;
    PropertyVisibility Visibility = PropertyVisibility::Public;
    PropertyIndex Index = PropertyIndex::None;
    bool operator==(const SessionProperty&) const = default;
};

struct PlayerProperty {
    std::string Value;
    PropertyVisibility Visibility = PropertyVisibility::Public;
    bool operator==(const PlayerProperty&) const = default;
};

using SessionProperties = Dictionary<std::string, SessionProperty>;
using PlayerProperties = Dictionary<std::string, PlayerProperty>;

enum class SessionState : int32_t { None = 0, Connected = 1, Disconnected = 2, Deleted = 3 };

class IReadOnlyPlayer {
public:
    virtual ~IReadOnlyPlayer() = default;
    virtual const std::string& Id() const = 0;
    virtual const PlayerProperties& Properties() const = 0;
};

// This device's own entry in a session: its properties may be changed here
// and saved with ISession::SaveCurrentPlayerDataAsync.
class IPlayer : public IReadOnlyPlayer {
public:
    virtual void SetProperty(const std::string& key, PlayerProperty property) = 0;
};

class IHostSession;

class ISession {
public:
    virtual ~ISession() = default;
    virtual const std::string& Id() const = 0;
    virtual const std::string& Code() const = 0;
    virtual const std::string& Name() const = 0;
    virtual bool IsHost() const = 0;
    virtual int MaxPlayers() const = 0;
    virtual SessionState State() const = 0;
    virtual const SessionProperties& Properties() const = 0;
    virtual std::vector<const IReadOnlyPlayer*> Players() const = 0;
    virtual IPlayer* CurrentPlayer() = 0;
    // The host's view; a client's session refuses (InvalidOperationException).
    virtual IHostSession& AsHost() = 0;

    virtual Task<void> LeaveAsync() = 0;
    virtual Task<void> SaveCurrentPlayerDataAsync() = 0;

    EngineEvent<> Changed;
    EngineEvent<> Deleted;
    EngineEvent<> RemovedFromSession;
};

class IHostSession {
public:
    virtual ~IHostSession() = default;
    virtual ISession& Session() = 0;
    virtual void SetProperty(const std::string& key, SessionProperty property) = 0;
    virtual Task<void> SavePropertiesAsync() = 0;
    virtual Task<void> DeleteAsync() = 0;
    virtual Task<void> RemovePlayerAsync(const std::string& playerId) = 0;
};

}  // namespace qm
