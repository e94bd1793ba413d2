/*
 * Runs the connection on worker tasks that share one Shared object, which each task keeps alive
 * through its own pointer. On the host, Accept passes each newcomer to Handshake; on the joiner,
 * JoinTask connects and exchanges greetings. Both paths end in StartLoops, which starts Receive
 * and SendLoop for that Connection. The gate orders changes of partner against Dispose, and
 * whichever loop fails first ends the connection through DisconnectPeer.
 */
#include "mobile/lan/LanWire.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "engine/base/Exceptions.h"
#include "engine/platform/SecureRandom.h"
#include "mobile/lan/LanErrors.h"
#include "mobile/lan/LanHandshake.h"
#include "mobile/lan/LanSocket.h"

namespace qm {

namespace {

using Clock = std::chrono::steady_clock;

// The latest-only slot a payload of this side goes to, or none.
const LanMessageInfo* LatestOnly(uint8_t type, bool sentByHost) {
    // An unknown type gives null, as does a latest-only message that belongs to the other side.
    const LanMessageInfo* m = FindLanMessage(type);
    return m && m->delivery == LanDelivery::LatestOnly && SentBy(*m, sentByHost) ? m : nullptr;
}

LanEvent ConnectedEvent() { return {LanConnectionState::Connected, {}, "CONNECTED"}; }
LanEvent DisconnectedEvent(const std::string& kind) { return {LanConnectionState::Disconnected, kind, "DISCONNECTED:" + kind}; }
LanEvent RequestFailedEvent(const std::string& kind) { return {LanConnectionState::RequestFailed, kind, "连接请求未完成：" + kind}; }
LanEvent JoinFailedEvent(const std::exception& e) {
    return {LanConnectionState::JoinFailed, FailureKind(e), std::string("加入失败：") + e.what()};
}

int64_t NowTicks() {
    // 100-nanosecond ticks of a monotonic clock.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count() / 100;
}

}  // namespace

// One TCP connection; the descriptor closes when the last task lets go of it.
struct LanWire::Connection {
    Connection(Socket sock, const StopSignal& stop) : socket(std::move(sock)), stream(socket, stop) {}

    // Must stay declared before stream, which keeps a reference to it.
    Socket socket;
    SocketStream stream;
    // True while this connection is the wire's client.
    std::atomic<bool> active{false};
};

// State shared by the wire and every task it starts.
struct LanWire::Shared {
    Shared(std::string b, std::string p, Options o) : options(std::move(o)), build(std::move(b)), pin(std::move(p)) {}

    Options options;
    ConcurrentQueue<LanPacket> incoming;
    ConcurrentQueue<LanEvent> events;
    ConcurrentQueue<LanPacket> outgoing;
    // Cuts short the idle wait of SendLoop when there is something to send or the connection ends.
    AutoResetEvent wake;
    // Held for every change of client, connected, stopped and a connection's active flag, so they
    // change together. The loops read the atomic flags without it.
    std::mutex gate;
    Socket listener;
    // On the joiner this is set before the connect finishes, so a non-null client does not yet
    // mean connected.
    std::shared_ptr<Connection> client;
    std::atomic<bool> stopped{false};
    std::atomic<bool> connected{false};
    // Holds both directions at once; SentBy tells which slots this side fills with Send and which
    // Receive fills.
    std::array<LatestSlot<LanPacket>, LAN_SLOT_COUNT> latest;
    std::atomic<int64_t> lastReceive{NowTicks()};
    std::string build;
    std::string pin;
    std::atomic<bool> isHost{false};
    std::atomic<bool> started{false};
    std::atomic<uint64_t> bytesSent{0}, bytesReceived{0};
    StopSignal stop;
    // Declared last and so destroyed first, while the queues and the stop signal that tasks use
    // still exist.
    WorkerThreads workers;

    // Does not look at stopped. Code that already holds the gate checks the flag itself and calls
    // this, because RaiseUnlessStopped would lock the same non-recursive mutex again.
    void Raise(LanEvent e) { events.EnqueueDroppingOldest(std::move(e), options.eventLimit); }

    // Raises the event unless the wire was stopped; the gate orders it with Dispose.
    void RaiseUnlessStopped(LanEvent e) {
        std::lock_guard lock(gate);
        if (!stopped.load()) Raise(std::move(e));
    }

    // The newest payload of the latest-only messages one side sends, the
    // lowest slot first.
    std::unique_ptr<LanPacket> TakeLatest(bool sentByHost) {
        // Going by slot number in the outer loop makes the priority independent of the order of
        // LAN_MESSAGES.
        for (int slot = 0; slot < LAN_SLOT_COUNT; ++slot)
            for (const auto& m : LAN_MESSAGES)
                if (m.slot == slot && SentBy(m, sentByHost))
                    if (auto p = latest[static_cast<size_t>(slot)].Take()) return p;
        return nullptr;
    }

    // Nothing of an earlier partner may reach the next one. Caller holds the gate.
    void ClearTraffic() {
        // Leaves incoming alone, so messages queued before a disconnect can still be read;
        // TakeClient empties it when the next partner arrives.
        for (auto& slot : latest) slot.Clear();
        outgoing.Clear();
    }

    // Caller holds the gate.
    void TakeClient(const std::shared_ptr<Connection>& c) {
        ClearTraffic();
        incoming.Clear();
        client = c;
        c->active.store(true);
    }
};

LanWire::LanWire(std::string build, std::string pin, Options options)
    : _s(std::make_shared<Shared>(std::move(build), std::move(pin), std::move(options))) {}

LanWire::~LanWire() { Dispose(); }

bool LanWire::Connected() const { return _s->connected.load(std::memory_order_acquire); }
bool LanWire::IsHost() const { return _s->isHost.load(); }
uint64_t LanWire::BytesSent() const { return _s->bytesSent.load(); }
uint64_t LanWire::BytesReceived() const { return _s->bytesReceived.load(); }
ConcurrentQueue<LanEvent>& LanWire::Events() { return _s->events; }
ConcurrentQueue<LanPacket>& LanWire::Incoming() { return _s->incoming; }

// Ten million ticks of 100 ns make one second: a difference of 25,000,000 gives 2.5.
double LanWire::SilenceSeconds() const { return static_cast<double>(NowTicks() - _s->lastReceive.load()) / 1e7; }

// Gives 0 on the joiner, before Host has succeeded and after Dispose.
uint16_t LanWire::LocalPort() const { return _s->listener.Valid() ? _s->listener.LocalPort() : 0; }

void LanWire::Host() {
    // The flag is never reset, so after a failure further down a new LanWire is needed to try
    // again.
    if (_s->started.exchange(true)) throw InvalidOperationException("The wire was already started.");
    _s->isHost.store(true);
    auto address = ParseIpv4(_s->options.listenAddress);
    if (!address) throw ArgumentException("Invalid listen address", "listenAddress");
    Socket listener = Socket::Create(SOCK_STREAM);
    // Has to come before Bind to have an effect; it lets the port be reused while old connections
    // linger in TIME_WAIT.
    listener.SetReuseAddress(true);
    listener.Bind(MakeAddress(*address, _s->options.port));
    if (::listen(listener.Fd(), 2) != 0) throw SocketException(errno);
    // Stored only once it listens, and before the accept task that reads it starts.
    _s->listener = std::move(listener);
    auto s = _s;
    _s->workers.Start([s] { Accept(s); });
}

void LanWire::Join(std::string_view address) {
    auto bytes = ParseIpv4(address);
    bool unicast = bytes && (*bytes)[0] < 224 && *bytes != std::array<uint8_t, 4>{0, 0, 0, 0};
    if (!unicast) throw ArgumentException("请输入房主显示的 IPv4 地址。");
    // Comes after the address check, so a mistyped address does not use up the wire and Join can
    // be called again.
    if (_s->started.exchange(true)) throw InvalidOperationException("The wire was already started.");
    auto s = _s;
    _s->workers.Start([s, b = *bytes] { JoinTask(s, b); });
}

void LanWire::Send(LanPacket payload) {
    Shared& s = *_s;
    // The partner can leave at any moment, so a message sent just after that is dropped quietly
    // instead of being an error.
    if (!s.connected.load(std::memory_order_acquire) || s.stopped.load(std::memory_order_acquire)) return;
    if (payload.empty() || payload.size() > static_cast<size_t>(MaxPacket)) throw ArgumentException("Invalid packet length");
    if (const LanMessageInfo* m = LatestOnly(payload[0], s.isHost.load())) {
        s.latest[static_cast<size_t>(m->slot)].Store(std::move(payload));
    } else if (!s.outgoing.TryEnqueue(std::move(payload), QUEUE_LIMIT)) {
        throw IOException("发送队列过载。");
    }
    s.wake.Set();
}

bool LanWire::TryRead(LanPacket& payload) {
    Shared& s = *_s;
    if (s.incoming.TryDequeue(payload)) return true;
    // Asks for what the other side sends; this side's own unsent payloads lie in the same array
    // and must not come back here.
    std::unique_ptr<LanPacket> p = s.TakeLatest(!s.isHost.load());
    if (!p) return false;
    payload = std::move(*p);
    return true;
}

std::string LanWire::RoomCode(std::span<const uint8_t, 4> randomBytes) {
    // The bytes 47 42 0F 00 read as 1,000,007, which leaves 7 and gives "000007".
    uint32_t value = LanReader(randomBytes).ReadUInt32() % 1000000u;
    std::string digits = std::to_string(value);
    // The value is below 1,000,000, so it has at most six digits and the subtraction cannot wrap.
    return std::string(6 - digits.size(), '0') + digits;
}

std::string LanWire::NewRoomCode() {
    std::array<uint8_t, 4> bytes;
    SecureRandom::Fill(bytes.data(), bytes.size());
    return RoomCode(bytes);
}

// The order matters: mark the wire stopped, wake every kind of wait, join the tasks, and only then
// close the listener.
void LanWire::Dispose() {
    Shared& s = *_s;
    {
        // Setting stopped under the gate means a handshake or join that takes the gate later sees
        // it and cannot install a client any more.
        std::lock_guard lock(s.gate);
        s.stopped.store(true, std::memory_order_release);
        s.connected.store(false, std::memory_order_release);
        if (s.client) {
            s.client->active.store(false);
            s.client->socket.Shutdown();
            s.client.reset();
        }
    }
    s.listener.Shutdown();
    // Also reaches a newcomer still in its handshake, which is not s.client yet and so was not
    // shut down above.
    s.stop.Signal();
    s.wake.Set();
    s.workers.JoinAll();
    // Waits for the join, so Accept cannot be using the descriptor when its number is freed.
    s.listener.Close();
}

void LanWire::Accept(const std::shared_ptr<Shared>& s) {
    while (!s->stopped.load()) {
        try {
            // A time-out only leads to another look at stopped.
            if (!WaitFor(s->listener.Fd(), POLLIN, s->stop, std::chrono::milliseconds(1000))) continue;
        } catch (const std::exception&) {
            return;  // stopped, or the listener is gone
        }
        int fd = ::accept4(s->listener.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (s->stopped.load()) return;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: back off instead of spinning.
                try {
                    // Watches the stop signal in both places, so this is a 100 ms pause that a
                    // stop ends early by throwing.
                    WaitFor(s->stop.Fd(), POLLIN, s->stop, std::chrono::milliseconds(100));
                } catch (const std::exception&) {
                    return;
                }
            }
            continue;
        }
        // The Connection owns fd from here on, so each way out of the loop body closes it unless a
        // task still holds c.
        auto c = std::make_shared<Connection>(Socket(fd), s->stop);
        if (s->stopped.load()) return;
        try {
            // Runs on the accept task, so newcomers are handled one at a time. A failure ends only
            // that newcomer's attempt and the loop goes on.
            Handshake(s, c);
        } catch (const std::exception& e) {
            c->socket.Shutdown();
            s->RaiseUnlessStopped(RequestFailedEvent(FailureKind(e)));
        } catch (...) {
            c->socket.Shutdown();
            s->RaiseUnlessStopped(RequestFailedEvent("Exception"));
        }
    }
}

// One newcomer on the host: read and check its Hello, then reject it or take it.
void LanWire::Handshake(const std::shared_ptr<Shared>& s, const std::shared_ptr<Connection>& c) {
    const Options& o = s->options;
    c->socket.SetNoDelay(true);
    c->stream.SetWriteTimeout(o.sendTimeout);
    c->stream.SetReceiveTimeout(o.handshakeTimeout);
    // A trickling peer cannot hold the accept task beyond the deadline.
    c->stream.SetDeadline(Clock::now() + o.handshakeTimeout);
    LanPacket hello = ReadPacket(c->stream, LanMessage(Hello).limit);
    std::optional<std::string> reason = LanHandshake::HelloRefusal(hello, s->build, s->pin);
    {
        // The check for a free room and the claim on it share one lock, so neither Dispose nor a
        // disconnect can come in between.
        std::lock_guard lock(s->gate);
        if (s->stopped.load()) return;
        // Overrides any other reason, so with a partner present even a newcomer with a wrong pin
        // hears that the room is full.
        if (s->connected.load()) reason = std::string(LanHandshake::ROOM_FULL);
        if (!reason) {
            s->TakeClient(c);
            s->connected.store(true, std::memory_order_release);
        }
    }
    if (reason) {
        // Written outside the gate, because the write may take up to sendTimeout and Dispose would
        // have to wait for the lock.
        WritePacket(c->stream, LanHandshake::RejectMessage(*reason));
        c->socket.Shutdown();
        return;
    }
    // The deadline is an absolute time; left in place, it would make reads fail soon after the
    // handshake.
    c->stream.SetDeadline(std::nullopt);
    c->stream.SetReceiveTimeout(o.silenceTimeout);
    try {
        // SendLoop is not running yet, so Welcome is the first message out. Anything passed to
        // Send meanwhile waits in the queue or a slot.
        WritePacket(c->stream, LanHandshake::WelcomeMessage(s->build));
    } catch (...) {
        // Free the room again; the partner never saw "CONNECTED".
        DisconnectPeer(*s, c, {}, false);
        throw;
    }
    StartLoops(s, c);
}

void LanWire::JoinTask(const std::shared_ptr<Shared>& s, std::array<uint8_t, 4> address) {
    const Options& o = s->options;
    std::shared_ptr<Connection> c;
    try {
        // Non-blocking, so that connect returns at once and the wait for it obeys connectTimeout
        // and the stop signal.
        c = std::make_shared<Connection>(Socket::Create(SOCK_STREAM | SOCK_NONBLOCK), s->stop);
        {
            std::lock_guard lock(s->gate);
            if (s->stopped.load()) return;
            // Registered before connecting, so Dispose can find the socket and shut it down.
            // connected stays false, so Send still drops messages.
            s->client = c;
            c->active.store(true);
        }
        sockaddr_in target = MakeAddress(address, o.port);
        int fd = c->socket.Fd();
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
            if (errno != EINPROGRESS) throw SocketException(errno);
            if (!WaitFor(fd, POLLOUT, s->stop, o.connectTimeout))
                throw TimeoutException("连接超时，请检查两台设备是否在同一局域网。");
            // Writable only means the attempt is over; SO_ERROR tells whether it worked, for
            // example ECONNREFUSED when nobody listens.
            int error = 0;
            socklen_t len = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) throw SocketException(errno);
            if (error != 0) throw SocketException(error);
        }
        // Clears just O_NONBLOCK and keeps the other flags.
        int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) throw SocketException(errno);
        if (s->stopped.load()) return;
        c->socket.SetNoDelay(true);
        c->stream.SetWriteTimeout(o.sendTimeout);
        c->stream.SetReceiveTimeout(o.replyTimeout);
        WritePacket(c->stream, LanHandshake::HelloMessage(s->build, s->pin));
        LanHandshake::CheckReply(ReadPacket(c->stream, LanMessage(Welcome).limit), s->build);
        c->stream.SetReceiveTimeout(o.silenceTimeout);
        {
            std::lock_guard lock(s->gate);
            // Dispose may have run while this task waited for the reply.
            if (s->stopped.load() || !c->active.load()) return;
            // client is already c; the call is needed to empty the slots and queues before
            // connected opens them to Send.
            s->TakeClient(c);
            s->connected.store(true, std::memory_order_release);
        }
        StartLoops(s, c);
    } catch (const std::exception& e) {
        std::lock_guard lock(s->gate);
        // c is still null when creating the socket itself failed.
        if (c) {
            c->socket.Shutdown();
            c->active.store(false);
            if (s->client == c) s->client.reset();
        }
        // A stop makes the waits above throw as well; that is not reported as a failed join.
        if (!s->stopped.load()) s->Raise(JoinFailedEvent(e));
    }
}

void LanWire::StartLoops(const std::shared_ptr<Shared>& s, const std::shared_ptr<Connection>& c) {
    // Starts the silence count now; the old value may date from construction or an earlier
    // partner.
    s->lastReceive.store(NowTicks());
    // Raised before the loops start, so Connected comes ahead of a Disconnected that one of them
    // may cause.
    s->RaiseUnlessStopped(ConnectedEvent());
    s->workers.Start([s, c] { Receive(s, c); });
    s->workers.Start([s, c] { SendLoop(s, c); });
}

void LanWire::Receive(const std::shared_ptr<Shared>& s, const std::shared_ptr<Connection>& c) {
    bool host = s->isHost.load();
    try {
        while (!s->stopped.load(std::memory_order_acquire) && s->connected.load(std::memory_order_acquire) &&
               c->active.load()) {
            // Waits at most silenceTimeout for the next byte; the partner's heartbeats keep a
            // quiet game from reaching it.
            LanPacket p = ReadPacket(c->stream, MaxPacket);
            // The 4 is the length prefix: a 60-byte payload counts as 64.
            s->bytesReceived.fetch_add(p.size() + 4);
            s->lastReceive.store(NowTicks());
            if (!LanHandshake::PartnerMaySend(host, p)) throw InvalidDataException("Unexpected message role");
            // A heartbeat has done its work by updating lastReceive and never reaches the main
            // thread.
            if (LanMessage(p[0]).delivery == LanDelivery::Heartbeat) continue;
            if (const LanMessageInfo* m = LatestOnly(p[0], !host)) {
                s->latest[static_cast<size_t>(m->slot)].Store(std::move(p));
            } else if (!s->incoming.TryEnqueue(std::move(p), QUEUE_LIMIT)) {
                // Ends the connection instead of losing one message, since queued messages, unlike
                // latest-only ones, are not replaced by newer ones.
                throw IOException("消息队列过载。");
            }
        }
    } catch (const std::exception& e) {
        DisconnectPeer(*s, c, FailureKind(e));
    } catch (...) {
        DisconnectPeer(*s, c, "Exception");
    }
}

void LanWire::SendLoop(const std::shared_ptr<Shared>& s, const std::shared_ptr<Connection>& c) {
    bool host = s->isHost.load();
    const auto beatEvery = std::chrono::duration_cast<Clock::duration>(s->options.heartbeatInterval);
    auto lastBeat = Clock::now();
    try {
        while (!s->stopped.load(std::memory_order_acquire) && s->connected.load(std::memory_order_acquire) &&
               c->active.load()) {
            LanPacket p;
            bool found = s->outgoing.TryDequeue(p);
            // Slots are looked at only when the queue is empty, so queued messages go out ahead of
            // snapshots and input.
            if (!found) {
                if (auto slot = s->TakeLatest(host)) {
                    p = std::move(*slot);
                    found = true;
                }
            }
            // Sent only when nothing else waits, as any message ends the partner's silence. With
            // the defaults, an idle link beats a little over once a second.
            if (!found && Clock::now() - lastBeat > beatEvery) {
                p = Message(Heartbeat);
                lastBeat = Clock::now();
                found = true;
            }
            if (found) {
                WritePacket(c->stream, p);
                s->bytesSent.fetch_add(p.size() + 4);
            } else {
                // Send sets wake, so a new message need not wait out idleWait; the limit brings
                // the loop back to check the heartbeat and the flags.
                s->wake.WaitFor(s->options.idleWait);
            }
        }
    } catch (const std::exception& e) {
        DisconnectPeer(*s, c, FailureKind(e));
    } catch (...) {
        DisconnectPeer(*s, c, "Exception");
    }
}

// Both loops may call this for the same connection, and the first call does the work.
void LanWire::DisconnectPeer(Shared& s, const std::shared_ptr<Connection>& c, const std::string& failureKind,
                             bool announce) {
    {
        std::lock_guard lock(s.gate);
        // Stops the second caller, and keeps a late failure of an old connection from dropping a
        // newer partner.
        if (!c->active.load() || s.client != c) return;
        bool was = s.connected.load();
        s.connected.store(false, std::memory_order_release);
        s.client.reset();
        c->active.store(false);
        // Wakes the other loop if it is blocked on the socket; the descriptor closes once both
        // loops have released c.
        c->socket.Shutdown();
        s.ClearTraffic();
        if (was && announce && !s.stopped.load()) s.Raise(DisconnectedEvent(failureKind));
    }
    // Lets an idle SendLoop notice at once that its connection is over.
    s.wake.Set();
}

}  // namespace qm
