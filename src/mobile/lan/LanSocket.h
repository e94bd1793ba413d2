#pragma once
// POSIX socket plumbing shared by the wire and discovery: an owned
// descriptor, a stop signal every blocking wait also watches, and a stream
// over a connected TCP socket with receive time-outs, deadlines and a
// time limit on each write.
#include <netinet/in.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mobile/lan/LanStream.h"

namespace qm {

// An owned file descriptor; closed on destruction.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : _fd(fd) {}
    Socket(Socket&& other) noexcept : _fd(other._fd.exchange(-1)) {}
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() { Close(); }

    // Throws SocketException when the descriptor cannot be made.
    static Socket Create(int type);

    int Fd() const { return _fd.load(); }
    bool Valid() const { return _fd.load() >= 0; }
    // Wakes every thread blocked on the socket; the descriptor stays open.
    void Shutdown() const;
    void Close();

    void SetNoDelay(bool on) const;
    void SetBroadcast(bool on) const;
    void SetReuseAddress(bool on) const;
    void Bind(const sockaddr_in& address) const;
    uint16_t LocalPort() const;

private:
    std::atomic<int> _fd{-1};
};

// Once signalled, stays readable for every poll that watches it.
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void Signal();
    int Fd() const { return _read; }

private:
    int _read = -1;
    int _write = -1;
};

// Waits until fd has the events or the stop signal fires. Returns false on
// time-out; throws SocketException(ECANCELED) once stopped.
bool WaitFor(int fd, short events, const StopSignal& stop, std::chrono::milliseconds timeout);

class SocketStream : public LanStream {
public:
    SocketStream(const Socket& socket, const StopSignal& stop) : _socket(socket), _stop(stop) {}

    // Longest wait for the next byte; a longer silence fails with a time-out.
    void SetReceiveTimeout(std::chrono::milliseconds timeout) { _receiveTimeout = timeout; }
    // Every read must finish before this point (none: no deadline).
    void SetDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) { _deadline = deadline; }
    // Longest time one Write may take as a whole; a partner that reads too
    // slowly fails it with a time-out however much each send moves.
    void SetWriteTimeout(std::chrono::milliseconds timeout) { _writeTimeout = timeout; }

    size_t Read(std::span<uint8_t> buffer) override;
    void Write(std::span<const uint8_t> data) override;

private:
    const Socket& _socket;
    const StopSignal& _stop;
    std::chrono::milliseconds _receiveTimeout{15000};
    std::chrono::milliseconds _writeTimeout{5000};
    std::optional<std::chrono::steady_clock::time_point> _deadline;
};

// Dotted IPv4 text to bytes (network order), or none.
std::optional<std::array<uint8_t, 4>> ParseIpv4(std::string_view text);
std::string FormatIpv4(const std::array<uint8_t, 4>& bytes);
sockaddr_in MakeAddress(const std::array<uint8_t, 4>& bytes, uint16_t port);
std::array<uint8_t, 4> AddressBytes(const sockaddr_in& address);

}  // namespace qm
