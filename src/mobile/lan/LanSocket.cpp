/*
 * Turns failed POSIX calls into exceptions and keeps waits bounded. WaitFor is the centre: it
 * polls a descriptor together with the pipe of a StopSignal, so one Signal call ends the waits of
 * all threads that share it. SocketStream uses it in two ways: Read waits first and then receives,
 * while Write sends first and waits only when the kernel's buffer is full.
 */
#include "mobile/lan/LanSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/base/Exceptions.h"
#include "mobile/lan/LanErrors.h"

namespace qm {

namespace {

void SetOption(int fd, int level, int name, const void* value, socklen_t size) {
    if (::setsockopt(fd, level, name, value, size) != 0) throw SocketException(errno);
}

void SetFlag(int fd, int level, int name, bool on) {
    int v = on ? 1 : 0;
    SetOption(fd, level, name, &v, sizeof v);
}

}  // namespace

Socket& Socket::operator=(Socket&& other) noexcept {
    // A self-move would otherwise close the descriptor it is about to keep. The exchange leaves -1
    // in the source, so just one object closes it.
    if (this != &other) {
        Close();
        _fd.store(other._fd.exchange(-1));
    }
    return *this;
}

Socket Socket::Create(int type) {
    int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) throw SocketException(errno);
    return Socket(fd);
}

// Leaves _fd in place on purpose: the number stays reserved, so a thread still using it cannot hit
// an unrelated, newly opened descriptor.
void Socket::Shutdown() const {
    int fd = _fd.load();
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void Socket::Close() {
    // The exchange lets one caller win; a second Close finds -1 and does nothing.
    int fd = _fd.exchange(-1);
    if (fd >= 0) ::close(fd);
}

void Socket::SetNoDelay(bool on) const { SetFlag(Fd(), IPPROTO_TCP, TCP_NODELAY, on); }
void Socket::SetBroadcast(bool on) const { SetFlag(Fd(), SOL_SOCKET, SO_BROADCAST, on); }
void Socket::SetReuseAddress(bool on) const { SetFlag(Fd(), SOL_SOCKET, SO_REUSEADDR, on); }

void Socket::Bind(const sockaddr_in& address) const {
    if (::bind(Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) throw SocketException(errno);
}

uint16_t Socket::LocalPort() const {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(Fd(), reinterpret_cast<sockaddr*>(&a), &len) != 0) throw SocketException(errno);
    return ntohs(a.sin_port);
}

StopSignal::StopSignal() {
    int fds[2];
    // Non-blocking, so that Signal returns at once even when the pipe is full.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw SocketException(errno);
    _read = fds[0];
    _write = fds[1];
}

StopSignal::~StopSignal() {
    ::close(_read);
    ::close(_write);
}

void StopSignal::Signal() {
    uint8_t b = 1;
    // A full pipe is already readable, so a failed write changes nothing.
    [[maybe_unused]] ssize_t n = ::write(_write, &b, 1);
}

bool WaitFor(int fd, short events, const StopSignal& stop, std::chrono::milliseconds timeout) {
    // Fixed once, so retries after EINTR do not lengthen the wait.
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pollfd p[2] = {{fd, events, 0}, {stop.Fd(), POLLIN, 0}};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // A negative value would make poll wait forever, so a passed end becomes 0, which still
        // checks the descriptors once.
        int wait = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(left.count(), INT32_MAX)));
        int r = ::poll(p, 2, wait);
        if (r < 0) {
            if (errno == EINTR) continue;
            throw SocketException(errno);
        }
        // Tested before the result for fd, so a stop wins even when data is ready too.
        if (p[1].revents != 0) throw SocketException(ECANCELED);
        // Also true for POLLERR and POLLHUP; the caller's next socket call reports the actual
        // error.
        if (r > 0) return true;
        // The remaining time is cut to whole milliseconds, so poll can return slightly early; with
        // 0.4 ms left it waits 0 and the loop goes round again.
        if (std::chrono::steady_clock::now() >= end) return false;
    }
}

size_t SocketStream::Read(std::span<uint8_t> buffer) {
    if (buffer.empty()) return 0;
    auto timeout = _receiveTimeout;
    if (_deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*_deadline - std::chrono::steady_clock::now());
        // The shorter limit counts: with a 5000 ms time-out and 1200 ms to the deadline, the wait
        // is 1200 ms.
        timeout = std::max(std::chrono::milliseconds(0), std::min(timeout, left));
    }
    if (!WaitFor(_socket.Fd(), POLLIN, _stop, timeout)) throw TimeoutException(std::strerror(ETIMEDOUT));
    for (;;) {
        ssize_t n = ::recv(_socket.Fd(), buffer.data(), buffer.size(), 0);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) throw TimeoutException(std::strerror(ETIMEDOUT));
        throw SocketException(errno);
    }
}

void SocketStream::Write(std::span<const uint8_t> data) {
    const auto deadline = std::chrono::steady_clock::now() + _writeTimeout;
    size_t sent = 0;
    while (sent < data.size()) {
        // MSG_DONTWAIT keeps a full buffer from blocking here, out of reach of the deadline and
        // the stop signal. MSG_NOSIGNAL turns a closed peer into EPIPE instead of a SIGPIPE that
        // could end the process.
        ssize_t n = ::send(_socket.Fd(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) throw SocketException(errno);
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Part of the data may already be sent when this throws, so the stream can be left in the
        // middle of a message.
        if (left.count() <= 0 || !WaitFor(_socket.Fd(), POLLOUT, _stop, left))
            throw TimeoutException(std::strerror(ETIMEDOUT));
    }
}

std::optional<std::array<uint8_t, 4>> ParseIpv4(std::string_view text) {
    if (text.size() > 15) return std::nullopt;
    // inet_pton needs a terminated string, which a string_view does not promise.
    std::string s(text);
    in_addr a{};
    if (::inet_pton(AF_INET, s.c_str(), &a) != 1) return std::nullopt;
    std::array<uint8_t, 4> bytes;
    std::memcpy(bytes.data(), &a.s_addr, 4);
    return bytes;
}

std::string FormatIpv4(const std::array<uint8_t, 4>& b) {
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

sockaddr_in MakeAddress(const std::array<uint8_t, 4>& bytes, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    std::memcpy(&a.sin_addr.s_addr, bytes.data(), 4);
    return a;
}

std::array<uint8_t, 4> AddressBytes(const sockaddr_in& address) {
    std::array<uint8_t, 4> b;
    std::memcpy(b.data(), &address.sin_addr.s_addr, 4);
    return b;
}

}  // namespace qm
