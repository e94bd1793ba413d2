#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "LanTestSupport.h"
#include "mobile/lan/LanDiscovery.h"

namespace qm::test {
namespace {

constexpr const char* BUILD = "build-7";
const std::string NONCE(32, 'a');
const std::string ID = "0123456789abcdef0123456789abcdef";

TEST(LanDiscoveryText, Clean) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"a|b\nc\td\x7F" "e", "abcde"},
        {"\xC2\x85" "x", "x"},  // U+0085 is a control character
        {std::string(30, 'n'), std::string(24, 'n')},
        {" 的房间", " 的房间"},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五", "一二三四五六七八九十一二三四五六七八九十一二三四"},
        // A character outside the BMP takes two of the 24 units and is never cut in half.
        {std::string(23, 'x') + "\xF0\x9F\x98\x80", std::string(23, 'x')},
        {std::string(22, 'x') + "\xF0\x9F\x98\x80" "y", std::string(22, 'x') + "\xF0\x9F\x98\x80"},
        {"ab\xFF", "ab\xEF\xBF\xBD"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LanDiscovery::Clean(c.in), c.out) << c.in;
    EXPECT_EQ(LanDiscovery::CleanBuild(std::string(40, 'f') + "|\n"), std::string(40, 'f'));
}

TEST(LanDiscoveryText, TokensAndCodes) {
    EXPECT_TRUE(LanDiscovery::Token(ID));
    for (const std::string& bad : {std::string(31, 'a'), std::string(33, 'a'), std::string(31, 'a') + "A",
                                   std::string(31, 'a') + "g", std::string(31, 'a') + "-"})
        EXPECT_FALSE(LanDiscovery::Token(bad)) << bad;
    EXPECT_TRUE(LanDiscovery::IsRoomCode("000123"));
    for (const char* bad : {"12345", "1234567", "12345a", "１２３４５６", " 12345"})
        EXPECT_FALSE(LanDiscovery::IsRoomCode(bad)) << bad;
}

TEST(LanDiscoveryDatagrams, SearchIsAnsweredOnlyWhenValid) {
    std::string search = LanDiscovery::SearchDatagram(BUILD, NONCE);
    EXPECT_EQ(search, "QM_SEARCH|3|build-7|" + NONCE);
    struct Case {
        const char* name;
        std::string datagram;
        bool answered;
    };
    const Case cases[] = {
        {"valid", search, true},
        {"other version", "QM_SEARCH|2|build-7|" + NONCE, false},
        {"other build", "QM_SEARCH|3|build-8|" + NONCE, false},
        {"bad token", "QM_SEARCH|3|build-7|" + std::string(32, 'G'), false},
        {"extra field", search + "|", false},
        {"too few", "QM_SEARCH|3|build-7", false},
        {"announcement", LanDiscovery::AnnouncementDatagram(BUILD, NONCE, ID, "r", "123456", false), false},
        {"oversized", search + std::string(769 - search.size(), 'a'), false},
    };
    for (const auto& c : cases) {
        auto reply = LanDiscovery::Answer(c.datagram, BUILD, ID, "Host|Room\n", "012345", true);
        EXPECT_EQ(reply.has_value(), c.answered) << c.name;
        if (reply) {
            EXPECT_EQ(*reply, "QM_ROOM|3|build-7|" + NONCE + "|" + ID + "|HostRoom|012345|1");
        }
    }
}

TEST(LanDiscoveryDatagrams, AnnouncementsAreHeardOnlyWhenValid) {
    auto make = [](std::string pin, std::string full, std::string token = NONCE, std::string id = ID) {
        return "QM_ROOM|3|build-7|" + token + "|" + id + "|Room|" + pin + "|" + full;
    };
    struct Case {
        const char* name;
        std::string datagram;
        bool heard;
    };
    const Case cases[] = {
        {"open", make("012345", "0"), true},
        {"full", make("012345", "1"), true},
        {"five-digit code", make("01234", "0"), false},
        {"seven-digit code", make("0123456", "0"), false},
        {"code with a letter", make("01234a", "0"), false},
        {"full flag 2", make("012345", "2"), false},
        {"another phone's search", make("012345", "0", std::string(32, 'b')), false},
        {"bad room id", make("012345", "0", NONCE, std::string(32, 'Z')), false},
        {"nine fields", make("012345", "0") + "|", false},
        {"search", LanDiscovery::SearchDatagram(BUILD, NONCE), false},
        {"oversized", make("012345", "0") + std::string(800, ' '), false},
    };
    auto now = std::chrono::steady_clock::now();
    for (const auto& c : cases) {
        auto room = LanDiscovery::Heard(c.datagram, BUILD, NONCE, "10.0.0.9", now);
        EXPECT_EQ(room.has_value(), c.heard) << c.name;
        if (room) {
            EXPECT_EQ(room->Id, ID);
            EXPECT_EQ(room->Name, "Room");
            EXPECT_EQ(room->Address, "10.0.0.9");
            EXPECT_EQ(room->Pin, "012345");
            EXPECT_EQ(room->Full, c.datagram.back() == '1');
        }
    }
}

TEST(LanDiscoveryTargets, BroadcastAddressesFromInterfaces) {
    using A = std::array<uint8_t, 4>;
    auto addr = [](A a, std::optional<A> mask, bool up = true, bool loopback = false, bool tunnel = false) {
        LanDiscovery::InterfaceAddress i;
        i.up = up;
        i.loopback = loopback;
        i.tunnel = tunnel;
        i.address = a;
        i.mask = mask;
        return i;
    };
    const std::vector<LanDiscovery::InterfaceAddress> list = {
        addr({192, 168, 1, 23}, A{255, 255, 255, 0}),
        addr({10, 1, 2, 3}, A{255, 0, 0, 0}),
        addr({172, 16, 5, 4}, A{255, 255, 240, 0}),
        addr({10, 9, 9, 9}, A{255, 255, 255, 255}),          // /32
        addr({127, 0, 0, 1}, A{255, 0, 0, 0}, true, true),    // loopback
        addr({127, 0, 1, 1}, A{255, 255, 255, 0}),            // loopback range on another interface
        addr({192, 168, 7, 1}, A{255, 255, 255, 0}, false),   // down
        addr({10, 8, 0, 2}, A{255, 255, 255, 0}, true, false, true),  // tunnel
        addr({192, 168, 9, 1}, std::nullopt),                 // no mask
        addr({192, 168, 1, 99}, A{255, 255, 255, 0}),         // same subnet again
    };
    EXPECT_EQ(LanDiscovery::BroadcastAddresses(list),
              (std::vector<std::string>{"255.255.255.255", "192.168.1.255", "10.255.255.255", "172.16.15.255",
                                        "192.168.1.255"}));
    EXPECT_EQ(LanDiscovery::BroadcastAddresses({}), std::vector<std::string>{"255.255.255.255"});
    auto real = LanDiscovery::BroadcastAddresses();
    ASSERT_FALSE(real.empty());
    EXPECT_EQ(real.front(), "255.255.255.255");
}

TEST(LanRoomTable, ExpiryReplacementAndOrder) {
    using namespace std::chrono;
    const auto t0 = steady_clock::now();
    LanRoomTable table{duration<double>(LanDiscovery::LifetimeSeconds)};
    auto room = [&](std::string id, std::string name, std::string address, bool full, steady_clock::time_point seen) {
        return LanRoom{std::move(id), std::move(name), std::move(address), "123456", full, seen};
    };
    // 40 rooms: 20 full, 20 open, names in reverse of their insertion.
    for (int i = 0; i < 40; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "r%02d", 39 - i);
        table.Add(room(std::string(31, 'a') + char('a' + i % 6), name, "10.0.0." + std::to_string(i), i % 2 == 0, t0));
    }
    auto list = table.Snapshot(t0);
    ASSERT_EQ(list.size(), 32u);
    for (size_t k = 0; k < 20; ++k) EXPECT_FALSE(list[k].Full) << k;
    for (size_t k = 20; k < 32; ++k) EXPECT_TRUE(list[k].Full) << k;
    for (size_t k = 1; k < 20; ++k) EXPECT_LT(list[k - 1].Name, list[k].Name);
    EXPECT_EQ(list[0].Name, "r00");

    LanRoomTable small{duration<double>(4.0)};
    small.Add(room(ID, "b", "10.0.0.2", false, t0));
    small.Add(room(ID, "b", "10.0.0.1", false, t0));  // same room, second path: listed twice
    small.Add(room(ID, "old", "10.0.0.3", false, t0));
    small.Add(room(ID, "new", "10.0.0.3", true, t0 + 1s));  // newer answer replaces
    list = small.Snapshot(t0 + 4s);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Address, "10.0.0.1");
    EXPECT_EQ(list[1].Address, "10.0.0.2");
    EXPECT_EQ(list[2].Name, "new");
    // More than 4 s without an answer drops a room; hearing it again brings it back.
    list = small.Snapshot(t0 + 4s + 1ms);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, "new");
    small.Add(room(ID, "b", "10.0.0.1", false, t0 + 5s));
    EXPECT_EQ(small.Snapshot(t0 + 5s).size(), 2u);
}

TEST(LanRoomTable, NamesSortInUtf16CodeUnitOrder) {
    // U+1F600 is the pair D83D DE00, so it sorts after U+00E9 but before U+FF21.
    const auto t0 = std::chrono::steady_clock::now();
    LanRoomTable table{std::chrono::duration<double>(4.0)};
    const char* names[] = {"\xEF\xBC\xA1", "\xF0\x9F\x98\x80", "ab", "a", "\xC3\xA9"};
    for (size_t i = 0; i < std::size(names); ++i)
        table.Add(LanRoom{ID, names[i], "10.0.0." + std::to_string(i), "123456", false, t0});
    std::vector<std::string> order;
    for (const auto& r : table.Snapshot(t0)) order.push_back(r.Name);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "ab", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xEF\xBC\xA1"}));
}

LanDiscovery::Options LoopbackOptions(uint16_t port) {
    LanDiscovery::Options o;
    o.port = port;
    o.bindAddress = "127.0.0.1";
    o.searchInterval = std::chrono::milliseconds(50);
    o.receiveTimeout = std::chrono::milliseconds(20);
    return o;
}

TEST(LanDiscoveryLoopback, SearchAnswerSnapshot) {
    LanDiscovery host(BUILD, " 的房间", "004211", std::nullopt, LoopbackOptions(0));
    EXPECT_TRUE(host.IsHost());
    EXPECT_STREQ(host.ThreadName(), "Room announcements");
    EXPECT_TRUE(LanDiscovery::Token(host.Id()));
    LanDiscovery other(BUILD, std::nullopt, "004212", std::vector<std::string>{}, LoopbackOptions(0));
    EXPECT_NE(host.Id(), other.Id());

    std::vector<std::string> targets{"127.0.0.1", "127.0.0.1"};
    LanDiscovery search(BUILD, std::nullopt, std::nullopt, targets, LoopbackOptions(host.LocalPort()));
    EXPECT_FALSE(search.IsHost());
    EXPECT_STREQ(search.ThreadName(), "Room search");
    EXPECT_EQ(search.Name(), "合作房间");
    EXPECT_EQ(search.Targets(), std::vector<std::string>{"127.0.0.1"});

    std::vector<LanDiscovery::Room> rooms;
    ASSERT_TRUE(Eventually([&] { return !(rooms = search.Snapshot()).empty(); }));
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].Id, host.Id());
    EXPECT_EQ(rooms[0].Name, " 的房间");
    EXPECT_EQ(rooms[0].Address, "127.0.0.1");
    EXPECT_EQ(rooms[0].Pin, "004211");
    EXPECT_FALSE(rooms[0].Full);

    host.SetFull(true);
    EXPECT_TRUE(Eventually([&] {
        rooms = search.Snapshot();
        return rooms.size() == 1 && rooms[0].Full;
    }));
    // A searcher of another build hears nothing.
    LanDiscovery foreign("build-8", std::nullopt, std::nullopt, targets, LoopbackOptions(host.LocalPort()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(foreign.Snapshot().empty());
    EXPECT_TRUE(search.Error().empty());
    host.Dispose();
    search.Dispose();
    search.Dispose();
}

TEST(LanDiscoveryLoopback, BadArgumentsThrow) {
    EXPECT_THROW(LanDiscovery(BUILD, std::nullopt, "12345", std::nullopt, LoopbackOptions(0)), ArgumentException);
    EXPECT_THROW(LanDiscovery(BUILD, std::nullopt, "１２３４５６", std::nullopt, LoopbackOptions(0)), ArgumentException);
    EXPECT_THROW(LanDiscovery(BUILD, std::nullopt, std::nullopt, std::vector<std::string>{"host"}, LoopbackOptions(0)),
                 ArgumentException);
    LanDiscovery first(BUILD, std::nullopt, "000000", std::vector<std::string>{}, LoopbackOptions(0));
    EXPECT_THROW(LanDiscovery(BUILD, std::nullopt, "000000", std::vector<std::string>{}, LoopbackOptions(first.LocalPort())),
                 SocketException);
}

// Drains what the fake host heard so far, then waits for `passes` more
// searches. With a search on every pass, each one starts a pass that came
// after the previous pass handled its datagram.
void WaitForPasses(const Socket& fake, int passes) {
    uint8_t buffer[1024];
    while (::recv(fake.Fd(), buffer, sizeof buffer, MSG_DONTWAIT) >= 0) {
    }
    StopSignal never;
    for (int i = 0; i < passes; ++i) {
        ASSERT_TRUE(WaitFor(fake.Fd(), POLLIN, never, std::chrono::milliseconds(3000))) << i;
        ASSERT_GE(::recv(fake.Fd(), buffer, sizeof buffer, 0), 0);
    }
}

TEST(LanDiscoveryLoopback, AtMost64RoomsWaitForASnapshot) {
    Socket fake = Socket::Create(SOCK_DGRAM);
    fake.Bind(MakeAddress({127, 0, 0, 1}, 0));
    auto o = LoopbackOptions(fake.LocalPort());
    o.searchInterval = std::chrono::milliseconds(0);
    LanDiscovery search(BUILD, std::nullopt, std::nullopt, std::vector<std::string>{"127.0.0.1"}, o);
    EXPECT_TRUE(LanDiscovery::Token(search.Nonce()));
    const sockaddr_in to = MakeAddress({127, 0, 0, 1}, search.LocalPort());
    auto announce = [&](int room, const std::string& name) {
        char id[33];
        std::snprintf(id, sizeof id, "%032x", room);
        std::string text = LanDiscovery::AnnouncementDatagram(BUILD, search.Nonce(), id, name, "123456", false);
        ASSERT_GE(::sendto(fake.Fd(), text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
    };
    // 64 rooms fill the queue; the 36 after them, which would be listed first, are dropped.
    for (int room = 0; room < 100; ++room) announce(room, (room < 64 ? "z" : "a") + std::to_string(room));
    WaitForPasses(fake, 101);
    auto rooms = search.Snapshot();
    ASSERT_EQ(rooms.size(), LanRoomTable::MAX_LISTED);
    for (const auto& r : rooms) EXPECT_EQ(r.Name[0], 'z') << r.Name;

    // The snapshot emptied the queue, so the next answer gets in.
    announce(100, "a100");
    WaitForPasses(fake, 2);
    rooms = search.Snapshot();
    ASSERT_FALSE(rooms.empty());
    EXPECT_EQ(rooms[0].Name, "a100");
}

const char* IpTool() {
    for (const char* p : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"})
        if (access(p, X_OK) == 0) return p;
    return nullptr;
}

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Runs body in a child process inside a fresh user and network namespace and
// returns its exit code; 77 when namespaces or the ip tool are unavailable.
int InNetworkNamespace(const std::function<int(const std::string& ip)>& body) {
    const char* tool = IpTool();
    if (!tool) return 77;
    pid_t pid = fork();
    if (pid < 0) return 77;
    if (pid == 0) {
        uid_t uid = getuid();
        gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) _exit(77);
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        int code = 99;
        try {
            code = body(tool);
        } catch (const std::exception&) {
        }
        _exit(code);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The host on 10.77.0.1/24, joined by a veth pair to a second network
// namespace where the searcher runs on 10.77.0.2/24 with the default port and
// broadcast targets. 0 when the searcher listed the room.
int BroadcastAcrossNamespaces(const std::string& ip) {
    if (!Run(ip + " link add qa type veth peer name qb") || !Run(ip + " addr add 10.77.0.1/24 dev qa") ||
        !Run(ip + " link set qa up"))
        return 77;
    int ready[2], go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) return 20;
    pid_t searcher = fork();
    if (searcher < 0) return 21;
    char byte = 0;
    if (searcher == 0) {
        if (unshare(CLONE_NEWNET) != 0) _exit(22);
        if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) _exit(23);
        if (!Run(ip + " addr add 10.77.0.2/24 dev qb") || !Run(ip + " link set qb up")) _exit(24);
        try {
            auto targets = LanDiscovery::BroadcastAddresses();
            if (std::find(targets.begin(), targets.end(), "10.77.0.255") == targets.end()) _exit(10);
            LanDiscovery search("ns-build");
            for (int i = 0; i < 500; ++i) {
                for (const auto& r : search.Snapshot())
                    if (r.Pin == "777777" && r.Name == "Namespace" && r.Address == "10.77.0.1") _exit(0);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            _exit(12);
        } catch (const std::exception&) {
            _exit(13);
        }
    }
    if (read(ready[0], &byte, 1) != 1) return 25;
    if (!Run(ip + " link set qb netns " + std::to_string(searcher))) return 26;
    LanDiscovery host("ns-build", "Namespace", "777777");
    if (write(go[1], &byte, 1) != 1) return 27;
    int status = 0;
    if (waitpid(searcher, &status, 0) != searcher || !WIFEXITED(status)) return 28;
    return WEXITSTATUS(status);
}

// A search from source port 0, sent through a raw socket, cannot be answered:
// the send fails, the error text is left, and the host goes on answering.
int FailedAnswerLeavesError(const std::string& ip) {
    if (!Run(ip + " link set lo up")) return 77;
    LanDiscovery host(BUILD, "r", "123456", std::vector<std::string>{}, LoopbackOptions(0));
    if (!host.Error().empty()) return 30;
    Socket raw(::socket(AF_INET, SOCK_RAW, IPPROTO_UDP));
    if (!raw.Valid()) return 77;
    std::string search = LanDiscovery::SearchDatagram(BUILD, NONCE);
    // UDP header, big-endian: source port 0, destination port, length, no checksum.
    const uint16_t header[] = {0, host.LocalPort(), static_cast<uint16_t>(8 + search.size()), 0};
    LanPacket datagram;
    for (uint16_t v : header) datagram.insert(datagram.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    datagram.insert(datagram.end(), search.begin(), search.end());
    const sockaddr_in to = MakeAddress({127, 0, 0, 1}, 0);
    if (::sendto(raw.Fd(), datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
        return 31;
    if (!Eventually([&] { return host.Error() == LanDiscovery::ERROR_TEXT; })) return 32;
    LanDiscovery searcher(BUILD, std::nullopt, std::nullopt, std::vector<std::string>{"127.0.0.1"},
                          LoopbackOptions(host.LocalPort()));
    if (!Eventually([&] { return searcher.Snapshot().size() == 1; })) return 33;
    return 0;
}

TEST(LanDiscoveryNamespace, BroadcastSearchFindsRoom) {
    int result = InNetworkNamespace(BroadcastAcrossNamespaces);
    if (result == 77) GTEST_SKIP() << "network namespaces are not permitted here; broadcast test skipped";
    EXPECT_EQ(result, 0);
}

TEST(LanDiscoveryNamespace, FailedAnswerLeavesErrorText) {
    int result = InNetworkNamespace(FailedAnswerLeavesError);
    if (result == 77) GTEST_SKIP() << "network namespaces or raw sockets are not permitted here; test skipped";
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace qm::test
