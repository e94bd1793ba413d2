// Search trees and A* path search, each measured beside a standard peer in
// the same run; the ratio counters are ours / peer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <set>
#include <vector>

#include "framework/collections/AStar.h"
#include "framework/collections/SearchTrees.h"
#include "PeerTiming.h"

namespace {

using qm::bench::RandomValues;
using qm::bench::TimeBeside;

// Insert 10^6 values, then remove them in another order.
void BM_AVLTreeVsMultiset(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> values = RandomValues(n, 1);
    std::vector<int> removals = values;
    // The removals are the inserted values in another order, duplicates included, so each one
    // finds an element and both containers do the same work. Fixed seeds repeat the same sequence
    // in each run.
    std::shuffle(removals.begin(), removals.end(), std::mt19937(2));
    double ours = 0.0;
    double peer = 0.0;
    for (auto _ : state) {
        TimeBeside(
            ours, peer,
            [&] {
                qm::AVLTree<int> tree;
                for (int v : values) tree.Add(v);
                for (int v : removals) benchmark::DoNotOptimize(tree.Remove(v));
            },
            [&] {
                std::multiset<int> set;
                for (int v : values) set.insert(v);
                // Erasing through the iterator removes one element. Erasing by value would remove
                // all equal ones, and a later find for a duplicate would then return end(), which
                // must not be erased.
                for (int v : removals) set.erase(set.find(v));
            });
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["avl_ms"] = ours / runs * 1e3;
    state.counters["multiset_ms"] = peer / runs * 1e3;
    state.counters["ratio"] = ours / peer;
}
BENCHMARK(BM_AVLTreeVsMultiset)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(2);

// A grid node that carries its own links and search score, so the search reaches both without a
// lookup table.
struct Cell : qm::IAStarNode<Cell> {
    int x = 0;
    int y = 0;
    float weight = 1.0f;
    bool blocked = false;
    Cell* neighbours[4] = {};
    int neighbourCount = 0;
    qm::AStarScore<Cell> score;

    // Blocked cells stay linked and are filtered out here, just as the peer skips them in its own
    // loop.
    void GetAStarNeighbours(std::vector<Cell*>& out) override {
        for (int i = 0; i < neighbourCount; ++i)
            if (!neighbours[i]->blocked) out.push_back(neighbours[i]);
    }
    qm::AStarScore<Cell>& GetStoredAStarScore() override { return score; }
    // Steps go in four directions and cost at least 1, so this distance never exceeds the true
    // remaining cost. From (0, 0) to (255, 255) it gives 510.
    float GetAStarHeuristic(Cell* d) override { return static_cast<float>(std::abs(d->x - x) + std::abs(d->y - y)); }
    // The cost is that of the cell entered, so the source's own weight never counts. Dijkstra
    // below adds weights the same way.
    float GetAStarTraversalCost(Cell* n) override { return n->weight; }
};

struct Grid {
    static constexpr int SIZE = 256;
    // Sized once, before the constructor links the cells. The links are raw pointers into this
    // vector, so it must not be resized afterwards, and a copied Grid would still point at the
    // first one's cells.
    std::vector<Cell> cells = std::vector<Cell>(SIZE * SIZE);

    Grid() {
        std::mt19937 random(7);
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                Cell& c = At(x, y);
                c.x = x;
                c.y = y;
                c.weight = static_cast<float>(1 + random() % 4);
                // Weights run from 1 to 4 and about one cell in five is blocked; the fixed seed
                // gives the same grid each time.
                c.blocked = random() % 5 == 0;
                if (x > 0) c.neighbours[c.neighbourCount++] = &At(x - 1, y);
                if (x < SIZE - 1) c.neighbours[c.neighbourCount++] = &At(x + 1, y);
                if (y > 0) c.neighbours[c.neighbourCount++] = &At(x, y - 1);
                if (y < SIZE - 1) c.neighbours[c.neighbourCount++] = &At(x, y + 1);
            }
        }
        // Both ends of the search are opened whatever the random draw gave them.
        At(0, 0).blocked = false;
        At(SIZE - 1, SIZE - 1).blocked = false;
    }
    // Cells lie row by row: At(3, 2) is index 2 * 256 + 3 = 515.
    Cell& At(int x, int y) { return cells[static_cast<std::size_t>(y * SIZE + x)]; }

    // The peer: Dijkstra over the same cells with a binary heap.
    float Dijkstra(Cell* source, Cell* destination) {
        std::vector<float> dist(cells.size(), std::numeric_limits<float>::infinity());
        using Entry = std::pair<float, Cell*>;
        // std::greater puts the smallest distance on top; the default order would give the
        // largest.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        const auto index = [this](const Cell* c) { return static_cast<std::size_t>(c - cells.data()); };
        dist[index(source)] = 0.0f;
        open.push({0.0f, source});
        while (!open.empty()) {
            auto [d, c] = open.top();
            open.pop();
            // Weights are positive, so a cell's distance is final when it is first popped and the
            // search can stop here.
            if (c == destination) return d;
            // The heap can't lower an entry, so a better distance is pushed as a second one. A
            // cell pushed at 9 and then at 7 is expanded at 7, and the entry at 9 is skipped.
            if (d > dist[index(c)]) continue;
            for (int i = 0; i < c->neighbourCount; ++i) {
                Cell* n = c->neighbours[i];
                if (n->blocked) continue;
                const float nd = d + n->weight;
                if (nd < dist[index(n)]) {
                    dist[index(n)] = nd;
                    open.push({nd, n});
                }
            }
        }
        // Reached when the heap runs empty, which means no open route leads to the destination.
        return std::numeric_limits<float>::infinity();
    }
};

void BM_AStar256VsDijkstra(benchmark::State& state) {
    Grid grid;
    Cell* source = &grid.At(0, 0);
    Cell* destination = &grid.At(Grid::SIZE - 1, Grid::SIZE - 1);
    double ours = 0.0;
    double peer = 0.0;
    std::size_t length = 0;
    for (auto _ : state) {
        // The path's length is kept from the last iteration for the path_cells counter. The peer
        // returns only a cost and builds no path.
        TimeBeside(
            ours, peer, [&] { length = qm::AStar<Cell>::FindPath(source, destination).size(); },
            [&] { benchmark::DoNotOptimize(grid.Dijkstra(source, destination)); });
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["astar_ms"] = ours / runs * 1e3;
    state.counters["dijkstra_ms"] = peer / runs * 1e3;
    state.counters["ratio"] = ours / peer;
    state.counters["path_cells"] = static_cast<double>(length);
}
BENCHMARK(BM_AStar256VsDijkstra)->Unit(benchmark::kMillisecond);

}  // namespace
