#pragma once
// A* shortest-path search over any graph whose nodes describe themselves:
// each lists its neighbours, prices a step to a neighbour, estimates the rest
// of the way to a destination and carries a score record for the search. A
// counter of searches (the stamp) tells this search's records from those
// left by earlier ones, so no node table is needed.
//
// There is no closed set: a node whose score improves is queued again and a
// stale entry is expanded again with the node's current score. Only a strict
// improvement replaces a score, so of two equal routes the first one found
// stays. The search fails (an empty path) instead of running away on a bad
// graph: a negative step cost, a parent chain that does not lead back to the
// source, or more expansions than the square of the nodes met (a consistent
// heuristic needs at most one per edge). The stamp skips 0, the value a new
// record holds. Searches are not thread-safe: the stamp and records are shared.
#include <cstdint>
#include <limits>
#include <vector>

#include "framework/collections/Comparer.h"
#include "framework/collections/PriorityQueue.h"

namespace qm {

template <class T>
struct AStarScore {
    float FScore = 0.0f;
    float GScore = 0.0f;
    T* Previous = nullptr;
    int LastSearchIndex = 0;
};

template <class T>
class IAStarNode {
public:
    virtual ~IAStarNode() = default;
    // Appends this node's neighbours to the (empty) list given.
    virtual void GetAStarNeighbours(std::vector<T*>& neighbours) = 0;
    // The same record every time.
    virtual AStarScore<T>& GetStoredAStarScore() = 0;
    virtual float GetAStarHeuristic(T* destination) = 0;
    virtual float GetAStarTraversalCost(T* neighbour) = 0;
};

template <class T>
class AStar {
public:
    AStar() = delete;

    // Source to destination, both included; empty when there is no path or
    // either argument is null.
    static std::vector<T*> FindPath(T* source, T* destination) {
        if (source == nullptr || destination == nullptr) return {};
        const int stamp = AdvanceStamp();

        AStarScore<T>& sourceScore = Score(source);
        sourceScore.Previous = nullptr;
        sourceScore.FScore = source->GetAStarHeuristic(destination);
        sourceScore.GScore = 0.0f;
        sourceScore.LastSearchIndex = stamp;

        PriorityQueue<T*> open{Comparison<T*>(&CompareNodes)};
        open.Enqueue(source);
        std::int64_t nodesMet = 1;
        std::int64_t expansions = 0;
        std::vector<T*> neighbours;
        while (open.Count() > 0) {
            T* current = open.Dequeue();
            if (current == destination) return BuildPath(source, destination, nodesMet);
            if (++expansions > nodesMet * nodesMet) return {};

            neighbours.clear();
            current->GetAStarNeighbours(neighbours);
            const float currentG = Score(current).GScore;
            for (T* neighbour : neighbours) {
                if (neighbour == nullptr) continue;
                AStarScore<T>& score = Score(neighbour);
                if (score.LastSearchIndex != stamp) {
                    score.Previous = nullptr;
                    score.FScore = INFINITY_SCORE;
                    score.GScore = INFINITY_SCORE;
                    score.LastSearchIndex = stamp;
                    ++nodesMet;
                }
                const float cost = current->GetAStarTraversalCost(neighbour);
                if (cost < 0.0f) return {};
                const float tentative = currentG + cost;
                if (tentative < score.GScore) {
                    score.Previous = current;
                    score.GScore = tentative;
                    score.FScore = tentative + neighbour->GetAStarHeuristic(destination);
                    open.Enqueue(neighbour);
                }
            }
        }
        return {};
    }

    static bool PathExists(T* source, T* destination) {
        if (source == nullptr || destination == nullptr) return false;
        return !FindPath(source, destination).empty();
    }

    // The stamp of the latest search; setting it lets tests reach the wrap.
    static int SearchIndex() { return _searchIndex; }
    static void SetSearchIndex(int value) { _searchIndex = value; }

private:
    static constexpr float INFINITY_SCORE = std::numeric_limits<float>::infinity();

    static AStarScore<T>& Score(T* node) { return static_cast<IAStarNode<T>*>(node)->GetStoredAStarScore(); }

    // By FScore; NaN sorts below every number.
    static int CompareNodes(T* const& a, T* const& b) { return FloatCompare(Score(a).FScore, Score(b).FScore); }

    // One more than the last stamp, wrapping from the largest int to the
    // smallest, and never 0.
    static int AdvanceStamp() {
        std::uint32_t next = static_cast<std::uint32_t>(_searchIndex) + 1u;
        if (next == 0u) next = 1u;
        _searchIndex = static_cast<int>(next);
        return _searchIndex;
    }

    // Follows Previous links back to the source; a chain longer than the nodes
    // met, or one that breaks off, is a failure.
    static std::vector<T*> BuildPath(T* source, T* destination, std::int64_t nodesMet) {
        std::vector<T*> reversed;
        for (T* node = destination; node != source; node = Score(node).Previous) {
            if (node == nullptr || static_cast<std::int64_t>(reversed.size()) >= nodesMet) return {};
            reversed.push_back(node);
        }
        std::vector<T*> path{source};
        path.insert(path.end(), reversed.rbegin(), reversed.rend());
        return path;
    }

    static inline int _searchIndex = 1;
};

}  // namespace qm
