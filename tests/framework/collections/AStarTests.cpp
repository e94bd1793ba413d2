/*
 * Checks the A* search on small hand-made graphs for paths, failures and odd input, then on random
 * grids against a plain Dijkstra. The search works through callbacks on the nodes: it asks them
 * for neighbours, step costs and estimates, and keeps its scores in a record inside each node.
 * Those records outlive a search, so a stamp tells current scores from old ones. The stamp is
 * shared by searches over the same node type, which is why tests compare it with an earlier
 * reading or set it themselves.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <queue>
#include <random>
#include <vector>

#include "framework/collections/AStar.h"

namespace qm {
namespace {

// A node of a hand-made graph: each edge carries its cost.
struct Node : IAStarNode<Node> {
    explicit Node(int id) : id(id) {}
    struct Edge {
        Node* to;
        float cost;
    };
    int id;
    std::vector<Edge> edges;
    float heuristic = 0.0f;
    AStarScore<Node> score;
    // Runs in the middle of a search, whenever an estimate is asked for, so a test can tamper with
    // score records while they are in use.
    std::function<void(Node*)> onHeuristic;
    // Log shared by the nodes of a graph: ids are appended in the order of expansion. Null turns
    // logging off.
    std::vector<int>* expansions = nullptr;

    void GetAStarNeighbours(std::vector<Node*>& out) override {
        if (expansions) expansions->push_back(id);
        for (const Edge& e : edges) out.push_back(e.to);
    }
    AStarScore<Node>& GetStoredAStarScore() override { return score; }
    float GetAStarHeuristic(Node*) override {
        if (onHeuristic) onHeuristic(this);
        return heuristic;
    }
    float GetAStarTraversalCost(Node* neighbour) override {
        for (const Edge& e : edges)
            if (e.to == neighbour) return e.cost;
        // Without a matching edge the step costs infinity, so a wrong pair of nodes can't look
        // cheap.
        return std::numeric_limits<float>::infinity();
    }
};

// Edges hold raw pointers to nodes, so each node has its own allocation and keeps its address
// while the vector grows. The graph must outlive the paths found in it.
struct Graph {
    std::vector<std::unique_ptr<Node>> nodes;
    explicit Graph(int count) {
        for (int i = 0; i < count; ++i) nodes.push_back(std::make_unique<Node>(i));
    }
    Node* operator[](int i) { return nodes[i].get(); }
    // Adds one direction only; a two-way link takes two calls.
    void Edge(int from, int to, float cost) { nodes[from]->edges.push_back({nodes[to].get(), cost}); }
};

std::vector<int> Ids(const std::vector<Node*>& path) {
    std::vector<int> ids;
    for (const Node* n : path) ids.push_back(n->id);
    return ids;
}

TEST(AStarTest, SmallGraphs) {
    Graph g(5);
    EXPECT_EQ(Ids(AStar<Node>::FindPath(g[0], g[0])), (std::vector<int>{0}));
    EXPECT_TRUE(AStar<Node>::FindPath(g[0], g[1]).empty());
    EXPECT_FALSE(AStar<Node>::PathExists(g[0], g[1]));

    // A null end is turned down before a new stamp is drawn, so the index must read the same after
    // all three calls.
    const int stamp = AStar<Node>::SearchIndex();
    EXPECT_TRUE(AStar<Node>::FindPath(nullptr, g[1]).empty());
    EXPECT_TRUE(AStar<Node>::FindPath(g[0], nullptr).empty());
    EXPECT_FALSE(AStar<Node>::PathExists(nullptr, g[1]));
    EXPECT_EQ(AStar<Node>::SearchIndex(), stamp);

    // Equal routes: the one recorded first stays.
    g.Edge(0, 1, 1);
    g.Edge(1, 3, 2);
    g.Edge(0, 2, 2);
    g.Edge(2, 3, 1);
    // Both routes cost 3 (1 + 2 and 2 + 1). Node 1 scores 1 and is expanded before node 2, so node
    // 3 already has its parent when node 2 offers the same total.
    EXPECT_EQ(Ids(AStar<Node>::FindPath(g[0], g[3])), (std::vector<int>{0, 1, 3}));
    EXPECT_TRUE(AStar<Node>::PathExists(g[0], g[3]));
}

TEST(AStarTest, LaterCheaperLinksWinAndOldRecordsAreIgnored) {
    Graph g(4);
    g.Edge(0, 1, 10);
    g.Edge(0, 2, 1);
    g.Edge(2, 1, 1);
    g.Edge(1, 3, 1);
    std::vector<int> expanded;
    for (auto& n : g.nodes) n->expansions = &expanded;
    // Node 1 is first reached at cost 10. Node 2, at cost 1, then offers it 1 + 1 = 2, which
    // replaces both score and parent, and node 3 ends at 3.
    EXPECT_EQ(Ids(AStar<Node>::FindPath(g[0], g[3])), (std::vector<int>{0, 2, 1, 3}));
    EXPECT_FLOAT_EQ(g[3]->score.GScore, 3.0f);
    // Node 1 was queued twice; its stale entry is expanded again.
    EXPECT_EQ(expanded, (std::vector<int>{0, 2, 1, 1}));

    // A second search starts afresh although every record holds scores.
    EXPECT_EQ(Ids(AStar<Node>::FindPath(g[2], g[3])), (std::vector<int>{2, 1, 3}));
    // Nothing leads from node 2 back to node 0, so the second search never touches that record and
    // it keeps the stamp of the first.
    EXPECT_EQ(g[0]->score.LastSearchIndex, AStar<Node>::SearchIndex() - 1);
}

TEST(AStarTest, NaNCostsNeverImproveAndNaNEstimatesComeOutFirst) {
    Graph g(4);
    g.Edge(0, 1, std::nanf(""));
    g.Edge(1, 2, 1);
    // 0 + NaN is NaN, and a less-than test with NaN is false, so node 1 gets no score and node 2
    // stays out of reach.
    EXPECT_TRUE(AStar<Node>::FindPath(g[0], g[2]).empty());

    Graph h(4);
    h.Edge(0, 1, 1);
    h.Edge(0, 2, 5);
    h.Edge(1, 3, 100);
    h.Edge(2, 3, 100);
    h[2]->heuristic = std::nanf("");
    std::vector<int> expanded;
    for (auto& n : h.nodes) n->expansions = &expanded;
    EXPECT_EQ(Ids(AStar<Node>::FindPath(h[0], h[3])), (std::vector<int>{0, 1, 3}));
    // Node 2 comes out ahead of node 1 despite its cost of 5, and gives node 3 a score of 105.
    // Node 1 then lowers that to 101, so the odd order doesn't spoil the path.
    EXPECT_EQ(expanded, (std::vector<int>{0, 2, 1}));
}

TEST(AStarTest, BadGraphsEndInFailure) {
    // A negative cycle would improve scores for ever.
    Graph cycle(3);
    // One lap 0, 1, 0 adds 1 - 2 = -1, while node 2 can be had only at infinite cost. The search
    // has to give up with an empty path instead of circling.
    cycle.Edge(0, 1, 1);
    cycle.Edge(1, 0, -2);
    cycle.Edge(0, 2, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(AStar<Node>::FindPath(cycle[0], cycle[2]).empty());

    // A callback that bends a parent link into a loop.
    Graph bent(3);
    bent.Edge(0, 1, 1);
    bent.Edge(1, 2, 1);
    // Node 2's parent is node 1, so pointing node 1 back at node 2 makes the walk from the
    // destination go 2, 1, 2 and never meet the start.
    bent[2]->onHeuristic = [&](Node* self) { bent[1]->score.Previous = self; };
    EXPECT_TRUE(AStar<Node>::FindPath(bent[0], bent[2]).empty());

    // ... or breaks it off.
    Graph broken(3);
    broken.Edge(0, 1, 1);
    broken.Edge(1, 2, 1);
    // Here the walk back ends at node 1, short of the start; a partial path must not be returned.
    broken[2]->onHeuristic = [&](Node*) { broken[1]->score.Previous = nullptr; };
    EXPECT_TRUE(AStar<Node>::FindPath(broken[0], broken[2]).empty());
}

TEST(AStarTest, TheStampWrapsAndSkipsTheValueOfNewRecords) {
    // The stamp outlives this test, so it is put back at the end for whatever runs next.
    const int saved = AStar<Node>::SearchIndex();
    Graph g(3);
    g.Edge(0, 1, 1);
    g.Edge(1, 2, 1);
    AStar<Node>::SetSearchIndex(INT_MAX);
    EXPECT_EQ(Ids(AStar<Node>::FindPath(g[0], g[2])), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(AStar<Node>::SearchIndex(), INT_MIN);

    // New records hold 0: a search stamped 0 would take them as its own.
    Graph fresh(3);
    fresh.Edge(0, 1, 1);
    fresh.Edge(1, 2, 1);
    AStar<Node>::SetSearchIndex(-1);
    EXPECT_EQ(Ids(AStar<Node>::FindPath(fresh[0], fresh[2])), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(AStar<Node>::SearchIndex(), 1);
    AStar<Node>::SetSearchIndex(saved);
}

// A 4-connected grid; entering a cell costs that cell's weight.
struct Cell : IAStarNode<Cell> {
    int x = 0;
    int y = 0;
    float weight = 1.0f;
    bool blocked = false;
    std::vector<Cell*> neighbours;
    AStarScore<Cell> score;

    void GetAStarNeighbours(std::vector<Cell*>& out) override {
        // Blocked cells stay in the list and are filtered at the time of asking, so a cell can be
        // unblocked after the grid is built.
        for (Cell* c : neighbours)
            if (!c->blocked) out.push_back(c);
    }
    AStarScore<Cell>& GetStoredAStarScore() override { return score; }
    // Manhattan distance. A step costs at least 1, the lowest weight, so this never overestimates
    // and the path found must be a cheapest one.
    float GetAStarHeuristic(Cell* d) override { return static_cast<float>(std::abs(d->x - x) + std::abs(d->y - y)); }
    float GetAStarTraversalCost(Cell* n) override { return n->weight; }
};

// Cells point at each other inside the vector, so it gets its full size up front and must not be
// resized or copied afterwards.
struct Grid {
    int width;
    std::vector<Cell> cells;
    Grid(int w, int h, std::mt19937& random) : width(w), cells(static_cast<std::size_t>(w * h)) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Cell& c = at(x, y);
                c.x = x;
                c.y = y;
                // Weights run from 1 to 9 and about one cell in four is blocked. The order of the
                // two draws is part of what the fixed seed reproduces.
                c.weight = static_cast<float>(1 + random() % 9);
                c.blocked = random() % 4 == 0;
                if (x > 0) c.neighbours.push_back(&at(x - 1, y));
                if (x < w - 1) c.neighbours.push_back(&at(x + 1, y));
                if (y > 0) c.neighbours.push_back(&at(x, y - 1));
                if (y < h - 1) c.neighbours.push_back(&at(x, y + 1));
            }
        }
    }
    Cell& at(int x, int y) { return cells[static_cast<std::size_t>(y * width + x)]; }
    int index(const Cell* c) const { return c->y * width + c->x; }

    // Reference answer: the least sum of weights of the cells entered, leaving out the source's
    // own, or infinity if there is no way through. It doesn't touch the A* records.
    float Dijkstra(Cell* source, Cell* destination) {
        std::vector<float> dist(cells.size(), std::numeric_limits<float>::infinity());
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        dist[index(source)] = 0;
        open.push({0.0f, index(source)});
        while (!open.empty()) {
            auto [d, i] = open.top();
            open.pop();
            // An improved cell is pushed again instead of being updated in the queue, so entries
            // with an outdated, larger distance are dropped here.
            if (d > dist[i]) continue;
            for (Cell* n : cells[i].neighbours) {
                if (n->blocked) continue;
                const float nd = d + n->weight;
                if (nd < dist[index(n)]) {
                    dist[index(n)] = nd;
                    open.push({nd, index(n)});
                }
            }
        }
        return dist[index(destination)];
    }
};

TEST(AStarTest, MatchesDijkstraOnRandomGridsWithObstacles) {
    std::mt19937 random(77);
    int found = 0;
    for (int round = 0; round < 40; ++round) {
        Grid grid(30, 30, random);
        Cell* source = &grid.at(static_cast<int>(random() % 30), static_cast<int>(random() % 30));
        Cell* destination = &grid.at(static_cast<int>(random() % 30), static_cast<int>(random() % 30));
        // Either end may have been drawn as blocked. Both are opened before the two searches so
        // that they see the same grid.
        source->blocked = false;
        destination->blocked = false;
        const float expected = grid.Dijkstra(source, destination);
        const std::vector<Cell*> path = AStar<Cell>::FindPath(source, destination);
        if (std::isinf(expected)) {
            EXPECT_TRUE(path.empty()) << "round " << round;
            continue;
        }
        ++found;
        ASSERT_FALSE(path.empty()) << "round " << round;
        EXPECT_EQ(path.front(), source);
        EXPECT_EQ(path.back(), destination);
        float cost = 0.0f;
        for (std::size_t i = 1; i < path.size(); ++i) {
            EXPECT_EQ(std::abs(path[i]->x - path[i - 1]->x) + std::abs(path[i]->y - path[i - 1]->y), 1);
            EXPECT_FALSE(path[i]->blocked);
            cost += path[i]->weight;
        }
        // Costs are compared, not cells, since several routes may tie. Exact equality holds
        // because the sums are small whole numbers, at most 900 * 9 = 8100, which float represents
        // exactly.
        EXPECT_EQ(cost, expected) << "round " << round;
    }
    // Keeps the test from passing on unreachable pairs alone.
    EXPECT_GT(found, 20);
}

}  // namespace
}  // namespace qm
