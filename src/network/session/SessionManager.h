#pragma once
// The one entry point through which game code takes part in a networked
// session: initialise the online services, list, host, join by id or code,
// quick-join, leave and close sessions. Every operation is a task that
// completes with true, or with false after writing its failure to the log.
// A SessionHandler turns the session service's and the networking manager's
// notices into one reasoned departure (LeftSessionReason).
//
// The transport configured on the networking manager picks the way: with a
// RelayTransport everything runs through the relay and the host publishes
// the relay join code as the session property "JoinCode"; with a
// LocalNetworkTransport the host listens directly and publishes its own
// address. The plain EngineTransport is refused.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/netcode/EngineTransport.h"
#include "engine/netcode/NetworkManager.h"
#include "engine/netcode/OnlineServices.h"
#include "engine/netcode/SessionTypes.h"
#include "engine/netcode/Task.h"
#include "network/session/SessionPropertyExtensions.h"

namespace qm {

enum class LeftSessionReason : int32_t {
    SessionWasClosed = 0,
    PlayerWasKicked = 1,
    PlayerChoseToLeave = 2,
    NetworkError = 3,
};
const char* LeftSessionReasonName(LeftSessionReason reason);

class RelayTransport : public EngineTransport {
public:
    RelayTransport() = default;
    const char* TypeName() const override { return "RelayTransport"; }
};

class LocalNetworkTransport : public EngineTransport {
public:
    LocalNetworkTransport() = default;
    const char* TypeName() const override { return "LocalNetworkTransport"; }
};

// An event whose listeners may be added and removed from any thread: the
// list is replaced by compare-and-exchange. Raised on the main thread.
template <class... Args>
class SharedEvent {
public:
    using Handler = std::function<void(Args...)>;
    uint64_t Subscribe(Handler h) {
        uint64_t token = ++_next;
        Update([&](List& l) { l.push_back({token, std::move(h)}); });
        return token;
    }
    void Unsubscribe(uint64_t token) {
        Update([&](List& l) { std::erase_if(l, [&](const Entry& e) { return e.token == token; }); });
    }
    size_t Count() const { return _list.load()->size(); }
    void Invoke(Args... args) const {
        auto list = _list.load();
        for (const auto& e : *list) {
            try {
                e.handler(args...);
            } catch (const std::exception& ex) {
                Debug::LogException(ex);
            }
        }
    }

private:
    struct Entry {
        uint64_t token;
        Handler handler;
    };
    using List = std::vector<Entry>;
    template <class F>
    void Update(F&& change) {
        auto current = _list.load();
        for (;;) {
            auto next = std::make_shared<const List>([&] {
                List copy = *current;
                change(copy);
                return copy;
            }());
            if (_list.compare_exchange_weak(current, next)) return;
        }
    }
    std::atomic<std::shared_ptr<const List>> _list{std::make_shared<const List>()};
    std::atomic<uint64_t> _next{0};
};

// An IPv4 address (dotted text) with a port.
struct IPEndPoint {
    std::string Address;
    int32_t Port = 0;
};

class SessionManager {
public:
    static constexpr const char* SESSION_PROPERTY_JOIN_CODE = "JoinCode";

    class SessionHandler : public std::enable_shared_from_this<SessionHandler> {
    public:
        SessionHandler(std::shared_ptr<ISession> session, SessionManager* manager);
        ~SessionHandler();
        SessionHandler(const SessionHandler&) = delete;
        SessionHandler& operator=(const SessionHandler&) = delete;

        const std::shared_ptr<ISession>& Session() const { return _session; }
        void OnChooseToLeaveSession() { _choseToLeave = true; }
        // Reports the departure once; later calls do nothing.
        void Disconnect(LeftSessionReason leaveReason);
        // Stops listening without reporting anything.
        void Unsubscribe();

        void OnPreShutdownCallback();
        void ChangedCallback();
        void DeletedCallback();
        void RemovedFromSessionCallback();

    private:
        std::shared_ptr<ISession> _session;
        SessionManager* _manager;
        NetworkManager* _network;
        bool _choseToLeave = false;
        uint64_t _preShutdown = 0, _changed = 0, _deleted = 0, _removed = 0;
        bool _subscribed = false;
    };

    SessionManager() = default;
    ~SessionManager();
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    SharedEvent<> OnCurrentSessionChanged;
    SharedEvent<> OnAvailableSessionsChanged;
    SharedEvent<LeftSessionReason> OnLeftSession;
    SharedEvent<> OnJoinedSession;

    // Where a LocalNetworkTransport host listens (every IPv4 address by default).
    std::string listenAddress = "0.0.0.0";
    // The address GetLocalEndPoint aims its socket at to find the outward
    // route (nothing is sent): a documentation address, routed like any
    // public one. Tests use 127.0.0.1.
    static inline std::string probeAddress = "192.0.2.1";

    bool IsInitialized() const { return _isInitialized; }
    const std::shared_ptr<const std::vector<SessionInfo>>& AvailableSessions() const { return _availableSessions; }
    bool IsInSession() const { return _currentSessionHandler != nullptr; }
    // Inside a session only: outside one they throw InvalidOperationException.
    ISession& CurrentSession() const;
    bool IsHost() const { return CurrentSession().IsHost(); }
    IPlayer& LocalPlayer() const;

    Task<bool> Initialize();
    Task<bool> QueryAvailableSessions();
    Task<bool> HostSession(std::string name, int32_t maxPlayers, bool isPrivate, std::string password,
                           const ValueDictionary* sessionProperties, const ValueDictionary* playerProperties);
    // `password`: the session's, when it has one.
    Task<bool> JoinSession(const SessionInfo* sessionInfo, const ValueDictionary* playerProperties,
                           std::string password = {});
    Task<bool> JoinSession(std::string joinCode, const ValueDictionary* playerProperties, std::string password = {});
    Task<bool> JoinSession(const SessionInfo* sessionInfo, std::string joinCode, const ValueDictionary* playerProperties,
                           std::string password = {});
    Task<bool> QuickJoinSession(std::string name, int32_t maxPlayers, bool canBeHost, bool isPrivate, std::string password,
                                const ValueDictionary* sessionProperties, const ValueDictionary* playerProperties);
    Task<bool> LeaveSession();
    Task<bool> CloseSession();
    void Dispose() {}

    // This device's outward IPv4 address with the port; without a route,
    // the first up non-loopback IPv4 interface, then loopback.
    static IPEndPoint GetLocalEndPoint(int32_t port);

private:
    friend class SessionHandler;
    void EnsureInitialized() const;
    void Log(const std::string& message) const;
    void OnSessionConnected(std::shared_ptr<ISession> session);
    void OnSessionDisconnected(LeftSessionReason reason);
    // After a failure: the current handler stops listening and goes, what
    // this operation created or joined is deleted or left, and the
    // networking shuts down.
    Task<void> Abandon(std::shared_ptr<ISession> createdHere);
    // Tries the listed sessions in order; true at the first join.
    Task<bool> JoinListedSession(const ValueDictionary* playerProperties, std::string password);

    MultiplayerService* _multiplayerService = nullptr;
    AuthenticationService* _authenticationService = nullptr;
    std::shared_ptr<SessionHandler> _currentSessionHandler;
    std::shared_ptr<const std::vector<SessionInfo>> _availableSessions;
    bool _isInitialized = false;
};

template <class T>
void SessionPropertyExtensions::SetAndPublishProperty(IPlayer& player, const std::string& propertyKey, const T& value,
                                                      SessionManager& sessionManager) {
    SetProperty(player, propertyKey, value);
    (void)sessionManager.CurrentSession().SaveCurrentPlayerDataAsync();  // not awaited
}

}  // namespace qm
