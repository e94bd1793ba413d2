/*
 * Finds or announces rooms over one UDP socket and one worker thread, whose role depends on
 * whether a room code was given. The constructor fills a shared state block, binds the socket and
 * starts the loop last. As host the loop answers searches back to their sender; as searcher it
 * sends searches at an interval and queues the replies that Heard accepts. Snapshot moves queued
 * replies into the room table on the caller's thread. Dispose must stop and join the worker before
 * it closes the descriptor the worker polls.
 */
#include "mobile/lan/LanDiscovery.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/base/Exceptions.h"
#include "engine/platform/SecureRandom.h"
#include "mobile/lan/LanErrors.h"
#include "mobile/lan/LanSocket.h"

namespace qm {

namespace {

using Clock = std::chrono::steady_clock;

// A random 128-bit identifier as 32 lowercase hexadecimal digits.
std::string NewGuid() {
    uint8_t b[16];
    SecureRandom::Fill(b, sizeof b);
    // Sets the version 4 and variant bits of a random UUID: a byte 6 of 0xAB becomes 0x4B, and a
    // byte 8 of 0xFF becomes 0xBF. The other 122 bits stay random.
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    for (uint8_t v : b) {
        text.push_back(HEX[v >> 4]);
        text.push_back(HEX[v & 0x0F]);
    }
    return text;
}

// Time-outs and would-block results are normal and leave no mark.
bool Transient(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ETIMEDOUT; }

// Sends one datagram; a failure other than a transient one throws.
void SendDatagram(int fd, std::string_view text, const sockaddr_in& to) {
    std::vector<uint8_t> bytes = LanDiscovery::Encode(text);
    if (::sendto(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0 &&
        !Transient(errno))
        throw SocketException(errno);
}

}  // namespace

// Owned jointly by the LanDiscovery object and the worker's lambda, so it lives until both let go.
// The options, texts, role and targets are set before the thread starts and not changed
// afterwards, so they are read without a lock; the atomics, the queue and errorMutex cover what
// changes later.
struct LanDiscovery::Shared {
    Options options;
    Socket socket;
    StopSignal stop;
    std::string build;
    std::string nonce;
    std::string id;
    std::string name;
    std::string pin;
    bool host = false;
    std::vector<sockaddr_in> targets;
    ConcurrentQueue<Room> replies;
    LanRoomTable rooms{std::chrono::duration<double>(LifetimeSeconds)};
    std::atomic<bool> stopped{false};
    std::atomic<bool> full{false};
    mutable std::mutex errorMutex;
    std::string error;

    // Runs on the worker while Error() may copy the string on another thread, hence the lock.
    void Fail() {
        std::lock_guard lock(errorMutex);
        error = std::string(ERROR_TEXT);
    }
};

LanDiscovery::LanDiscovery(std::string build, std::optional<std::string> name, std::optional<std::string> pin,
                           std::optional<std::vector<std::string>> targets)
    : LanDiscovery(std::move(build), std::move(name), std::move(pin), std::move(targets), Options{}) {}

LanDiscovery::LanDiscovery(std::string build, std::optional<std::string> name, std::optional<std::string> pin,
                           std::optional<std::vector<std::string>> targets, Options options)
    : _s(std::make_shared<Shared>()) {
    Shared& s = *_s;
    s.options = std::move(options);
    s.build = std::move(build);
    s.nonce = NewGuid();
    s.id = NewGuid();
    s.name = Clean(name ? *name : std::string(DEFAULT_NAME));
    // The presence of a code picks the role, not its content: an empty string still means host and
    // then goes through the code check.
    s.host = pin.has_value();
    if (s.host) {
        if (!IsRoomCode(*pin)) throw ArgumentException("The room code must be six digits.", "pin");
        s.pin = *pin;
    }
    auto bindAddress = ParseIpv4(s.options.bindAddress);
    if (!bindAddress) throw ArgumentException("Invalid bind address", "bindAddress");

    s.socket = Socket::Create(SOCK_DGRAM);
    s.socket.SetBroadcast(true);
    // A host needs the agreed port because searches are addressed to it. A searcher passes 0 and
    // lets the system pick a free port; answers still find it, since a host replies to the address
    // the search came from.
    s.socket.Bind(MakeAddress(*bindAddress, s.host ? s.options.port : 0));

    // Only an absent list falls back to the interfaces. A list that is given but empty stays
    // empty, and a searcher then sends nothing.
    std::vector<std::string> list = targets ? *targets : BroadcastAddresses();
    for (const std::string& text : list) {
        auto bytes = ParseIpv4(text);
        if (!bytes) throw ArgumentException("Invalid search target: " + text, "targets");
        sockaddr_in a = MakeAddress(*bytes, s.options.port);
        bool seen = std::any_of(s.targets.begin(), s.targets.end(),
                                [&](const sockaddr_in& t) { return t.sin_addr.s_addr == a.sin_addr.s_addr; });
        if (!seen) s.targets.push_back(a);
    }

    // The thread captures this pointer by value instead of the object itself. It starts only after
    // the fields above are filled, because Loop reads them at once.
    auto shared = _s;
    _worker = std::thread([shared] { Loop(shared); });
    // The system keeps 15 bytes of a thread's name.
    std::string shortName = std::string(ThreadName()).substr(0, 15);
    // Linux refuses a longer name instead of cutting it, so "Room announcements" is passed as
    // "Room announceme".
    pthread_setname_np(_worker.native_handle(), shortName.c_str());
}

LanDiscovery::~LanDiscovery() { Dispose(); }

void LanDiscovery::SetFull(bool full) { _s->full.store(full, std::memory_order_release); }

std::vector<LanDiscovery::Room> LanDiscovery::Snapshot() {
    // Draining here keeps the table on the caller's thread, so it needs no lock, and replies
    // already waiting appear in the list returned below.
    Room room;
    while (_s->replies.TryDequeue(room)) _s->rooms.Add(std::move(room));
    return _s->rooms.Snapshot(Clock::now());
}

// The order matters: the flag goes up first so that a worker woken by the next two calls sees it
// and leaves, and the descriptor closes only after the join, because its number could otherwise be
// reused while the loop still holds it.
void LanDiscovery::Dispose() {
    _s->stopped.store(true, std::memory_order_release);
    _s->socket.Shutdown();
    _s->stop.Signal();
    // A thread cannot join itself. After an explicit Dispose the destructor's call finds nothing
    // left to join.
    if (_worker.joinable() && _worker.get_id() != std::this_thread::get_id()) _worker.join();
    _s->socket.Close();
}

std::string LanDiscovery::Error() const {
    std::lock_guard lock(_s->errorMutex);
    return _s->error;
}

bool LanDiscovery::IsHost() const { return _s->host; }
const std::string& LanDiscovery::Name() const { return _s->name; }
const std::string& LanDiscovery::Id() const { return _s->id; }
const std::string& LanDiscovery::Nonce() const { return _s->nonce; }
const char* LanDiscovery::ThreadName() const { return _s->host ? "Room announcements" : "Room search"; }
uint16_t LanDiscovery::LocalPort() const { return _s->socket.Valid() ? _s->socket.LocalPort() : 0; }

std::vector<std::string> LanDiscovery::Targets() const {
    std::vector<std::string> list;
    for (const auto& t : _s->targets) list.push_back(FormatIpv4(AddressBytes(t)));
    return list;
}

std::vector<std::string> LanDiscovery::BroadcastAddresses() {
    std::vector<InterfaceAddress> interfaces;
    ifaddrs* list = nullptr;
    // If the interfaces cannot be read, the list stays empty and the overload below still decides
    // the targets.
    if (::getifaddrs(&list) == 0) {
        for (ifaddrs* i = list; i; i = i->ifa_next) {
            // An interface may have no address at all, and other families must not be read as
            // sockaddr_in.
            if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
            InterfaceAddress a;
            a.up = (i->ifa_flags & IFF_UP) != 0;
            a.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
            a.tunnel = (i->ifa_flags & IFF_POINTOPOINT) != 0;
            a.address = AddressBytes(*reinterpret_cast<const sockaddr_in*>(i->ifa_addr));
            if (i->ifa_netmask && i->ifa_netmask->sa_family == AF_INET)
                a.mask = AddressBytes(*reinterpret_cast<const sockaddr_in*>(i->ifa_netmask));
            interfaces.push_back(a);
        }
        ::freeifaddrs(list);
    }
    return BroadcastAddresses(interfaces);
}

// Each pass sends a search if one is due, then waits for and handles at most one datagram. The
// wait bounds how late a search can be: with the defaults and a silent network, passes end near
// 750 and 900 ms, so the search due at 800 ms leaves at about 900.
void LanDiscovery::Loop(const std::shared_ptr<Shared>& sp) {
    Shared& s = *sp;
    const int fd = s.socket.Fd();
    auto nextSearch = Clock::now();
    uint8_t buffer[MAX_DATAGRAM + 1];
    while (!s.stopped.load(std::memory_order_acquire)) {
        try {
            if (!s.host && Clock::now() >= nextSearch) {
                // Set before sending, so a failed search also waits a full interval, and counted
                // from now, so a delay causes no burst of catch-up searches.
                nextSearch = Clock::now() + s.options.searchInterval;
                std::string search = SearchDatagram(s.build, s.nonce);
                for (const auto& t : s.targets) {
                    try {
                        SendDatagram(fd, search, t);
                    } catch (const SocketException&) {
                        // One unreachable target must not keep the others from being tried.
                    }
                }
            }
            if (!WaitFor(fd, POLLIN, s.stop, s.options.receiveTimeout)) continue;
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            // MSG_TRUNC reports the whole size, so oversized datagrams are dropped whole.
            ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, MSG_TRUNC | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                                   &fromLength);
            if (n < 0) {
                // A datagram that woke the poll can be gone by the time it is read; MSG_DONTWAIT
                // turns that into a would-block result instead of a stuck thread.
                if (Transient(errno)) continue;
                throw SocketException(errno);
            }
            // The reported size can exceed the buffer, for example 2000, so this test must precede
            // the view built over n bytes. Exactly 768 still passes.
            if (static_cast<size_t>(n) > MAX_DATAGRAM || from.sin_family != AF_INET) continue;
            std::string_view text(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
            if (s.host) {
                auto reply = Answer(text, s.build, s.id, s.name, s.pin, s.full.load(std::memory_order_acquire));
                if (reply) SendDatagram(fd, *reply, from);
            } else if (auto room = Heard(text, s.build, s.nonce, FormatIpv4(AddressBytes(from)), Clock::now())) {
                // The bound keeps replies from piling up while nobody calls Snapshot.
                s.replies.TryEnqueue(std::move(*room), MAX_WAITING_REPLIES);
            }
        } catch (const std::exception& e) {
            // Dispose shuts the socket down under the loop, so an error after the flag is set is
            // part of stopping and is not recorded.
            if (s.stopped.load(std::memory_order_acquire)) return;
            auto* socketError = dynamic_cast<const SocketException*>(&e);
            if (socketError && socketError->Error() == ECANCELED) return;
            s.Fail();
            // Back off so a lasting failure does not spin.
            try {
                // Waits on the stop signal's own descriptor, so stopping can cut the pause short.
                WaitFor(s.stop.Fd(), POLLIN, s.stop, s.options.receiveTimeout);
            } catch (const std::exception&) {
                return;
            }
        }
    }
}

}  // namespace qm
