#pragma once
// The online services' client: initialisation (one connection to the
// services server), anonymous sign-in, the session service and the relay
// service. Every operation is a Task resumed on the main thread; notices for
// sessions arrive there too (MainThread::Pump).
//
// The session service starts the networking for the network a session was
// created with: a host over the relay or directly (listen and publish
// addresses and port from the options; the port the host really bound is
// published), a client directly to the published address, or over the relay
// once its transport has been given relay server data after the join.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/netcode/EngineTransport.h"
#include "engine/netcode/SessionTypes.h"
#include "engine/netcode/Task.h"

namespace qm {

struct ServicesEndpoint {
    std::string address = "127.0.0.1";
    uint16_t port = 0;
};

// A failed service request, with the service's code.
class ServiceException : public Exception {
public:
    ServiceException(const std::string& message, int code) : Exception(message), _code(code) {}
    int Code() const { return _code; }

private:
    int _code;
};

struct RelayErrorBody {
    int Code = 0;
    std::string Detail;
};

class RelayServiceException : public Exception {
public:
    RelayServiceException(const std::string& message, std::optional<RelayErrorBody> body)
        : Exception(message), ErrorBody(std::move(body)) {}
    std::optional<RelayErrorBody> ErrorBody;
};

class OnlineServices {
public:
    // Where InitializeAsync connects; unset, $QM_SERVICES ("address:port").
    static void SetEndpoint(ServicesEndpoint endpoint);
    static Task<void> InitializeAsync();
    static bool IsInitialized();
    // Closes the connection (the services forget this player's sessions).
    static void Shutdown();
    // Seconds a request waits for its answer.
    static inline double requestTimeout = 10;
};

class AuthenticationService {
public:
    static AuthenticationService& Instance();
    bool IsSignedIn() const { return !_playerId.empty(); }
    const std::string& PlayerId() const { return _playerId; }
    // A new random player id, kept while the connection lasts.
    Task<void> SignInAnonymouslyAsync();

private:
    friend class OnlineServices;
    std::string _playerId;
};

struct QuerySessionsOptions {
    int Count = 100;
};

// A listed session, as a query gives it.
struct SessionInfo {
    std::string Id;
    std::string Name;
    int MaxPlayers = 0;
    int AvailableSlots = 0;
    bool HasPassword = false;
    SessionProperties Properties;
};

struct SessionOptions {
    std::string Name;
    int MaxPlayers = 2;
    std::string Password;
    bool IsLocked = false;
    bool IsPrivate = false;
    qm::PlayerProperties PlayerProperties;
    qm::SessionProperties SessionProperties;

    enum class Network { None, Relay, Direct };
    Network network = Network::None;
    std::string listenAddress, publishAddress;
    uint16_t port = 0;
    // Every relay region would do: none is named.
    SessionOptions& WithRelayNetwork() {
        network = Network::Relay;
        return *this;
    }
    SessionOptions& WithDirectNetwork(std::string listen, std::string publish, uint16_t p) {
        network = Network::Direct;
        listenAddress = std::move(listen);
        publishAddress = std::move(publish);
        port = p;
        return *this;
    }
};

struct JoinSessionOptions {
    qm::PlayerProperties PlayerProperties;
    std::string Password;
};

class MultiplayerService {
public:
    static MultiplayerService& Instance();
    Task<std::vector<SessionInfo>> QuerySessionsAsync(QuerySessionsOptions options);
    Task<std::shared_ptr<ISession>> CreateSessionAsync(SessionOptions options);
    Task<std::shared_ptr<ISession>> JoinSessionByIdAsync(std::string sessionId, JoinSessionOptions options);
    Task<std::shared_ptr<ISession>> JoinSessionByCodeAsync(std::string code, JoinSessionOptions options);
    // Seconds a relay client waits for relay server data before giving up.
    double relayStartTimeout = 10;
};

// A relay allocation (the host's) or a joined one (a client's).
struct Allocation {
    std::string AllocationId;
    RelayServerData Server;
    // Only "udp" is offered.
    RelayServerData ToRelayServerData(const std::string& connectionType) const;
};
using JoinAllocation = Allocation;

class RelayService {
public:
    static RelayService& Instance();
    Task<Allocation> CreateAllocationAsync(int maxConnections, std::optional<std::string> region = std::nullopt);
    Task<std::string> GetJoinCodeAsync(std::string allocationId);
    Task<JoinAllocation> JoinAllocationAsync(std::string joinCode);
};

}  // namespace qm
