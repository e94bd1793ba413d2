// LAN wire on loopback: round-trip latency of a 20 KB frame and the joiner's
// input, and throughput of 20 KB frames sent back to back or paced at 30 Hz.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "mobile/lan/LanWire.h"

namespace {

using namespace std::chrono_literals;
constexpr size_t FRAME_BYTES = 20 * 1024;

// Two connected wires in one process over loopback. The constructor returns only once both ends
// report a connection, so a benchmark can send straight away.
struct Pair {
    std::unique_ptr<qm::LanWire> host, joiner;

    Pair() {
        qm::LanWire::Options o;
        o.port = 0;
        o.listenAddress = "127.0.0.1";
        host = std::make_unique<qm::LanWire>("bench", "000000", o);
        host->Host();
        // Port 0 lets the system choose a free port. The real number is known only after Host(),
        // so it is read back here before the joiner is created with the same options.
        o.port = host->LocalPort();
        joiner = std::make_unique<qm::LanWire>("bench", "000000", o);
        joiner->Join("127.0.0.1");
        // Without this deadline a failed connection would leave the loop below spinning for ever.
        auto end = std::chrono::steady_clock::now() + 5s;
        while (!(host->Connected() && joiner->Connected())) {
            if (std::chrono::steady_clock::now() > end) throw std::runtime_error("loopback pair did not connect");
            std::this_thread::sleep_for(1ms);
        }
    }
};

// Lays out one type byte, the serial behind it, and 0x5A as filler up to 20,480 bytes.
qm::LanPacket Frame(uint32_t serial) {
    qm::LanPacket p(FRAME_BYTES, 0x5A);
    p[0] = qm::LanWire::Frame;
    qm::LanWriter w(p);
    // Cutting the packet back to its type byte lets the serial land directly behind it; the second
    // resize restores the full length.
    p.resize(1);
    w.WriteUInt32(serial);
    p.resize(FRAME_BYTES, 0x5A);
    return p;
}

qm::LanPacket Input() {
    return qm::LanWire::Message(qm::LanWire::Input, [](qm::LanWriter& w) {
        w.WriteFloat(0.5f);
        w.WriteFloat(0);
        w.WriteBool(true);
        w.WriteUInt16(1);
    });
}

// Polls with a yield and not a sleep, so a sleep interval does not blur the latency. There is no
// timeout, so call it only when a packet is on its way.
qm::LanPacket Await(qm::LanWire& wire) {
    qm::LanPacket p;
    while (!wire.TryRead(p)) std::this_thread::yield();
    return p;
}

void BM_LanFrameRoundTrip(benchmark::State& state) {
    Pair pair;
    uint32_t serial = 0;
    for (auto _ : state) {
        pair.host->Send(Frame(++serial));
        benchmark::DoNotOptimize(Await(*pair.joiner));
        pair.joiner->Send(Input());
        benchmark::DoNotOptimize(Await(*pair.host));
    }
}
BENCHMARK(BM_LanFrameRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_LanFrameThroughput(benchmark::State& state) {
    Pair pair;
    uint32_t serial = 0;
    for (auto _ : state) {
        pair.host->Send(Frame(++serial));
        // Waiting for each frame before sending the next keeps one frame in flight at a time.
        benchmark::DoNotOptimize(Await(*pair.joiner));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FRAME_BYTES));
}
BENCHMARK(BM_LanFrameThroughput)->Unit(benchmark::kMicrosecond);

// One-way latency of each frame when frames go out at 30 Hz, as in play.
void BM_LanFrameAt30Hz(benchmark::State& state) {
    Pair pair;
    uint32_t serial = 0;
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::this_thread::sleep_until(next);
        // The schedule advances from the previous due time and not from now, so a late frame does
        // not push back the ones after it.
        next += std::chrono::microseconds(33333);
        auto start = std::chrono::steady_clock::now();
        pair.host->Send(Frame(++serial));
        benchmark::DoNotOptimize(Await(*pair.joiner));
        // Only the span from building the frame to its arrival is reported; the sleep before it
        // stays out.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FRAME_BYTES));
}
// Sixty frames at 33.3 ms take about two seconds of real time.
BENCHMARK(BM_LanFrameAt30Hz)->UseManualTime()->Iterations(60)->Unit(benchmark::kMicrosecond);

}  // namespace
