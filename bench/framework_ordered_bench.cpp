// The ordered containers and Perlin noise beside their standard peers in the
// same run (std::multiset, std::priority_queue, stb_perlin); the ratio
// counters are ours / peer.
#include <benchmark/benchmark.h>

#include <functional>
#include <queue>
#include <random>
#include <set>
#include <vector>

#include "framework/collections/PriorityQueue.h"
#include "framework/collections/SortedList.h"
#include "framework/math/Noise.h"
#include "PeerTiming.h"

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

namespace {

using qm::bench::RandomValues;
using qm::bench::TimeBeside;

// Both times are taken as seconds summed over the whole run, so this must be called after the
// loop, when iterations() is final. With one iteration, 100,000 pairs and 0.05 s, perPair is 1e9 /
// 1e5 = 10,000 and the counter reads 500 ns.
void Report(benchmark::State& state, double ours, double peer, int pairs) {
    const double perPair = 1e9 / (static_cast<double>(state.iterations()) * pairs);
    state.counters["ours_ns_per_pair"] = ours * perPair;
    state.counters["peer_ns_per_pair"] = peer * perPair;
    state.counters["ratio"] = ours / peer;
}

// Fill with n values, then drain: n pushes and n pops of the smallest.
void BM_SortedListVsMultiset(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> values = RandomValues(n, 3);
    double ours = 0.0;
    double peer = 0.0;
    for (auto _ : state) {
        TimeBeside(
            ours, peer,
            [&] {
                // Built and destroyed inside the callable, so each pass starts empty and freeing
                // the nodes or buffer counts towards it, as for the peer below.
                qm::SortedList<int> list;
                for (int v : values) list.Add(v);
                for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(list.Dequeue());
            },
            [&] {
                std::multiset<int> set;
                for (int v : values) set.insert(v);
                for (int i = 0; i < n; ++i) {
                    benchmark::DoNotOptimize(*set.begin());
                    // Erasing by iterator removes exactly one element. Erasing by value would drop
                    // every duplicate at once, and the loop would then reach begin() of an empty
                    // set before its n turns were up.
                    set.erase(set.begin());
                }
            });
    }
    Report(state, ours, peer, n);
}
// The iteration count is pinned to one, so each size reports a single fill and drain and not an
// average.
BENCHMARK(BM_SortedListVsMultiset)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PriorityQueueVsStd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> values = RandomValues(n, 3);
    double ours = 0.0;
    double peer = 0.0;
    for (auto _ : state) {
        TimeBeside(
            ours, peer,
            [&] {
                qm::PriorityQueue<int> queue;
                for (int v : values) queue.Enqueue(v);
                for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(queue.Dequeue());
            },
            [&] {
                // std::priority_queue is a max-heap by default; std::greater turns it round so
                // that top() is the smallest value, the order the sorted containers above drain
                // in.
                std::priority_queue<int, std::vector<int>, std::greater<>> queue;
                for (int v : values) queue.push(v);
                for (int i = 0; i < n; ++i) {
                    // pop() returns nothing, so the value has to be read through top() first.
                    benchmark::DoNotOptimize(queue.top());
                    queue.pop();
                }
            });
    }
    Report(state, ours, peer, n);
}
BENCHMARK(BM_PriorityQueueVsStd)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Scattered points, so that neither side gains from predictable cells.
void BM_Perlin3DVsStbPerlin(benchmark::State& state) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-300.0f, 300.0f);
    // Three consecutive floats make one point, 4096 points in all. The loops below step by 3 and
    // read i + 2, so the size must stay a multiple of 3.
    std::vector<float> points(3 * 4096);
    for (float& p : points) p = coordinate(random);
    double ours = 0.0;
    double peer = 0.0;
    for (auto _ : state) {
        TimeBeside(
            ours, peer,
            [&] {
                float sum = 0.0f;
                for (std::size_t i = 0; i < points.size(); i += 3)
                    sum += qm::Noise::GetPerlin(points[i], points[i + 1], points[i + 2]);
                // Using the sum keeps the compiler from dropping the noise calls, whose results go
                // nowhere else.
                benchmark::DoNotOptimize(sum);
            },
            [&] {
                float sum = 0.0f;
                // The three zeros are stb's wrap arguments and ask for no repeat shorter than its
                // built-in period of 256 cells.
                for (std::size_t i = 0; i < points.size(); i += 3)
                    sum += stb_perlin_noise3(points[i], points[i + 1], points[i + 2], 0, 0, 0);
                benchmark::DoNotOptimize(sum);
            });
    }
    // 4096 is the point count from the size of points above, so the two must change together.
    // After 1000 iterations the factor is about 244, and 0.1 s in total reads as 24.4 ns per
    // sample.
    const double perSample = 1e9 / (static_cast<double>(state.iterations()) * 4096.0);
    state.counters["ours_ns"] = ours * perSample;
    state.counters["stb_ns"] = peer * perSample;
    state.counters["ratio"] = ours / peer;
}
BENCHMARK(BM_Perlin3DVsStbPerlin);

}  // namespace
