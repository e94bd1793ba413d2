/*
 * Runs SessionManager against services in the same process and checks what it returns, logs and
 * reports. Fixture writes the manager's events into a list of short texts, so a test can compare
 * their order or count them. Await pumps the main thread until a call finishes; what the services
 * announce on their own arrives later, so tests call Settle before they look for it. OtherPlayer
 * sends raw requests as a second client and plays the host or the rival for a place.
 */
#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "engine/base/Debug.h"
#include "network/session/SessionManager.h"

#include <arpa/inet.h>

namespace qm {
namespace {

using json = nlohmann::json;

// A manager with the services in this process and its events written down.
struct Fixture {
    // Declared first, so the endpoint is set before the managers exist and the services go away
    // after them.
    InProcessServices services;
    NetworkManager nm;
    SessionManager sm;
    std::vector<std::string> events;
    Fixture() {
        // The probe address is static and shared by all managers, while the listen address belongs
        // to this one.
        SessionManager::probeAddress = "127.0.0.1";
        sm.listenAddress = "127.0.0.1";
        nm.SetTransport(std::make_unique<LocalNetworkTransport>());
        nm.Transport()->SetConnectionData("127.0.0.1", 0);
        sm.OnJoinedSession.Subscribe([this] { events.push_back("joined"); });
        sm.OnCurrentSessionChanged.Subscribe([this] { events.push_back("changed"); });
        sm.OnAvailableSessionsChanged.Subscribe([this] { events.push_back("list"); });
        sm.OnLeftSession.Subscribe([this](LeftSessionReason r) { events.push_back(std::string("left ") + LeftSessionReasonName(r)); });
    }
    // Runs before the members are destroyed, so the networking stops while the services are still
    // up.
    ~Fixture() { nm.Shutdown(true); }
    // A failed ASSERT here leaves only Init; the calling test is marked as failed but runs on.
    void Init() { ASSERT_TRUE(Await(sm.Initialize())); }
    // To be called before Init, which looks at the transport the manager has at that moment.
    void UseRelay() {
        nm.Shutdown(true);
        nm.SetTransport(std::make_unique<RelayTransport>());
    }
    // Pumps for a while (notices, the networking).
    void Settle(double seconds = 0.3) {
        // Waiting on a delay task instead of sleeping keeps the main thread pumped, so notices are
        // handled in the meantime. The default of 0.3 becomes 300 ms.
        Task<void> wait = Delay(static_cast<int>(seconds * 1000));
        Await(wait);
    }
    int Count(const std::string& event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
};

ValueDictionary Values(std::initializer_list<std::pair<std::string, TextValue>> entries) {
    ValueDictionary d;
    for (auto& [k, v] : entries) d.Add(k, v);
    return d;
}

TEST(SessionManagerTest, InitialisationRefusalsAndTheDeveloperLog) {
    Fixture f;
    f.nm.SetTransport(std::make_unique<EngineTransport>());
    LogCapture log;
    // The refusal does not throw here. It is stored in the task and comes out when Result is
    // called.
    Task<bool> refused = f.sm.Initialize();
    ASSERT_TRUE(refused.IsFaulted());
    try {
        refused.Result();
    } catch (const ArgumentException& e) {
        // The message is compared letter by letter, so its wording here and in SessionManager must
        // change together.
        EXPECT_STREQ(e.what(), "Cannont initialize SessionManager with EngineTransport. Please use RelayTransport or LocalNetworkTransport instead.");
    }
    EXPECT_TRUE(log.Entries().empty());
    // A query before initialisation fails differently from the refused Initialize: the task gives
    // false and the exception goes to the log.
    EXPECT_FALSE(Await(f.sm.QueryAvailableSessions()));
    EXPECT_TRUE(log.Contains(LogType::Exception, "Multiplayer services are not initialized!"));

    f.nm.SetTransport(std::make_unique<LocalNetworkTransport>());
    f.nm.logLevel = LogLevel::Developer;
    log.Clear();
    f.Init();
    for (const char* line : {"[Session] Initializing: LocalNetworkTransport", "[Session] Signing in", "[Session] Initialize Completed"})
        EXPECT_TRUE(log.Contains(LogType::Log, line)) << line;
    log.Clear();
    Task<bool> again = f.sm.Initialize();
    // Checked with no pump in between, so the second Initialize must already be finished when it
    // returns.
    ASSERT_TRUE(again.IsCompleted());  // no call at all
    EXPECT_TRUE(again.Result());
    EXPECT_TRUE(log.Entries().empty());

    EXPECT_FALSE(f.sm.IsInSession());
    // The same missing session shows in two ways: the accessor throws, while LeaveSession gives
    // false and logs the exception.
    EXPECT_THROW(f.sm.CurrentSession(), InvalidOperationException);
    EXPECT_FALSE(Await(f.sm.LeaveSession()));
    EXPECT_TRUE(log.Contains(LogType::Exception, "Cannot leave session: Not in a session."));

    // Above the developer level nothing carries the prefix; exceptions still show.
    f.nm.logLevel = LogLevel::Normal;
    log.Clear();
    EXPECT_FALSE(Await(f.sm.LeaveSession()));
    for (const auto& e : log.Entries()) EXPECT_EQ(e.message.find("[Session] "), std::string::npos) << e.message;
    EXPECT_EQ(log.Count(LogType::Exception), 1u);
}

TEST(SessionManagerTest, HostingDirectlyStartsTheHostAndClosingReportsOnce) {
    Fixture f;
    f.Init();
    ValueDictionary session = Values({{"Mode", "Race"}});
    ValueDictionary player = Values({{"Ready", true}});
    ASSERT_TRUE(Await(f.sm.HostSession("Crypt", 4, false, "", &session, &player)));
    EXPECT_EQ(f.events, (std::vector<std::string>{"joined", "changed"}));
    EXPECT_TRUE(f.sm.IsHost());
    EXPECT_TRUE(f.nm.IsHost());
    // Port 0 was asked for, so a number other than 0 shows that the transport really bound one.
    EXPECT_NE(f.nm.Transport()->BoundPort(), 0);
    EXPECT_EQ(f.sm.CurrentSession().Name(), "Crypt");
    EXPECT_TRUE(SessionPropertyExtensions::GetProperty<bool>(f.sm.LocalPlayer(), "Ready"));
    EXPECT_EQ(SessionPropertyExtensions::GetProperty<std::string>(f.sm.CurrentSession(), "Mode"), "Race");

    // The host's leave is a close.
    ASSERT_TRUE(Await(f.sm.LeaveSession()));
    // Gives a late notice from the services time to arrive; if the close were reported twice, a
    // second "left" would show in the list below.
    f.Settle();
    EXPECT_EQ(f.events, (std::vector<std::string>{"joined", "changed", "left SessionWasClosed", "changed"}));
    EXPECT_FALSE(f.sm.IsInSession());
    EXPECT_FALSE(f.nm.IsListening());
    EXPECT_EQ(f.services.server.SessionCount(), 0u);
}

TEST(SessionManagerTest, RelayHostPublishesTheJoinCodeAndLeavesTheCallersDictionaryAlone) {
    Fixture f;
    f.UseRelay();
    f.Init();
    ValueDictionary session = Values({{"Mode", "Race"}});
    ValueDictionary player;
    // Both rounds pass the same dictionaries. If hosting added the join code to the caller's own,
    // the count would be 2 after the first round.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Await(f.sm.HostSession("Relay " + std::to_string(round), 2, false, "", &session, &player))) << round;
        EXPECT_EQ(session.Count(), 1);
        std::string code = SessionPropertyExtensions::GetProperty<std::string>(f.sm.CurrentSession(), "JoinCode");
        EXPECT_EQ(code.size(), 6u);
        EXPECT_TRUE(f.nm.IsHost());
        ASSERT_TRUE(Await(f.sm.CloseSession()));
        f.Settle();
        EXPECT_FALSE(f.sm.IsInSession());
    }
    EXPECT_EQ(f.Count("left SessionWasClosed"), 2);
}

TEST(SessionManagerTest, AFullFirstPageWarnsAndIsKept) {
    Fixture f;
    f.Init();
    OtherPlayer other(f.services.server.ServicePort());
    // The 100 sessions exactly fill the first page. A full page cannot tell whether more follow,
    // so the manager logs the error but still returns true and keeps the list.
    for (int i = 0; i < 100; ++i) other.Request({{"op", "create"}, {"name", "S" + std::to_string(i)}, {"maxPlayers", 2}});
    LogCapture log;
    ASSERT_TRUE(Await(f.sm.QueryAvailableSessions()));
    EXPECT_EQ(f.sm.AvailableSessions()->size(), 100u);
    EXPECT_TRUE(log.Contains(LogType::Error, "Possibly more sessions available! Consider a second request for the next page."));
    EXPECT_EQ(f.Count("list"), 1);
}

TEST(SessionManagerTest, QuickJoinRetriesTenTimesThreeSecondsApart) {
    Fixture f;
    f.Init();
    OtherPlayer other(f.services.server.ServicePort());
    other.Request({{"op", "create"}, {"name", "Full"}, {"maxPlayers", 1}});  // listed, never joinable
    double now = 1000;
    MainThread::SetClockForTesting([&] { return now; });
    ValueDictionary none;
    LogCapture log;
    Task<bool> quick = f.sm.QuickJoinSession("Q", 2, false, false, "", &none, &none);
    // The clock runs 20 ms per pump; requests answer within a few pumps.
    OnlineServices::requestTimeout = 1000;
    auto step = [&] { now += 0.02; };
    std::vector<double> queriedAt;
    // Subscribing after the call misses nothing, because answers are handled only while the main
    // thread is pumped; the first query is among the eleven.
    f.sm.OnAvailableSessionsChanged.Subscribe([&] { queriedAt.push_back(now); });
    // Ten waits of 3 s make 30 s on the test clock, about 1500 pumps of 20 ms, which fit well
    // within the 20 s allowed.
    bool finished = PumpUntilDone(quick, 20, step);
    // The clock and the timeout are shared by the whole process, and the clock refers to a local
    // variable, so both are put back before the first ASSERT can leave the test.
    MainThread::SetClockForTesting({});
    OnlineServices::requestTimeout = 10;
    ASSERT_TRUE(finished);
    EXPECT_FALSE(quick.Result());
    // The first attempt and ten retries, each with a query of its own.
    EXPECT_EQ(f.Count("list"), 11);
    ASSERT_EQ(queriedAt.size(), 11u);
    for (size_t i = 1; i < queriedAt.size(); ++i) {
        // A wait of 3 s, then the query's and the join's round trips; the clock runs
        // 20 ms a pump, so a slow machine stretches those trips, never doubles the wait.
        EXPECT_GE(queriedAt[i] - queriedAt[i - 1], 3.0) << i;
        EXPECT_LT(queriedAt[i] - queriedAt[i - 1], 5.9) << i;
    }
    EXPECT_TRUE(log.Contains(LogType::Exception, "Session is full."));
    EXPECT_FALSE(f.sm.IsInSession());
}

TEST(SessionManagerTest, QuickJoinHostsWhenItMay) {
    Fixture f;
    f.Init();
    ValueDictionary none;
    // The services start empty, so there is nothing to join, and the call hosts a session with the
    // given name and size.
    ASSERT_TRUE(Await(f.sm.QuickJoinSession("Quick", 3, true, true, "", &none, &none)));
    EXPECT_TRUE(f.sm.IsHost());
    EXPECT_EQ(f.sm.CurrentSession().Name(), "Quick");
    EXPECT_EQ(f.sm.CurrentSession().MaxPlayers(), 3);
}

TEST(SessionManagerTest, PasswordsKicksAndLeavesEachReportTheirReason) {
    Fixture f;
    f.Init();
    OtherPlayer other(f.services.server.ServicePort());
    json created = other.Request({{"op", "create"}, {"name", "Locked Crypt"}, {"maxPlayers", 4}, {"password", "hunter2"}});
    std::string code = created["session"]["code"];
    ValueDictionary player = Values({{"Hat", "Tall"}});
    LogCapture log;
    // A wrong password gives false and logs the session's name. A missing one fails as well, and
    // neither keeps the right one from working afterwards.
    EXPECT_FALSE(Await(f.sm.JoinSession(code, &player, "wrong")));
    EXPECT_TRUE(log.Contains(LogType::Exception, "Incorrect password for session Locked Crypt"));
    EXPECT_FALSE(Await(f.sm.JoinSession(code, &player)));  // no password at all
    ASSERT_TRUE(Await(f.sm.JoinSession(code, &player, "hunter2")));
    EXPECT_FALSE(f.sm.IsHost());
    // Kept now because the removal request further down needs this id.
    std::string me = f.sm.LocalPlayer().Id();
    // A player property published from here reaches the host.
    SessionPropertyExtensions::SetAndPublishProperty(f.sm.LocalPlayer(), "Hat", std::string("Bowler"), f.sm);
    f.Settle();
    // Settle pumps only this side's connection; the other player's notices wait until it is
    // serviced itself.
    other.Service();
    bool heard = false;
    for (const auto& n : other.notices)
        for (const auto& p : n["session"]["players"])
            if (p["id"] == me && p["properties"].contains("Hat") && p["properties"]["Hat"]["value"] == "Bowler") heard = true;
    EXPECT_TRUE(heard);

    // The host removes this player: kicked.
    other.Request({{"op", "removePlayer"}, {"id", created["session"]["id"]}, {"playerId", me}});
    f.Settle();
    EXPECT_EQ(f.Count("left PlayerWasKicked"), 1);
    EXPECT_FALSE(f.sm.IsInSession());

    // Joined again and left by choice.
    ASSERT_TRUE(Await(f.sm.JoinSession(code, &player, "hunter2")));
    ASSERT_TRUE(Await(f.sm.LeaveSession()));
    // The services may still send word of the departure after the call has finished. Waiting for
    // it shows that it is not counted again as a kick.
    f.Settle();
    EXPECT_EQ(f.Count("left PlayerChoseToLeave"), 1);
    EXPECT_EQ(f.Count("left PlayerWasKicked"), 1);  // one departure each

    // The host changing the session's properties reaches a member as a change.
    ASSERT_TRUE(Await(f.sm.JoinSession(code, &player, "hunter2")));
    // Joining adds "changed" entries too, so the count is taken after the join and only growth
    // beyond it is tested.
    int changes = f.Count("changed");
    other.Request({{"op", "saveProperties"}, {"id", created["session"]["id"]},
                   {"properties", {{"Stage", {{"value", "2"}, {"visibility", 1}, {"index", 0}}}}}});
    f.Settle();
    EXPECT_GT(f.Count("changed"), changes);
    EXPECT_EQ(SessionPropertyExtensions::GetProperty<std::string>(f.sm.CurrentSession(), "Stage"), "2");
    // Deleted by its host: closed.
    other.Request({{"op", "delete"}, {"id", created["session"]["id"]}});
    f.Settle();
    EXPECT_EQ(f.Count("left SessionWasClosed"), 1);
}

TEST(SessionManagerTest, ARelayThatIsFullFailsTheJoinAndLeavesTheSession) {
    Fixture f;
    f.UseRelay();
    f.Init();
    OtherPlayer other(f.services.server.ServicePort());
    // The allocation has one place and the other player takes it, while the session has room for
    // four. So the manager gets into the session and fails only at the relay.
    json allocation = other.Request({{"op", "relayAllocate"}, {"maxConnections", 1}});
    std::string joinCode = other.Request({{"op", "relayJoinCode"}, {"allocationId", allocation["allocationId"]}})["joinCode"];
    other.Request({{"op", "relayJoin"}, {"joinCode", joinCode}});  // takes the one place
    // "JoinCode" is the property under which a relay host publishes its code, so the joining
    // manager finds the full allocation through it.
    json created = other.Request({{"op", "create"}, {"name", "Packed"}, {"maxPlayers", 4},
                                  {"sessionProperties", {{"JoinCode", {{"value", joinCode}, {"visibility", 1}, {"index", 0}}}}}});
    LogCapture log;
    ValueDictionary none;
    EXPECT_FALSE(Await(f.sm.JoinSession(std::string(created["session"]["code"]), &none)));
    EXPECT_TRUE(log.Contains(LogType::Exception, "no room for another connection"));
    EXPECT_FALSE(f.sm.IsInSession());
    // The failed join is reported by its result and the log, not as a departure.
    EXPECT_EQ(f.Count("left NetworkError"), 0);
    // The session the failed join entered was left again.
    f.Settle();
    json list = other.Request({{"op", "query"}, {"count", 10}});
    ASSERT_EQ(list["sessions"].size(), 1u);
    // The one player left is the creator, so the manager's own entry is gone from the session.
    EXPECT_EQ(list["sessions"][0]["players"].size(), 1u);
}

TEST(SessionManagerTest, LocalEndPointNeedsNoRoute) {
    SessionManager::probeAddress = "127.0.0.1";
    IPEndPoint e = SessionManager::GetLocalEndPoint(7777);
    EXPECT_EQ(e.Address, "127.0.0.1");
    EXPECT_EQ(e.Port, 7777);
    SessionManager::probeAddress = "not an address";
    // The text cannot be used as an address, so another one must be found. Which one depends on
    // the machine, so only its form is tested: inet_pton returns 1 for a valid IPv4 address.
    IPEndPoint fallback = SessionManager::GetLocalEndPoint(1);
    in_addr parsed{};
    EXPECT_EQ(inet_pton(AF_INET, fallback.Address.c_str(), &parsed), 1) << fallback.Address;
    // The probe address is static, so it is put back for the tests that follow.
    SessionManager::probeAddress = "127.0.0.1";
}

}  // namespace
}  // namespace qm
