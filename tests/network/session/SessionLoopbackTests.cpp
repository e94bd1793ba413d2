// Three processes on 127.0.0.1: the services (quennemarch-services), the
// host (this test) and a second player (session_peer).
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>

#include "ChildProcess.h"
#include "DancerTemplate.h"
#include "NetTestTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/reflect/Module.h"
#include "network/session/SessionManager.h"

namespace qm {
namespace {

// Starts the services and learns their port from what they print: a line such as "service 40001"
// gives 40001, and lines that do not fit are skipped. It looks up to 500 times, 10 ms apart, so
// about 5 seconds; after that the port stays 0.
struct ServicesProcess : ChildProcess {
    uint16_t port = 0;
    ServicesProcess() : ChildProcess({QM_SERVICES_EXE, "--until-stdin-closes"}, true) {
        for (int i = 0; i < 500 && port == 0; ++i) {
            Read();
            for (const auto& l : lines) {
                std::istringstream in(l);
                std::string word;
                int p = 0;
                if (in >> word >> p && word == "service") port = static_cast<uint16_t>(p);
            }
            usleep(10000);
        }
    }
};

// The order of the members matters. The services come first, so their port is known when the
// constructor body runs, and they are destroyed last, after the managers that talk to them.
struct Host {
    ServicesProcess services;
    EngineTestHost engine;
    NetworkManager nm;
    SessionManager sm;
    GameObject* counterTemplate = MakeCounterTemplate();
    GameObject* dancerTemplate = MakeDancerTemplate();
    std::vector<std::string> left;

    explicit Host(bool relay) {
        RegisterTypes<TestCounter>();
        // The connection to the services is shared by the whole process, so one left by an earlier
        // test is dropped before the new port is set.
        OnlineServices::Shutdown();
        OnlineServices::SetEndpoint({"127.0.0.1", services.port});
        SessionManager::probeAddress = "127.0.0.1";
        sm.listenAddress = "127.0.0.1";
        if (relay) nm.SetTransport(std::make_unique<RelayTransport>());
        else nm.SetTransport(std::make_unique<LocalNetworkTransport>());
        // This and the timeout belong to the transport object, so they must follow SetTransport;
        // set earlier, they would be lost with the transport it replaces.
        nm.Transport()->SetConnectionData("127.0.0.1", 0);
        nm.Transport()->timeoutMs = 1500;
        nm.AddNetworkPrefab(counterTemplate);
        nm.AddNetworkPrefab(dancerTemplate);
        sm.OnLeftSession.Subscribe([this](LeftSessionReason r) { left.push_back(LeftSessionReasonName(r)); });
    }
    ~Host() {
        nm.Shutdown(true);
        OnlineServices::Shutdown();
        MainThread::Pump();  // what waited on the closed connection ends
    }
    // One short engine frame, then the queued main-thread work. The sleep leaves time to the other
    // two processes.
    void Step() {
        engine.Step(1, 0.005f);
        MainThread::Pump();
        usleep(1000);
    }
    // Keeps the host running and collects the peer's output until the condition holds. The
    // condition is first tested after a step, and false means the time ran out, so callers assert
    // on the result.
    template <class F>
    bool PumpUntil(ChildProcess& peer, F done, double seconds = 15) {
        double until = MainThread::Now() + seconds;
        while (MainThread::Now() < until) {
            Step();
            peer.Read();
            if (done()) return true;
        }
        return false;
    }
    // Steps the engine as well as the main-thread queue, so the networking moves on while a
    // session call is pending. False means either that the task gave false or that it did not
    // finish within 10 seconds.
    bool Await(const Task<bool>& task) {
        double until = MainThread::Now() + 10;
        while (!task.IsCompleted() && MainThread::Now() < until) Step();
        return task.IsCompleted() && task.Result();
    }
    // Hosts a session, spawns a counter and returns the code a peer joins with. The counter is set
    // to 1 before it is spawned, so "value 1" in a peer's output shows that the spawned state
    // arrived.
    std::string HostWithCounter(TestCounter*& counter) {
        ValueDictionary props, player;
        props.Add("Level", "Cemetery");
        // EXPECT is used because gtest's ASSERT macros only work in functions that return void.
        EXPECT_TRUE(Await(sm.Initialize()));
        EXPECT_TRUE(Await(sm.HostSession("Wake", 4, false, "", &props, &player)));
        GameObject* obj = Instantiate(counterTemplate);
        counter = obj->GetComponent<TestCounter>();
        counter->value.SetValue(1);
        obj->GetComponent<NetworkObject>()->Spawn();
        return sm.CurrentSession().Code();
    }
    size_t Players() { return sm.CurrentSession().Players().size(); }
};

// The mode decides what the peer does after joining: with "visit" it leaves and comes back by id,
// with "stay" it remains until the session ends for it.
ChildProcess StartPeer(uint16_t servicesPort, const char* transport, const std::string& code, const char* mode) {
    return ChildProcess({QM_SESSION_PEER, std::to_string(servicesPort), transport, code, mode});
}

TEST(SessionLoopbackTest, AClientJoinsByCodeLeavesRejoinsByIdAndSeesTheHostClose) {
    Host h(false);
    TestCounter* counter = nullptr;
    std::string code = h.HostWithCounter(counter);
    ASSERT_FALSE(code.empty());
    ChildProcess peer = StartPeer(h.services.port, "local", code, "visit");
    ASSERT_TRUE(h.PumpUntil(peer, [&] { return peer.Saw("value 1"); })) << ::testing::PrintToString(peer.lines);
    // The host is one of the two, both among the session's players and among the network's
    // clients.
    EXPECT_EQ(h.Players(), 2u);
    EXPECT_EQ(h.nm.ConnectedClients().size(), 2u);

    counter->value.SetValue(2);  // the peer leaves, then comes back by id
    ASSERT_TRUE(h.PumpUntil(peer, [&] { return peer.Count("joined") == 2 && peer.Saw("value 2") && peer.Count("value 2") >= 1; }))
        << ::testing::PrintToString(peer.lines);
    EXPECT_TRUE(peer.Saw("left PlayerChoseToLeave"));
    counter->value.SetValue(3);
    ASSERT_TRUE(h.PumpUntil(peer, [&] { return peer.Saw("value 3"); })) << ::testing::PrintToString(peer.lines);
    // The player list and the counter's value reach their readers by separate paths, so having
    // seen the value does not mean the list is up to date yet.
    EXPECT_TRUE(h.PumpUntil(peer, [&] { return h.Players() == 2; }));

    ASSERT_TRUE(h.Await(h.sm.CloseSession()));
    ASSERT_TRUE(h.PumpUntil(peer, [&] { return peer.Count("left SessionWasClosed") == 1; }))
        << ::testing::PrintToString(peer.lines);
    EXPECT_EQ(h.left, (std::vector<std::string>{"SessionWasClosed"}));
    EXPECT_FALSE(peer.Saw("failed"));
}

TEST(SessionLoopbackTest, ThroughTheRelayStateArrivesAndTheCloseReachesTheClient) {
    Host h(true);
    TestCounter* counter = nullptr;
    std::string code = h.HostWithCounter(counter);
    ChildProcess peer = StartPeer(h.services.port, "relay", code, "stay");
    ASSERT_TRUE(h.PumpUntil(peer, [&] { return peer.Saw("value 1"); })) << ::testing::PrintToString(peer.lines);
    counter->value.SetValue(5);
    counter->items.Add(4);
    ASSERT_TRUE(h.PumpUntil(peer, [&] { return peer.Saw("value 5"); }));
    // A dancer the client owns: its animation comes from the client.
    uint64_t client = h.nm.ConnectedClientsIds().back();
    GameObject* dancer = Instantiate(h.dancerTemplate);
    dancer->GetComponent<NetworkObject>()->SpawnWithOwnership(client);
    Animator* animator = dancer->GetComponent<Animator>();
    // Nothing in this process writes Speed, so the 3 can only have come from the animator of the
    // client that owns the dancer.
    ASSERT_TRUE(h.PumpUntil(peer, [&] { return animator->GetFloat("Speed") == 3.0f; })) << ::testing::PrintToString(peer.lines);
    EXPECT_TRUE(peer.Saw("dancing"));
    EXPECT_EQ(h.nm.ConnectedClients().size(), 2u);
    ASSERT_TRUE(h.Await(h.sm.CloseSession()));
    ASSERT_TRUE(h.PumpUntil(peer, [&] { return peer.Saw("left"); })) << ::testing::PrintToString(peer.lines);
    EXPECT_EQ(peer.Count("left SessionWasClosed"), 1);
}

TEST(SessionLoopbackTest, AHostThatStopsAnsweringIsANetworkErrorAndTheClientLeavesTheSession) {
    Host h(false);
    TestCounter* counter = nullptr;
    std::string code = h.HostWithCounter(counter);
    ChildProcess peer = StartPeer(h.services.port, "local", code, "stay");
    ASSERT_TRUE(h.PumpUntil(peer, [&] { return peer.Saw("value 1") && h.Players() == 2; }));
    // Not pumped: the host's transport stops answering.
    double until = MainThread::Now() + 6;
    // The loop reads the peer's output and deliberately calls no Step; stepping would let the host
    // answer and the peer would not lose it.
    while (!peer.Saw("left") && MainThread::Now() < until) {
        peer.Read();
        usleep(10000);
    }
    EXPECT_EQ(peer.Count("left NetworkError"), 1) << ::testing::PrintToString(peer.lines);
    // The client asked the service to leave: the host hears it.
    EXPECT_TRUE(h.PumpUntil(peer, [&] { return h.Players() == 1; }));
    // The host itself stays in its session, now as the only player, so no leave is reported on
    // this side.
    EXPECT_TRUE(h.left.empty());
}

}  // namespace
}  // namespace qm
