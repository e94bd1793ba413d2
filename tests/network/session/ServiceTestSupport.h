#pragma once
// The online services in this process on 127.0.0.1, and a second services
// client that speaks the protocol itself (another player: host of sessions
// the manager joins, filler of relay allocations).
#include <enet/enet.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/netcode/OnlineServices.h"
#include "engine/netcode/RelayProtocol.h"
#include "engine/netcode/ServiceProtocol.h"
#include "engine/netcode/ServicesServer.h"
#include "engine/netcode/Task.h"

namespace qm {

class OtherPlayer {
public:
    explicit OtherPlayer(uint16_t port) {
        EnsureEnetInitialized();
        _host = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = port;
        _peer = enet_host_connect(_host, &a, 2, 0);
        ENetEvent e;
        if (enet_host_service(_host, &e, 3000) <= 0 || e.type != ENET_EVENT_TYPE_CONNECT)
            throw std::runtime_error("no services");
        Request({{"op", "signIn"}});
    }
    ~OtherPlayer() {
        enet_peer_disconnect_now(_peer, 0);
        enet_host_flush(_host);
        enet_host_destroy(_host);
    }
    // Sends a request and waits for its answer (notices that come first are kept).
    nlohmann::json Request(nlohmann::json request) {
        request["rid"] = ++_rid;
        auto bytes = ServiceProtocol::Encode(request);
        enet_peer_send(_peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            ENetEvent e;
            if (enet_host_service(_host, &e, 10) > 0 && e.type == ENET_EVENT_TYPE_RECEIVE) {
                auto m = ServiceProtocol::Decode({e.packet->data, e.packet->dataLength});
                enet_packet_destroy(e.packet);
                if (m && m->contains("rid") && (*m)["rid"] == _rid) return *m;
                if (m) notices.push_back(*m);
            }
        }
        throw std::runtime_error("no answer");
    }
    void Service() {
        ENetEvent e;
        while (enet_host_service(_host, &e, 0) > 0)
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                auto m = ServiceProtocol::Decode({e.packet->data, e.packet->dataLength});
                enet_packet_destroy(e.packet);
                if (m) notices.push_back(*m);
            }
    }
    std::vector<nlohmann::json> notices;

private:
    ENetHost* _host;
    ENetPeer* _peer;
    int64_t _rid = 0;
};

struct InProcessServices {
    ServicesServer server;
    InProcessServices() {
        if (!server.Start()) throw std::runtime_error("services did not start");
        OnlineServices::Shutdown();
        OnlineServices::SetEndpoint({"127.0.0.1", server.ServicePort()});
    }
    ~InProcessServices() {
        OnlineServices::Shutdown();
        MainThread::Pump();  // what waited on the closed connection ends
    }
};

// Pumps the main thread until the task finishes (real time, at most 10 s).
template <class T>
T Await(const Task<T>& task, const std::function<void()>& step = {}) {
    if (!PumpUntilDone(task, 10, step)) throw std::runtime_error("task did not finish");
    return task.Result();
}

}  // namespace qm
