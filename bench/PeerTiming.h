#pragma once
// Timing a container or search of ours beside a standard peer in the same run.
#include <chrono>
#include <random>
#include <vector>

namespace qm::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Runs f through a call the compiler keeps, so that an instruction counter
// (valgrind --tool=callgrind) tells ours from the peer's by these names.
template <class F>
[[gnu::noinline]] void Ours(F&& f) {
    f();
}
template <class F>
[[gnu::noinline]] void Peer(F&& f) {
    f();
}

// Runs ours, then the peer, adding the seconds each took to its total.
template <class Ours, class Peer>
void TimeBeside(double& ours, double& peer, Ours&& runOurs, Peer&& runPeer) {
    Clock::time_point start = Clock::now();
    runOurs();
    ours += Seconds(start);
    start = Clock::now();
    runPeer();
    peer += Seconds(start);
}

// count values below 1,000,000 from a fixed seed.
inline std::vector<int> RandomValues(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<int> values(static_cast<std::size_t>(count));
    for (int& v : values) v = static_cast<int>(random() % 1'000'000);
    return values;
}

}  // namespace qm::bench
