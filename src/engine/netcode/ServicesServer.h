#pragma once
// The online services' server: anonymous sign-in, the session service and
// the relay, on two ENet hosts (the service port for requests, the relay
// port for forwarded traffic). It runs on its own thread, in a test's
// process or in the quennemarch-services executable; it listens only where
// it is told (tests: 127.0.0.1 with ports 0, so the system picks them).
//
// Sessions: created by a signed-in player (the host), listed when not
// private, joined by id or code with the password when one is set; their
// members get "changed", "deleted" and "removed" notices. A host whose
// connection ends takes its sessions with it; a member whose connection ends
// leaves. Relay: an allocation has a random id and key; a join code names
// it; a joined allocation gets its own id and key; only a peer that shows an
// allocation's key may bind it, and the relay forwards only between a host
// allocation and the allocations joined to it. Passwords and keys are
// compared in constant time and never logged.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qm {

struct ServicesOptions {
    std::string listenAddress = "127.0.0.1";
    uint16_t servicePort = 0;
    uint16_t relayPort = 0;
    // The relay address given to clients (empty: the listen address).
    std::string relayPublishAddress;
    size_t maxConnections = 64;
};

class ServicesServer {
public:
    explicit ServicesServer(ServicesOptions options = {});
    ~ServicesServer();
    ServicesServer(const ServicesServer&) = delete;
    ServicesServer& operator=(const ServicesServer&) = delete;

    // Binds both ports and starts the thread; false when a port cannot be bound.
    bool Start();
    void Stop();
    uint16_t ServicePort() const { return _servicePort; }
    uint16_t RelayPort() const { return _relayPort; }
    size_t SessionCount() const;

private:
    struct State;
    void Run();
    ServicesOptions _options;
    std::unique_ptr<State> _state;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    uint16_t _servicePort = 0;
    uint16_t _relayPort = 0;
};

}  // namespace qm
