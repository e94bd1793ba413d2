// A host in this process and a client in another (network_peer), over
// 127.0.0.1 with an ephemeral port.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <sstream>

#include <enet/enet.h>

#include "ChildProcess.h"
#include "NetTestTypes.h"
#include "engine/core/Engine.h"
#include "engine/netcode/NetworkManager.h"
#include "engine/netcode/RelayProtocol.h"
#include "engine/netcode/Task.h"
#include "engine/anim/Animator.h"
#include "engine/base/Debug.h"
#include "engine/netcode/NetworkAnimator.h"
#include "engine/core/Instantiate.h"
#include "engine/reflect/Module.h"

namespace qm {
namespace {

class Peer : public ChildProcess {
public:
    // A null mode leaves the argument out altogether, since a std::string cannot be built from a
    // null pointer.
    Peer(uint16_t port, const char* mode)
        : ChildProcess(mode ? std::vector<std::string>{QM_NETWORK_PEER, std::to_string(port), mode}
                            : std::vector<std::string>{QM_NETWORK_PEER, std::to_string(port)}) {}
};

// Members are built in declaration order and destroyed in reverse, so the engine host exists
// before the manager and the template object are made, and it outlives the manager.
struct HostFixture {
    EngineTestHost engine;
    NetworkManager nm;
    GameObject* templateObject = MakeCounterTemplate();
    HostFixture() {
        // Port 0 lets the system pick a free port, so the tests have to ask `BoundPort()` after
        // the host has started.
        nm.Transport()->SetConnectionData("127.0.0.1", 0);
        nm.Transport()->timeoutMs = 1500;
        nm.AddNetworkPrefab(templateObject);
    }
    // Pumps until `done` or the seconds run out.
    template <class F>
    bool PumpUntil(Peer* peer, F done, double seconds = 10) {
        // The limit is in real time, because the other process runs on its own. Each round steps
        // the engine, pumps the main thread and drains the peer's output before asking `done`, so
        // the predicate sees the lines that arrived in that round. Draining also keeps the peer
        // from blocking on a full pipe. False means that time ran out.
        double until = MainThread::Now() + seconds;
        while (MainThread::Now() < until) {
            engine.Step(1, 0.005f);
            MainThread::Pump();
            if (peer) peer->Read();
            if (done()) return true;
            usleep(1000);
        }
        return false;
    }
};

// One session is followed from connection to forced close. Each wait looks for the last effect
// expected of a step, so that earlier ones can then be checked without pumping again. The order of
// the steps matters, as the peer's bad messages end the connection.
TEST(NetworkLoopbackTest, ClientProcessSeesStateCallsAndTimeAndTheHostRefusesForgedWrites) {
    RegisterTypes<TestCounter>();
    HostFixture h;
    LogCapture log;
    ASSERT_TRUE(h.nm.StartHost());
    uint16_t port = h.nm.Transport()->BoundPort();
    ASSERT_NE(port, 0);
    Peer peer(port, "forge");
    // The host counts as a connected client with id 0, so two entries mean that the peer is in.
    ASSERT_TRUE(h.PumpUntil(&peer, [&] { return h.nm.ConnectedClients().size() == 2; }));
    uint64_t clientId = 0;
    for (auto& [id, c] : h.nm.ConnectedClients())
        if (id != 0) clientId = id;

    GameObject* obj = Instantiate(h.templateObject);
    auto* counter = obj->GetComponent<TestCounter>();
    // Set before the spawn, so the client has to receive these values as the object's initial
    // state.
    counter->value.SetValue(5);
    counter->items.Add(10);
    obj->GetComponent<NetworkObject>()->SpawnWithOwnership(clientId);
    ASSERT_TRUE(h.PumpUntil(&peer, [&] { return peer.Saw("value 5"); }));
    // The list goes from [10] to [10, 11], [9, 10, 11] and then [9, 10]. The peer prints each
    // change as kind, index and value, so "list 3 2 11" is the removal of 11 at index 2. It is the
    // last change, and its arrival implies the two before it.
    counter->value.SetValue(6);
    counter->items.Add(11);
    counter->items.Insert(0, 9);
    counter->items.RemoveAt(2);
    ASSERT_TRUE(h.PumpUntil(&peer, [&] { return peer.Saw("value 6") && peer.Saw("list 3 2 11"); }));
    EXPECT_TRUE(peer.Saw("list 0 1 11"));
    EXPECT_TRUE(peer.Saw("list 1 0 9"));

    // The host drives the animator: parameters and triggers reach the client,
    // and the client's own try at the parameters is refused.
    Animator* animator = obj->GetComponent<Animator>();
    animator->SetFloat("Speed", 2.5f);
    animator->SetInteger("Steps", 4);
    obj->GetComponent<NetworkAnimator>()->SetTrigger("Wave");
    ASSERT_TRUE(h.PumpUntil(&peer, [&] { return peer.Saw("anim speed 2.5") && peer.Saw("anim wave") && peer.Saw("anim steps 4"); }))
        << ::testing::PrintToString(peer.lines);
    ASSERT_TRUE(h.PumpUntil(&peer, [&] { return log.Contains("which does not drive it, was refused"); }));
    // The refused attempt must leave the host's own parameter as it was.
    EXPECT_EQ(animator->GetFloat("Speed"), 2.5f);

    // The owner's own variable and its calls reach the host.
    ASSERT_TRUE(h.PumpUntil(&peer, [&] { return counter->ownerValue.Value() == 7 && counter->calls.size() >= 4; }));
    std::string cid = std::to_string(clientId);
    // Copied, because the list is cleared before the host sends its own calls.
    std::vector<std::string> hostCalls = counter->calls;
    for (std::string expected : {"Call from " + cid + " 1", "Call from " + cid + " 2", "Call from " + cid + " 3",
                                 "OwnerOnly from " + cid})
        EXPECT_NE(std::find(hostCalls.begin(), hostCalls.end(), expected), hostCalls.end()) << expected;
    for (std::string absent : {" 4", " 5", " 6"})  // Me, Owner and NotServer stay off the host
        EXPECT_TRUE(std::none_of(hostCalls.begin(), hostCalls.end(), [&](const std::string& c) {
            return c == "Call from " + cid + absent;
        })) << absent;
    // The client ran Everyone, Me, Owner and NotServer itself.
    ASSERT_TRUE(h.PumpUntil(&peer, [&] { return peer.Saw("call Call from " + cid + " 6"); }));
    for (std::string expected : {" 2", " 4", " 5"}) EXPECT_TRUE(peer.Saw("call Call from " + cid + expected)) << expected;
    // Calls 1 and 3 were seen on the host above and must not have run on the client as well.
    EXPECT_FALSE(peer.Saw("call Call from " + cid + " 1"));
    EXPECT_FALSE(peer.Saw("call Call from " + cid + " 3"));

    // Host to client, each kind of target.
    auto send = [&](std::shared_ptr<BaseRpcTarget> t, int32_t arg) {
        // The payload is the single int32 argument that `Call` reads back, and the number
        // identifies the target in the checks below.
        counter->SendRpc("Call", RpcParams(std::move(t)), [arg](BufferWriter& w) { w.WriteInt32(arg); });
    };
    // Emptied so that the host's list can be compared as a whole afterwards.
    counter->calls.clear();
    // The client owns the object, so Owner means the client here. 20, 21, 24 and 26 go to the
    // client alone, 23 and 25 to the host alone, and 22 to both.
    send(h.nm.rpcTarget.Owner, 20);
    send(h.nm.rpcTarget.NotServer, 21);
    send(h.nm.rpcTarget.ClientsAndHost, 22);
    send(h.nm.rpcTarget.Server, 23);
    send(h.nm.rpcTarget.Single(clientId, RpcTargetUse::Temp), 24);
    send(h.nm.rpcTarget.Not({clientId}, RpcTargetUse::Temp), 25);
    // Sent last, so once 26 has arrived, a missing 23 or 25 on the client is not merely late. The
    // client id is listed twice on purpose.
    send(h.nm.rpcTarget.Group({clientId, clientId}, RpcTargetUse::Temp), 26);
    ASSERT_TRUE(h.PumpUntil(&peer, [&] { return peer.Saw("call Call from 0 26"); }));
    for (int arg : {20, 21, 22, 24}) EXPECT_TRUE(peer.Saw("call Call from 0 " + std::to_string(arg))) << arg;
    for (int arg : {23, 25}) EXPECT_FALSE(peer.Saw("call Call from 0 " + std::to_string(arg))) << arg;
    EXPECT_EQ(counter->calls, (std::vector<std::string>{"Call from 0 22", "Call from 0 23", "Call from 0 25"}));

    // The forged write of the host-only variable was refused, and the
    // malformed messages that followed closed the connection.
    ASSERT_TRUE(h.PumpUntil(&peer, [&] { return peer.Saw("shutdown"); }));
    EXPECT_TRUE(peer.Saw("shutdown ProtocolError"));
    // Still the host's last value, not the one that the client tried to write.
    EXPECT_EQ(counter->value.Value(), 6);
    EXPECT_TRUE(log.Contains("may not write value"));
    EXPECT_EQ(h.nm.ConnectedClients().size(), 1u);

    // Time: the client's estimate of server time is within a tick.
    double offset = h.nm.ServerTime().Time() - MainThread::Now();
    // The peer prints its estimate next to its own clock reading. Adding the host's offset turns
    // that reading into server time, so delay in reading the line does not matter; this relies on
    // both processes using the same clock.
    int timeLines = 0;
    for (const auto& line : peer.lines) {
        std::istringstream in(line);
        std::string word;
        double estimate, clock;
        // The word must be checked too: a line such as "list 3 2 11" also parses as a word and two
        // numbers.
        if (in >> word >> estimate >> clock && word == "time") {
            ++timeLines;
            EXPECT_NEAR(estimate, clock + offset, 1.0 / h.nm.TickRate) << line;
        }
    }
    // Without this, a peer that printed no time lines would pass.
    EXPECT_GT(timeLines, 0);
    h.nm.Shutdown();
}

// Each block builds a fresh host, so ids and ports do not carry over from one cause to the next.
TEST(NetworkLoopbackTest, DisconnectCausesReachTheClient) {
    RegisterTypes<TestCounter>();
    {
        // The host closes: the client sees ClosedByRemote.
        HostFixture h;
        ASSERT_TRUE(h.nm.StartHost());
        Peer peer(h.nm.Transport()->BoundPort(), nullptr);
        ASSERT_TRUE(h.PumpUntil(&peer, [&] { return peer.Saw("connected"); }));
        h.nm.Shutdown();
        // Pumping goes on after the shutdown, both to let the close go out and to read what the
        // peer prints.
        ASSERT_TRUE(h.PumpUntil(&peer, [&] { return peer.Saw("shutdown"); }));
        EXPECT_TRUE(peer.Saw("shutdown ClosedByRemote"));
    }
    {
        // The host ends the client's connection; a client that leaves is Disconnected.
        HostFixture h;
        ASSERT_TRUE(h.nm.StartHost());
        Peer peer(h.nm.Transport()->BoundPort(), nullptr);
        ASSERT_TRUE(h.PumpUntil(&peer, [&] { return peer.Saw("connected"); }));
        // The newest id is at the back; the host's own comes before it.
        uint64_t kicked = h.nm.ConnectedClientsIds().back();
        h.nm.DisconnectClient(kicked);
        ASSERT_TRUE(h.PumpUntil(&peer, [&] { return peer.Saw("shutdown"); }));
        EXPECT_TRUE(peer.Saw("shutdown ClosedByRemote"));
        // The two ends name the same event differently: the client sees a close by the remote, and
        // the host records that it closed the connection.
        EXPECT_EQ(h.nm.ClientDisconnectCause(kicked), DisconnectCause::ClosedRemoteConnection);
        Peer leaver(h.nm.Transport()->BoundPort(), "leave");
        // The peer's report and the host's own bookkeeping finish independently, so both are
        // awaited. Only the host itself then remains.
        ASSERT_TRUE(h.PumpUntil(&leaver, [&] { return leaver.Saw("shutdown") && h.nm.ConnectedClients().size() == 1; }));
        EXPECT_TRUE(leaver.Saw("shutdown TransportShutdown"));
        uint64_t left = kicked + 1;  // ids are handed out in order
        EXPECT_EQ(h.nm.ClientDisconnectCause(left), DisconnectCause::Disconnected);
    }
    {
        // The host stops answering: the client times out.
        HostFixture h;
        ASSERT_TRUE(h.nm.StartHost());
        Peer peer(h.nm.Transport()->BoundPort(), nullptr);
        ASSERT_TRUE(h.PumpUntil(&peer, [&] { return peer.Saw("connected"); }));
        double until = MainThread::Now() + 8;
        // The loop only reads the peer's output. `PumpUntil` would service the host's transport
        // and keep the connection alive, which is just what must not happen here.
        while (!peer.Saw("shutdown") && MainThread::Now() < until) {
            peer.Read();
            usleep(10000);
        }
        EXPECT_TRUE(peer.Saw("shutdown ProtocolTimeout"));
    }
}

TEST(NetworkLoopbackTest, ConnectionsThatNeverOpenEndWithTheirCause) {
    EngineTestHost engine;
    {
        // Nobody listens: the attempts run out.
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = 0;
        ENetHost* silent = enet_host_create(&a, 1, 2, 0, 0);  // takes a port, never serviced into a connection
        uint16_t port = silent->address.port;
        // Destroying the host frees the port again, which leaves a number at which nobody answers.
        enet_host_destroy(silent);
        NetworkManager client;
        client.Transport()->SetConnectionData("127.0.0.1", port);
        // Two attempts of 200 ms end after roughly 0.4 seconds, well within the 5 second limit
        // below.
        client.Transport()->connectTimeoutMs = 200;
        client.Transport()->maxConnectAttempts = 2;
        // Starts with a cause other than the expected one, so the test fails if the handler never
        // runs.
        DisconnectCause seen = DisconnectCause::Disconnected;
        // The cause is taken during the shutdown rather than asked of the transport afterwards.
        client.OnPreShutdown.Subscribe([&] { seen = client.Transport()->GetDisconnectCause(); });
        ASSERT_TRUE(client.StartClient());
        double until = MainThread::Now() + 5;
        while (client.IsListening() && MainThread::Now() < until) {
            MainThread::Pump();
            usleep(2000);
        }
        EXPECT_FALSE(client.IsListening());
        EXPECT_EQ(seen, DisconnectCause::MaxConnectionAttempts);
    }
    {
        // A peer that skips the handshake is refused.
        NetworkManager host;
        host.Transport()->SetConnectionData("127.0.0.1", 0);
        ASSERT_TRUE(host.StartHost());
        EnsureEnetInitialized();
        // A null address makes a client-only ENet host, with one peer and two channels.
        ENetHost* raw = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = host.Transport()->BoundPort();
        ENetPeer* peer = enet_host_connect(raw, &a, 2, 0);
        uint32_t closeCode = 0;
        bool closed = false;
        double until = MainThread::Now() + 5;
        // Both ends live on this thread and have to be serviced in turn: `Pump` moves the host,
        // and `enet_host_service` the raw client, waiting up to 1 ms for an event. If either
        // stopped, even ENet's own connect would not finish.
        while (!closed && MainThread::Now() < until) {
            MainThread::Pump();
            ENetEvent e;
            while (enet_host_service(raw, &e, 1) > 0) {
                if (e.type == ENET_EVENT_TYPE_CONNECT) {
                    uint8_t data[] = {3, 1, 2, 3};  // data before any hello
                    // ENet copies the bytes unless told otherwise, so the local array may go out
                    // of scope before the packet is sent.
                    enet_peer_send(peer, 0, enet_packet_create(data, sizeof data, ENET_PACKET_FLAG_RELIABLE));
                } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                    closed = true;
                    // On a disconnect event, `data` carries the 32-bit value that the remote end
                    // passed when it closed.
                    closeCode = e.data;
                } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    // A received packet belongs to the receiver, which has to destroy it.
                    enet_packet_destroy(e.packet);
                }
            }
        }
        enet_host_destroy(raw);
        // Tells a refusal from a loop that ran out of time; the code then shows why the host
        // closed.
        EXPECT_TRUE(closed);
        EXPECT_EQ(closeCode, CloseCode::AUTHENTICATION);
        // The raw peer must not have been counted as a client, so only the host's own entry is
        // there.
        EXPECT_EQ(host.ConnectedClients().size(), 1u);
    }
}

}  // namespace
}  // namespace qm
