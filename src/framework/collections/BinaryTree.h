#pragma once
// A binary tree of values that fills itself level by level, left to right,
// with breadth-first, pre-order and in-order listings and searches, and the
// base of the ordered search trees. Count, depth, searches and removals walk
// the tree each time. Every walk, and the destruction of a tree however deep,
// is iterative.
//
// Values are compared with the element's own equality (ElementEquals); nodes
// by identity. The tree owns its nodes; a node taken out is destroyed, so a
// pointer to it must not be used afterwards. Removing a node with children
// moves a descendant's value into it and destroys the descendant instead.
//
// Each node also caches the height of its subtree for the balanced trees
// (heights are what CalculateDepth gives). Operations that do not keep the
// cache mark it stale, and so does any change of links through a node's own
// setters; a stale cache is rebuilt before its next use.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/collections/ElementText.h"
#include "framework/collections/Enumerator.h"
#include "framework/collections/OrderedStorage.h"
#include "framework/math/Presence.h"

namespace qm {

template <class T>
class BinaryTree;
template <class T>
class BinarySearchTree;
template <class T>
class AVLTree;

namespace detail {
// Counts link changes made through node setters, which the trees cannot see.
inline std::atomic<std::uint64_t> g_treeLinkEdits{0};
}  // namespace detail

template <class T>
class BinaryTreeNode {
public:
    explicit BinaryTreeNode(T value) : _value(std::move(value)) {}
    BinaryTreeNode(const BinaryTreeNode&) = delete;
    BinaryTreeNode& operator=(const BinaryTreeNode&) = delete;
    // Detaches the subtrees first so that no destructor recurses.
    virtual ~BinaryTreeNode() {
        if (!_left && !_right) return;
        std::vector<std::unique_ptr<BinaryTreeNode>> pending;
        if (_left) pending.push_back(std::move(_left));
        if (_right) pending.push_back(std::move(_right));
        while (!pending.empty()) {
            std::unique_ptr<BinaryTreeNode> node = std::move(pending.back());
            pending.pop_back();
            if (node->_left) pending.push_back(std::move(node->_left));
            if (node->_right) pending.push_back(std::move(node->_right));
        }
    }

    const T& Value() const { return _value; }
    T& Value() { return _value; }
    void SetValue(T value) { _value = std::move(value); }

    BinaryTreeNode* LeftChild() const { return _left.get(); }
    BinaryTreeNode* RightChild() const { return _right.get(); }
    // Replaces the link; the subtree it held is destroyed.
    void SetLeftChild(std::unique_ptr<BinaryTreeNode> node) {
        _left = std::move(node);
        detail::g_treeLinkEdits.fetch_add(1, std::memory_order_relaxed);
    }
    void SetRightChild(std::unique_ptr<BinaryTreeNode> node) {
        _right = std::move(node);
        detail::g_treeLinkEdits.fetch_add(1, std::memory_order_relaxed);
    }
    bool HasLeftChild() const { return _left != nullptr; }
    bool HasRightChild() const { return _right != nullptr; }
    bool IsLeaf() const { return !_left && !_right; }

    // "Node: v", then " - L: l" and " - R: r" for the children present.
    virtual std::string ToString() const {
        std::string text = "Node: " + ElementText(_value);
        if (_left) text += " - L: " + ElementText(_left->_value);
        if (_right) text += " - R: " + ElementText(_right->_value);
        return text;
    }

    // The number of descendants, the node itself not counted.
    int CountNodesBelow() const {
        int count = 0;
        std::deque<const BinaryTreeNode*> queue{this};
        while (!queue.empty()) {
            const BinaryTreeNode* node = queue.front();
            queue.pop_front();
            if (node->_left) {
                ++count;
                queue.push_back(node->_left.get());
            }
            if (node->_right) {
                ++count;
                queue.push_back(node->_right.get());
            }
        }
        return count;
    }

private:
    friend class BinaryTree<T>;
    friend class BinarySearchTree<T>;
    friend class AVLTree<T>;

    T _value;
    std::unique_ptr<BinaryTreeNode> _left;
    std::unique_ptr<BinaryTreeNode> _right;
    int _height = 1;
};

template <class T>
class BinaryTree {
public:
    using Node = BinaryTreeNode<T>;

    // In-order walk; the first step looks at the root the tree has then.
    // Reset is not supported; the walk does not watch the tree for changes.
    class NodeEnumerator {
    public:
        explicit NodeEnumerator(const BinaryTree* tree) : _tree(tree) {}
        bool MoveNext() {
            if (!_started) {
                _started = true;
                _walk = _tree->_root.get();
            }
            while (_walk) {
                _stack.push_back(_walk);
                _walk = _walk->_left.get();
            }
            if (_stack.empty()) {
                _current = nullptr;
                return false;
            }
            _current = _stack.back();
            _stack.pop_back();
            _walk = _current->_right.get();
            return true;
        }
        Node* Current() const { return _current; }
        [[noreturn]] void Reset() { throw NotSupportedException(); }
        void Dispose() {}

    private:
        const BinaryTree* _tree;
        std::vector<Node*> _stack;
        Node* _walk = nullptr;
        Node* _current = nullptr;
        bool _started = false;
    };

    class Enumerator {
    public:
        explicit Enumerator(const BinaryTree* tree) : _nodes(tree) {}
        bool MoveNext() { return _nodes.MoveNext(); }
        const T& Current() const { return _nodes.Current()->_value; }
        [[noreturn]] void Reset() { throw NotSupportedException(); }
        void Dispose() {}

    private:
        NodeEnumerator _nodes;
    };

    BinaryTree() = default;
    explicit BinaryTree(T value) : _root(std::make_unique<Node>(std::move(value))) {}
    explicit BinaryTree(std::unique_ptr<Node> node) : _root(std::move(node)) { _heightsValid = false; }
    BinaryTree(const BinaryTree&) = delete;
    BinaryTree& operator=(const BinaryTree&) = delete;
    BinaryTree(BinaryTree&&) noexcept = default;
    BinaryTree& operator=(BinaryTree&&) noexcept = default;
    virtual ~BinaryTree() = default;

    Node* Root() const { return _root.get(); }
    // Installs the node and everything below it as the whole tree.
    void SetRoot(std::unique_ptr<Node> node) {
        _root = std::move(node);
        _heightsValid = false;
    }

    int Count() const { return _root ? _root->CountNodesBelow() + 1 : 0; }
    int Depth() const { return CalculateDepth(_root.get()); }
    bool IsReadOnly() const { return false; }

    // "Tree: (count)", then a line per node in breadth-first order.
    virtual std::string ToString() const {
        std::string text = "Tree: (" + std::to_string(Count()) + ")";
        for (const Node* node : GetNodesBreadthFirst()) text += "\n" + node->ToString();
        return text;
    }

    // Under the first node in breadth-first order with a free link, left first.
    virtual void Add(T item) {
        auto node = std::make_unique<Node>(std::move(item));
        _heightsValid = false;
        if (!_root) {
            _root = std::move(node);
            return;
        }
        std::deque<Node*> queue{_root.get()};
        while (!queue.empty()) {
            Node* current = queue.front();
            queue.pop_front();
            if (!current->_left) {
                current->_left = std::move(node);
                return;
            }
            if (!current->_right) {
                current->_right = std::move(node);
                return;
            }
            queue.push_back(current->_left.get());
            queue.push_back(current->_right.get());
        }
    }

    virtual bool Contains(const T& item) const { return FindBreathFirst(item) != nullptr; }

    // Removes the first node holding the item, the root first, then children
    // in breadth-first order.
    virtual bool Remove(const T& item) {
        if (!_root) return false;
        if (ElementEquals(_root->_value, item)) {
            RemoveNode(_root.get(), nullptr);
            return true;
        }
        std::deque<Node*> queue{_root.get()};
        while (!queue.empty()) {
            Node* current = queue.front();
            queue.pop_front();
            if (current->_left && ElementEquals(current->_left->_value, item)) {
                RemoveNode(current->_left.get(), current);
                return true;
            }
            if (current->_right && ElementEquals(current->_right->_value, item)) {
                RemoveNode(current->_right.get(), current);
                return true;
            }
            if (current->_left) queue.push_back(current->_left.get());
            if (current->_right) queue.push_back(current->_right.get());
        }
        return false;
    }

    // That very node; false when it is not in the tree.
    virtual bool RemoveNode(Node* node) {
        if (node == nullptr) throw ArgumentNullException("node");
        if (!_root) return false;
        if (node == _root.get()) {
            RemoveNode(node, nullptr);
            return true;
        }
        std::deque<Node*> queue{_root.get()};
        while (!queue.empty()) {
            Node* current = queue.front();
            queue.pop_front();
            if (current->_left.get() == node || current->_right.get() == node) {
                RemoveNode(node, current);
                return true;
            }
            if (current->_left) queue.push_back(current->_left.get());
            if (current->_right) queue.push_back(current->_right.get());
        }
        return false;
    }

    template <class Range>
    void AddRange(const Range& values) {
        for (const auto& value : values) Add(value);
    }

    void Clear() {
        _root.reset();
        _heightsValid = true;
    }

    bool RemoveAll(const T& item) {
        if (!_root) return false;
        bool removed = false;
        while (Remove(item)) removed = true;
        return removed;
    }

    // Breadth-first order.
    void CopyTo(std::span<T> array, int arrayIndex) const {
        detail::CopyElements(GetValuesBreadthFirst(), array, arrayIndex, "arrayIndex");
    }

    std::vector<Node*> GetNodesBreadthFirst() const {
        std::vector<Node*> nodes;
        if (!_root) return nodes;
        std::deque<Node*> queue{_root.get()};
        while (!queue.empty()) {
            Node* node = queue.front();
            queue.pop_front();
            nodes.push_back(node);
            if (node->_left) queue.push_back(node->_left.get());
            if (node->_right) queue.push_back(node->_right.get());
        }
        return nodes;
    }
    // Pre-order: node, left subtree, right subtree.
    std::vector<Node*> GetNodesDepthFirst() const {
        std::vector<Node*> nodes;
        if (!_root) return nodes;
        std::vector<Node*> stack{_root.get()};
        while (!stack.empty()) {
            Node* node = stack.back();
            stack.pop_back();
            nodes.push_back(node);
            if (node->_right) stack.push_back(node->_right.get());
            if (node->_left) stack.push_back(node->_left.get());
        }
        return nodes;
    }
    std::vector<Node*> GetNodesInOrder() const {
        std::vector<Node*> nodes;
        NodeEnumerator walk(this);
        while (walk.MoveNext()) nodes.push_back(walk.Current());
        return nodes;
    }
    std::vector<Node*> GetLeafNodes() const {
        std::vector<Node*> leaves;
        for (Node* node : GetNodesBreadthFirst())
            if (node->IsLeaf()) leaves.push_back(node);
        return leaves;
    }
    std::vector<T> GetLeafValues() const { return ValuesOf(GetLeafNodes()); }
    std::vector<T> GetValuesBreadthFirst() const { return ValuesOf(GetNodesBreadthFirst()); }
    std::vector<T> GetValuesDepthFirst() const { return ValuesOf(GetNodesDepthFirst()); }
    std::vector<T> GetValuesInOrder() const { return ValuesOf(GetNodesInOrder()); }

    Node* FindBreathFirst(const T& item) const { return FirstMatch(GetNodesBreadthFirst(), item); }
    Node* FindDepthFirst(const T& item) const { return FirstMatch(GetNodesDepthFirst(), item); }
    Node* FindInOrder(const T& item) const { return FirstMatch(GetNodesInOrder(), item); }
    std::vector<Node*> FindAllBreathFirst(const T& item) const { return AllMatches(GetNodesBreadthFirst(), item); }
    std::vector<Node*> FindAllDepthFirst(const T& item) const { return AllMatches(GetNodesDepthFirst(), item); }
    std::vector<Node*> FindAllInOrder(const T& item) const { return AllMatches(GetNodesInOrder(), item); }

    int CountItems(const T& item) const { return static_cast<int>(FindAllBreathFirst(item).size()); }

    bool ContainsNode(const Node* node) const {
        if (node == nullptr) throw ArgumentNullException("node");
        for (const Node* candidate : GetNodesBreadthFirst())
            if (candidate == node) return true;
        return false;
    }

    NodeEnumerator GetNodeEnumerator() const { return NodeEnumerator(this); }
    Enumerator GetEnumerator() const { return Enumerator(this); }
    // In order.
    EnumeratorIterator<Enumerator> begin() const { return EnumeratorIterator<Enumerator>(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

protected:
    // Removes a node whose parent is known (null for the root). A node with
    // one child takes over the child's value and links; a node with two takes
    // the value of its in-order predecessor, which is unlinked instead.
    virtual void RemoveNode(Node* node, Node* parent) {
        _heightsValid = false;
        if (node->IsLeaf()) {
            if (parent == nullptr)
                _root.reset();
            else if (parent->_left.get() == node)
                parent->_left.reset();
            else
                parent->_right.reset();
            return;
        }
        if (!node->_left || !node->_right) {
            std::unique_ptr<Node> child = std::move(node->_left ? node->_left : node->_right);
            SwapValues(node, child.get());
            node->_left = std::move(child->_left);
            node->_right = std::move(child->_right);
            return;
        }
        Node* predecessorParent = node;
        Node* predecessor = node->_left.get();
        while (predecessor->_right) {
            predecessorParent = predecessor;
            predecessor = predecessor->_right.get();
        }
        SwapValues(node, predecessor);
        if (predecessorParent == node) {
            std::unique_ptr<Node> taken = std::move(node->_left);
            node->_left = std::move(taken->_left);
        } else {
            std::unique_ptr<Node> taken = std::move(predecessorParent->_right);
            predecessorParent->_right = std::move(taken->_left);
        }
    }

    static void SwapValues(Node* nodeA, Node* nodeB) {
        using std::swap;
        swap(nodeA->_value, nodeB->_value);
    }

    // Levels below and including the node: 0 for none, 1 for a single node.
    static int CalculateDepth(const Node* node) {
        if (node == nullptr) return 0;
        int depth = 0;
        std::deque<std::pair<const Node*, int>> queue{{node, 1}};
        while (!queue.empty()) {
            auto [current, level] = queue.front();
            queue.pop_front();
            if (level > depth) depth = level;
            if (current->_left) queue.push_back({current->_left.get(), level + 1});
            if (current->_right) queue.push_back({current->_right.get(), level + 1});
        }
        return depth;
    }

    // Height cache of the balanced trees.
    static int CachedHeight(const Node* node) { return node ? node->_height : 0; }
    static void UpdateHeight(Node* node) {
        const int left = CachedHeight(node->_left.get());
        const int right = CachedHeight(node->_right.get());
        node->_height = 1 + (left > right ? left : right);
    }
    // Rebuilds the cache when an operation or a node setter left it stale.
    void EnsureHeights() const {
        const std::uint64_t edits = detail::g_treeLinkEdits.load(std::memory_order_relaxed);
        if (_heightsValid && edits == _linkEditsSeen) return;
        std::vector<std::pair<Node*, bool>> stack;
        if (_root) stack.push_back({_root.get(), false});
        while (!stack.empty()) {
            auto [node, childrenDone] = stack.back();
            stack.pop_back();
            if (childrenDone) {
                UpdateHeight(node);
                continue;
            }
            stack.push_back({node, true});
            if (node->_left) stack.push_back({node->_left.get(), false});
            if (node->_right) stack.push_back({node->_right.get(), false});
        }
        _heightsValid = true;
        _linkEditsSeen = edits;
    }

    std::unique_ptr<Node> _root;
    mutable bool _heightsValid = true;
    mutable std::uint64_t _linkEditsSeen = detail::g_treeLinkEdits.load(std::memory_order_relaxed);

private:
    static std::vector<T> ValuesOf(const std::vector<Node*>& nodes) {
        std::vector<T> values;
        values.reserve(nodes.size());
        for (const Node* node : nodes) values.push_back(node->_value);
        return values;
    }
    static Node* FirstMatch(const std::vector<Node*>& nodes, const T& item) {
        for (Node* node : nodes)
            if (ElementEquals(node->_value, item)) return node;
        return nullptr;
    }
    static std::vector<Node*> AllMatches(const std::vector<Node*>& nodes, const T& item) {
        std::vector<Node*> matches;
        for (Node* node : nodes)
            if (ElementEquals(node->_value, item)) matches.push_back(node);
        return matches;
    }
};

}  // namespace qm
