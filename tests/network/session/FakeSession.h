/*
 * Keeps a session and its one player in plain property maps, so code written against the session
 * interfaces runs with no service behind it. SetProperty writes straight into the public maps,
 * while the two save calls only raise a counter, which lets a test tell a property that was set
 * from one that was also published. The asynchronous calls return tasks that are already
 * completed, so nothing has to be pumped.
 */
#pragma once
// A session held in memory: the property helpers' tests need only its maps.
#include "engine/netcode/SessionTypes.h"

namespace qm {

class FakePlayer : public IPlayer {
public:
    const std::string& Id() const override { return _id; }
    const PlayerProperties& Properties() const override { return properties; }
    void SetProperty(const std::string& key, PlayerProperty p) override { properties.Set(key, std::move(p)); }
    PlayerProperties properties;

private:
    std::string _id = "player";
};

class FakeSession : public ISession, public IHostSession {
public:
    const std::string& Id() const override { return _text; }
    const std::string& Code() const override { return _text; }
    const std::string& Name() const override { return _text; }
    bool IsHost() const override { return true; }
    int MaxPlayers() const override { return 4; }
    SessionState State() const override { return SessionState::Connected; }
    const SessionProperties& Properties() const override { return properties; }
    // The pointer is to the member below, so the list must not outlive this object.
    std::vector<const IReadOnlyPlayer*> Players() const override { return {&player}; }
    IPlayer* CurrentPlayer() override { return &player; }
    // The host view is this same object, so a property set through it shows at once in
    // Properties().
    IHostSession& AsHost() override { return *this; }
    Task<void> LeaveAsync() override { return Task<void>::Completed(); }
    Task<void> SaveCurrentPlayerDataAsync() override {
        ++playerSaves;
        return Task<void>::Completed();
    }
    ISession& Session() override { return *this; }
    void SetProperty(const std::string& key, SessionProperty p) override { properties.Set(key, std::move(p)); }
    Task<void> SavePropertiesAsync() override {
        ++propertySaves;
        return Task<void>::Completed();
    }
    Task<void> DeleteAsync() override { return Task<void>::Completed(); }
    Task<void> RemovePlayerAsync(const std::string&) override { return Task<void>::Completed(); }

    SessionProperties properties;
    FakePlayer player;
    int propertySaves = 0;
    int playerSaves = 0;

private:
    std::string _text = "fake";
};

}  // namespace qm
