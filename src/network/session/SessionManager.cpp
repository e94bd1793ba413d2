/*
 * Runs the session life cycle as coroutines over the session service, the relay service and the
 * networking manager. Hosting and joining prepare the transport and pass the live session to
 * OnSessionConnected, which wraps it in a SessionHandler that listens for its end. A normal end
 * travels from a notice through Disconnect to OnSessionDisconnected, which raises the events and
 * shuts the networking down. A failed host, join, leave or close goes through Abandon instead,
 * which silences the handler first, so no departure is raised. Initialize has to succeed before
 * any of these operations can.
 */
#include "network/session/SessionManager.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <typeinfo>

#include "engine/base/Debug.h"

namespace qm {

namespace {

using SPE = SessionPropertyExtensions;

// Compares the exact dynamic type: RelayTransport and LocalNetworkTransport derive from
// EngineTransport and give false here, where a dynamic_cast would accept them. A null transport
// also gives false.
bool IsPlainEngineTransport(const EngineTransport* t) { return t && typeid(*t) == typeid(EngineTransport); }

void LogError(const std::exception& e) { Debug::LogException(e); }

// Logs a failure caught in a task, where a catch block cannot wait on the clean-up.
void LogFailure(const std::exception_ptr& failure) {
    try {
        // rethrow_exception needs a stored exception, so callers come here only after a catch has
        // filled the pointer.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        LogError(e);
    }
}

}  // namespace

const char* LeftSessionReasonName(LeftSessionReason reason) {
    switch (reason) {
        case LeftSessionReason::SessionWasClosed: return "SessionWasClosed";
        case LeftSessionReason::PlayerWasKicked: return "PlayerWasKicked";
        case LeftSessionReason::PlayerChoseToLeave: return "PlayerChoseToLeave";
        case LeftSessionReason::NetworkError: return "NetworkError";
    }
    // Reached by a value outside the enumeration, such as one cast from the integer 7.
    return "Unknown";
}

// --- SessionHandler ---

SessionManager::SessionHandler::SessionHandler(std::shared_ptr<ISession> session, SessionManager* manager)
    : _session(std::move(session)), _manager(manager), _network(NetworkManager::Singleton()) {
    // The callbacks capture a raw this, so they have to be removed before the handler dies; the
    // destructor does that through Unsubscribe. Without a networking manager this subscription is
    // skipped and _preShutdown stays 0.
    if (_network) _preShutdown = _network->OnPreShutdown.Subscribe([this] { OnPreShutdownCallback(); });
    _changed = _session->Changed.Subscribe([this] { ChangedCallback(); });
    _deleted = _session->Deleted.Subscribe([this] { DeletedCallback(); });
    _removed = _session->RemovedFromSession.Subscribe([this] { RemovedFromSessionCallback(); });
    _subscribed = true;
}

SessionManager::SessionHandler::~SessionHandler() { Unsubscribe(); }

void SessionManager::SessionHandler::Unsubscribe() {
    // The flag makes repeated calls do nothing: Disconnect or Abandon may have run this before the
    // destructor does.
    if (!_subscribed) return;
    _subscribed = false;
    if (_session) {
        _session->Changed.Unsubscribe(_changed);
        _session->Deleted.Unsubscribe(_deleted);
        _session->RemovedFromSession.Unsubscribe(_removed);
    }
    // The stored manager is used only while it is still the current singleton; otherwise the
    // pointer may be stale and is left alone.
    if (_network && NetworkManager::Singleton() == _network) _network->OnPreShutdown.Unsubscribe(_preShutdown);
}

void SessionManager::SessionHandler::Disconnect(LeftSessionReason leaveReason) {
    if (!_session) return;
    // Stop listening and forget first: the manager's shut-down raises the
    // pre-shut-down notice again, which must find nothing to report.
    auto keep = shared_from_this();
    // Copied out because the fields are cleared before the report. The reference in keep holds
    // this object alive while OnSessionDisconnected drops the manager's reference, which may be
    // the last one.
    SessionManager* manager = _manager;
    // Has to precede the resets, since Unsubscribe needs _session and _network to remove its
    // subscriptions.
    Unsubscribe();
    _session.reset();
    _manager = nullptr;
    _network = nullptr;
    if (manager) manager->OnSessionDisconnected(leaveReason);
}

// Covers the networking going down while the session still counts as live. A close from the remote
// side is reported as SessionWasClosed; other causes leave the session at the service and report
// NetworkError.
void SessionManager::SessionHandler::OnPreShutdownCallback() {
    if (!_session || !_network) return;
    DisconnectCause cause = _network->Transport()->GetDisconnectCause();
    if (cause == DisconnectCause::ClosedByRemote || cause == DisconnectCause::ClosedRemoteConnection) {
        Disconnect(LeftSessionReason::SessionWasClosed);
        return;
    }
    (void)_session->LeaveAsync();  // not awaited
    // Comes after LeaveAsync because Disconnect clears _session.
    Disconnect(LeftSessionReason::NetworkError);
}

// Changes that arrive while the session is in another state than Connected are not passed on.
void SessionManager::SessionHandler::ChangedCallback() {
    if (_session && _manager && _session->State() == SessionState::Connected) _manager->OnCurrentSessionChanged.Invoke();
}

void SessionManager::SessionHandler::DeletedCallback() { Disconnect(LeftSessionReason::SessionWasClosed); }

// The service gives the same notice for a kick and for a leave, so the flag set by LeaveSession
// tells the two apart.
void SessionManager::SessionHandler::RemovedFromSessionCallback() {
    Disconnect(_choseToLeave ? LeftSessionReason::PlayerChoseToLeave : LeftSessionReason::PlayerWasKicked);
}

// --- SessionManager ---

SessionManager::~SessionManager() {
    // Silences the handler without reporting, because its callbacks would otherwise reach this
    // manager through a raw pointer.
    if (_currentSessionHandler) _currentSessionHandler->Unsubscribe();
}

ISession& SessionManager::CurrentSession() const {
    // Both tests are needed: Disconnect clears the handler's session before the manager drops the
    // handler itself.
    if (!_currentSessionHandler || !_currentSessionHandler->Session())
        throw InvalidOperationException("Not in a session.");
    return *_currentSessionHandler->Session();
}

IPlayer& SessionManager::LocalPlayer() const {
    IPlayer* p = CurrentSession().CurrentPlayer();
    if (!p) throw InvalidOperationException("This device has no player entry in the session.");
    return *p;
}

void SessionManager::Log(const std::string& message) const {
    NetworkManager* nm = NetworkManager::Singleton();
    if (nm && nm->logLevel == LogLevel::Developer) Debug::Log("[Session] " + message);
}

// The transport is tested again on each call, so a plain one set after Initialize is still
// refused. Callers run this inside their try blocks, which turns the throw into a logged false.
void SessionManager::EnsureInitialized() const {
    if (!_isInitialized) throw InvalidOperationException("Multiplayer services are not initialized!");
    NetworkManager* nm = NetworkManager::Singleton();
    if (!nm) throw InvalidOperationException("NetworkManager does not exist!");
    if (IsPlainEngineTransport(nm->Transport()))
        throw ArgumentException(
            "Cannont use SessionManager with EngineTransport. Please use RelayTransport or LocalNetworkTransport instead.");
}

// The two checks before the try throw to the awaiting caller, while failures of the online
// services are logged and give false.
Task<bool> SessionManager::Initialize() {
    if (_isInitialized) co_return true;
    NetworkManager* nm = NetworkManager::Singleton();
    if (!nm) throw InvalidOperationException("NetworkManager does not exist!");
    if (IsPlainEngineTransport(nm->Transport()))
        throw ArgumentException(
            "Cannont initialize SessionManager with EngineTransport. Please use RelayTransport or LocalNetworkTransport instead.");
    try {
        Log(std::string("Initializing: ") + nm->Transport()->TypeName());
        co_await OnlineServices::InitializeAsync();
        _multiplayerService = &MultiplayerService::Instance();
        _authenticationService = &AuthenticationService::Instance();
        if (!_authenticationService->IsSignedIn()) {
            Log("Signing in");
            co_await _authenticationService->SignInAnonymouslyAsync();
        }
        Log("Initialize Completed");
        // Set only once sign-in has finished, so a failed attempt can be repeated from the start.
        _isInitialized = true;
        co_return true;
    } catch (const std::exception& e) {
        LogError(e);
    }
    co_return false;
}

Task<bool> SessionManager::QueryAvailableSessions() {
    try {
        EnsureInitialized();
        Log("Querying Available Sessions");
        QuerySessionsOptions options;
        auto sessions = co_await _multiplayerService->QuerySessionsAsync(options);
        // A full page hints at more results: with a Count of 100, 100 sessions trigger the message
        // and 99 do not. The page received is still used.
        if (static_cast<int>(sessions.size()) >= options.Count)
            Debug::LogError("Possibly more sessions available! Consider a second request for the next page.");
        // A new list replaces the old one instead of changing it, so a loop holding the earlier
        // pointer keeps valid entries. It is stored before the event so that listeners read the
        // new list.
        _availableSessions = std::make_shared<const std::vector<SessionInfo>>(std::move(sessions));
        OnAvailableSessionsChanged.Invoke();
        co_return true;
    } catch (const std::exception& e) {
        LogError(e);
    }
    co_return false;
}

Task<void> SessionManager::Abandon(std::shared_ptr<ISession> createdHere) {
    if (_currentSessionHandler) {
        // Comes first so that the deletion, the leave and the shut-down below are not reported as
        // a departure: OnLeftSession is not raised on this path.
        _currentSessionHandler->Unsubscribe();
        _currentSessionHandler.reset();
    }
    // With a null argument, or a session no longer connected, only the networking is shut down. A
    // host deletes the session for everyone; a client just leaves it.
    if (createdHere && createdHere->State() == SessionState::Connected) {
        std::exception_ptr failure;
        try {
            if (createdHere->IsHost()) co_await createdHere->AsHost().DeleteAsync();
            else co_await createdHere->LeaveAsync();
        } catch (...) {
            failure = std::current_exception();
        }
        // A failed clean-up is logged and goes no further, so the shut-down below still runs.
        if (failure) {
            LogFailure(failure);
        }
    }
    if (NetworkManager* nm = NetworkManager::Singleton()) nm->Shutdown();
}

Task<bool> SessionManager::HostSession(std::string name, int32_t maxPlayers, bool isPrivate, std::string password,
                                       const ValueDictionary* sessionProperties, const ValueDictionary* playerProperties) {
    // Declared outside the try so that Abandon can delete the session if a later step fails. It
    // stays null until CreateSessionAsync returns.
    std::shared_ptr<ISession> created;
    std::exception_ptr failure;
    try {
        EnsureInitialized();
        Log("Hosting: " + name);
        SessionOptions options;
        options.Name = name;
        options.MaxPlayers = maxPlayers;
        options.Password = password;
        options.IsLocked = false;
        options.IsPrivate = isPrivate;
        options.PlayerProperties = SPE::SerializePlayerProperties(playerProperties);
        if (!sessionProperties) throw ArgumentNullException("sessionProperties");
        // A copy: the caller's dictionary stays as it was, so it can host again.
        ValueDictionary properties = *sessionProperties;
        EngineTransport* transport = NetworkManager::Singleton()->Transport();
        if (auto* relay = dynamic_cast<RelayTransport*>(transport)) {
            // The relay is allocated before the session exists, because the join code has to be
            // among the properties the session is created with.
            Allocation allocation = co_await RelayService::Instance().CreateAllocationAsync(maxPlayers);
            relay->SetRelayServerData(allocation.ToRelayServerData("udp"));
            std::string joinCode = co_await RelayService::Instance().GetJoinCodeAsync(allocation.AllocationId);
            properties.Add(SESSION_PROPERTY_JOIN_CODE, joinCode);
            options.WithRelayNetwork();
        } else if (auto* local = dynamic_cast<LocalNetworkTransport*>(transport)) {
            int32_t port = local->ConfiguredPort();
            std::string address = GetLocalEndPoint(port).Address;
            options.WithDirectNetwork(listenAddress, address, static_cast<uint16_t>(port));
        }
        // Serialized only now, so that a join code added above is included.
        options.SessionProperties = SPE::SerializeSessionProperties(&properties);
        created = co_await _multiplayerService->CreateSessionAsync(options);
        OnSessionConnected(created);
        // Both transports are of the standard transport's family: the session
        // service has started the networking for the chosen network.
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    LogFailure(failure);
    co_await Abandon(created);
    co_return false;
}

Task<bool> SessionManager::JoinSession(const SessionInfo* sessionInfo, const ValueDictionary* playerProperties,
                                       std::string password) {
    if (!sessionInfo) throw ArgumentNullException("sessionInfo");
    Log("Joining: " + sessionInfo->Name);
    co_return co_await JoinSession(sessionInfo, std::string(), playerProperties, std::move(password));
}

Task<bool> SessionManager::JoinSession(std::string joinCode, const ValueDictionary* playerProperties, std::string password) {
    Log("Joining by code: " + joinCode);
    co_return co_await JoinSession(nullptr, std::move(joinCode), playerProperties, std::move(password));
}

// The other two overloads end here: with sessionInfo the session is joined by id, with null by
// joinCode. The session is joined before the relay, since the relay's code is read from the joined
// session's properties.
Task<bool> SessionManager::JoinSession(const SessionInfo* sessionInfo, std::string joinCode,
                                       const ValueDictionary* playerProperties, std::string password) {
    std::shared_ptr<ISession> joined;
    std::exception_ptr failure;
    // The listed session is copied: the caller's list may be replaced meanwhile.
    std::optional<SessionInfo> info = sessionInfo ? std::optional<SessionInfo>(*sessionInfo) : std::nullopt;
    try {
        EnsureInitialized();
        JoinSessionOptions options;
        options.PlayerProperties = SPE::SerializePlayerProperties(playerProperties);
        options.Password = password;
        if (info) joined = co_await _multiplayerService->JoinSessionByIdAsync(info->Id, options);
        else joined = co_await _multiplayerService->JoinSessionByCodeAsync(joinCode, options);
        EngineTransport* transport = NetworkManager::Singleton()->Transport();
        if (auto* relay = dynamic_cast<RelayTransport*>(transport)) {
            // This is the code the host published, not the joinCode argument, so joining by id
            // works through the relay as well.
            std::string code = SPE::GetProperty<std::string>(*joined, SESSION_PROPERTY_JOIN_CODE);
            JoinAllocation allocation = co_await RelayService::Instance().JoinAllocationAsync(code);
            relay->SetRelayServerData(allocation.ToRelayServerData("udp"));
        } else if (auto* local = dynamic_cast<LocalNetworkTransport*>(transport)) {
            // The session service already started the client at the published address.
            local->SetConnectionData("0.0.0.0", local->ConfiguredPort());
        }
        // Reached only when the transport is ready too. If the relay step throws, joined is left
        // by Abandon and OnJoinedSession is not raised.
        OnSessionConnected(joined);
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    // A relay join refused (15009 included: the allocation is full) is a failed
    // join, never a session without a connection.
    LogFailure(failure);
    co_await Abandon(joined);
    co_return false;
}

// Tries the listed sessions first, then hosts if canBeHost, else keeps polling. The property
// dictionaries are passed on after several waits, so they have to outlive the whole task.
Task<bool> SessionManager::QuickJoinSession(std::string name, int32_t maxPlayers, bool canBeHost, bool isPrivate,
                                            std::string password, const ValueDictionary* sessionProperties,
                                            const ValueDictionary* playerProperties) {
    std::exception_ptr failure;
    try {
        EnsureInitialized();
        Log("Quick Joining");
        // The result is ignored: after a failed query the earlier list is tried, and if there has
        // never been one, JoinListedSession throws into the catch below.
        co_await QueryAvailableSessions();
        if (co_await JoinListedSession(playerProperties, password)) co_return true;
        if (canBeHost)
            co_return co_await HostSession(name, maxPlayers, isPrivate, password, sessionProperties, playerProperties);
        // Together with the attempt above, a player who cannot host goes through the list up to 11
        // times before getting false.
        for (int i = 0; i < 10; ++i) {
            co_await Delay(3000);
            co_await QueryAvailableSessions();
            if (co_await JoinListedSession(playerProperties, password)) co_return true;
        }
        co_return false;
    } catch (...) {
        failure = std::current_exception();
    }
    LogFailure(failure);
    co_await Abandon(nullptr);
    co_return false;
}

Task<bool> SessionManager::JoinListedSession(const ValueDictionary* playerProperties, std::string password) {
    // The list as it is now; a failed query left the previous one.
    auto list = _availableSessions;
    if (!list) throw InvalidOperationException("No session list: no query has succeeded.");
    // The local pointer keeps the entries alive across the waits, even if a query replaces the
    // list. Each failed join has already cleaned up through Abandon before the next one starts.
    for (const SessionInfo& s : *list)
        if (co_await JoinSession(&s, playerProperties, password)) co_return true;
    co_return false;
}

Task<bool> SessionManager::LeaveSession() {
    std::exception_ptr failure;
    try {
        EnsureInitialized();
        if (!_currentSessionHandler) throw InvalidOperationException("Cannot leave session: Not in a session.");
        // A host does not leave its session but deletes it, so the other players see it closed.
        if (CurrentSession().IsHost()) co_return co_await CloseSession();
        Log("Leaving");
        auto handler = _currentSessionHandler;
        // Has to be set before LeaveAsync, or the removal notice would be reported as
        // PlayerWasKicked.
        handler->OnChooseToLeaveSession();
        // A reference of its own, because the removal notice can clear the handler's pointer while
        // LeaveAsync is still running. On success the events and the shut-down come from that
        // notice, not from here.
        std::shared_ptr<ISession> session = handler->Session();
        co_await session->LeaveAsync();
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    LogFailure(failure);
    co_await Abandon(nullptr);
    co_return false;
}

Task<bool> SessionManager::CloseSession() {
    std::exception_ptr failure;
    try {
        EnsureInitialized();
        Log("Closing");
        if (!_currentSessionHandler) throw InvalidOperationException("Not in a session.");
        std::shared_ptr<ISession> session = _currentSessionHandler->Session();
        // The departure is reported by the service's Deleted notice, which arrives as
        // SessionWasClosed.
        co_await session->AsHost().DeleteAsync();
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    LogFailure(failure);
    co_await Abandon(nullptr);
    co_return false;
}

void SessionManager::OnSessionConnected(std::shared_ptr<ISession> session) {
    Log("Connected: " + session->Name() + "\nIsHost: " + (session->IsHost() ? "True" : "False"));
    // A previous handler is replaced without a departure (it stops listening as it goes).
    _currentSessionHandler = std::make_shared<SessionHandler>(std::move(session), this);
    // Raised after the handler is stored, so listeners can already call CurrentSession.
    OnJoinedSession.Invoke();
    OnCurrentSessionChanged.Invoke();
}

void SessionManager::OnSessionDisconnected(LeftSessionReason reason) {
    Log(std::string("Disconnected: ") + LeftSessionReasonName(reason));
    // Dropped before the events, so listeners see IsInSession as false.
    _currentSessionHandler.reset();
    OnLeftSession.Invoke(reason);
    OnCurrentSessionChanged.Invoke();
    // Comes after the listeners have run. The handler has stopped listening by now, so this
    // shut-down is not reported as a second departure.
    if (NetworkManager* nm = NetworkManager::Singleton()) nm->Shutdown(false);
}

IPEndPoint SessionManager::GetLocalEndPoint(int32_t port) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) throw IOException("Cannot open a datagram socket.");
    sockaddr_in probe{};
    probe.sin_family = AF_INET;
    probe.sin_port = htons(65530);
    std::string address;
    // Connecting a datagram socket only makes the system choose a route and a source address,
    // which getsockname then reads back.
    if (inet_pton(AF_INET, probeAddress.c_str(), &probe.sin_addr) == 1 &&
        connect(fd, reinterpret_cast<sockaddr*>(&probe), sizeof probe) == 0) {
        sockaddr_in local{};
        socklen_t len = sizeof local;
        char text[INET_ADDRSTRLEN] = {};
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0 &&
            inet_ntop(AF_INET, &local.sin_addr, text, sizeof text))
            address = text;
    }
    close(fd);
    // The unspecified address means that no interface was chosen, so it is treated like a failed
    // probe.
    if (address.empty() || address == "0.0.0.0") {
        // No route: the first interface that is up and not loopback, else loopback.
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) == 0) {
            for (ifaddrs* i = list; i && address.empty(); i = i->ifa_next) {
                // An interface may have no address at all, so the null test has to precede the
                // family test.
                if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
                if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
                char text[INET_ADDRSTRLEN] = {};
                if (inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text))
                    address = text;
            }
            freeifaddrs(list);
        }
        if (address.empty()) address = "127.0.0.1";
    }
    // The port is the caller's, passed through; the socket's own port plays no part.
    return {address, port};
}

}  // namespace qm
