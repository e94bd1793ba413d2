#pragma once
// Ordered trees over BinaryTree: BinarySearchTree keeps its values ordered by
// the element's own ordering (DefaultCompare: a value equal in the order goes
// left on insertion), and AVLTree also keeps itself height-balanced by
// rotations. The balance of a node is the height of its right subtree minus
// that of its left one.
//
// Searches test each node on the way for the item before steering. Where the
// ordering ties with a node that is not the one sought, both sides are
// searched, left first: rotations can leave tied values on either side.
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/collections/BinaryTree.h"
#include "framework/collections/Comparer.h"
#include "framework/math/Presence.h"

namespace qm {

template <class T>
class BinarySearchTree : public BinaryTree<T> {
    using Base = BinaryTree<T>;

public:
    using Node = typename Base::Node;
    using Base::Base;

    void Add(T item) override {
        this->_heightsValid = false;
        auto node = std::make_unique<Node>(std::move(item));
        if (!this->_root) {
            this->_root = std::move(node);
            return;
        }
        Node* current = this->_root.get();
        while (true) {
            std::unique_ptr<Node>& link = DefaultCompare(node->_value, current->_value) <= 0 ? current->_left : current->_right;
            if (!link) {
                link = std::move(node);
                return;
            }
            current = link.get();
        }
    }
    void Insert(T item) { Add(std::move(item)); }

    bool Contains(const T& item) const override { return Find(item) != nullptr; }

    virtual Node* Find(const T& item) const {
        std::vector<Node*> path;
        return SearchByValue(item, path);
    }

    bool Remove(const T& item) override {
        std::vector<Node*> path;
        Node* node = SearchByValue(item, path);
        if (node == nullptr) return false;
        this->RemoveNode(node, path.empty() ? nullptr : path.back());
        return true;
    }

    // Rebuilds the tree by adding its values, breadth-first, to a new one.
    virtual void Validate() {
        if (!this->_root) return;
        BinarySearchTree rebuilt;
        for (const T& value : this->GetValuesBreadthFirst()) rebuilt.Add(value);
        this->SetRoot(std::move(rebuilt._root));
    }

    bool IsValidTree() const { return CheckValidity(); }

protected:
    // Compares each parent with its two children only.
    virtual bool CheckValidity() const {
        for (const Node* node : this->GetNodesBreadthFirst()) {
            if (node->_left && DefaultCompare(node->_left->_value, node->_value) > 0) return false;
            if (node->_right && DefaultCompare(node->_right->_value, node->_value) <= 0) return false;
        }
        return true;
    }

    Node* SearchByValue(const T& item, std::vector<Node*>& path) const {
        return Search(item, [&item](const Node* n) { return ElementEquals(n->_value, item); }, path);
    }
    Node* SearchByIdentity(const Node* target, std::vector<Node*>& path) const {
        return Search(target->_value, [target](const Node* n) { return n == target; }, path);
    }

private:
    // Ordered descent; path receives the ancestors of the node found.
    template <class Match>
    Node* Search(const T& key, const Match& match, std::vector<Node*>& path) const {
        path.clear();
        std::vector<std::pair<Node*, std::size_t>> pending;
        if (this->_root) pending.push_back({this->_root.get(), 0});
        while (!pending.empty()) {
            auto [node, depth] = pending.back();
            pending.pop_back();
            path.resize(depth);
            if (match(node)) return node;
            path.push_back(node);
            const int order = DefaultCompare(key, node->_value);
            if (order >= 0 && node->_right) pending.push_back({node->_right.get(), depth + 1});
            if (order <= 0 && node->_left) pending.push_back({node->_left.get(), depth + 1});
        }
        path.clear();
        return nullptr;
    }
};

template <class T>
class AVLTree : public BinarySearchTree<T> {
    using Base = BinarySearchTree<T>;
    using Plain = BinaryTree<T>;

public:
    using Node = typename Base::Node;
    using Base::Base;

    void Add(T item) override {
        this->EnsureHeights();
        auto node = std::make_unique<Node>(std::move(item));
        if (!this->_root) {
            this->_root = std::move(node);
            return;
        }
        std::vector<Node*> stack;
        Node* current = this->_root.get();
        while (true) {
            std::unique_ptr<Node>& link = DefaultCompare(node->_value, current->_value) <= 0 ? current->_left : current->_right;
            if (!link) {
                link = std::move(node);
                Plain::UpdateHeight(current);
                break;
            }
            stack.push_back(current);
            current = link.get();
        }
        Node* walk = Pop(stack);
        Node* parent = Pop(stack);
        while (walk) {
            Plain::UpdateHeight(walk);
            const int balance = GetBalance(walk);
            if (balance == 2 || balance == -2) Balance(walk, parent, balance);
            walk = parent;
            parent = Pop(stack);
        }
    }

    bool Remove(const T& item) override {
        if (!this->_root) return false;
        this->EnsureHeights();
        std::vector<Node*> path;
        Node* node = this->SearchByValue(item, path);
        if (node == nullptr) return false;
        RemoveFound(node, path);
        return true;
    }

    // Finds that very node by ordered descent, then removes it as Remove does.
    bool RemoveNode(Node* node) override {
        if (node == nullptr) throw ArgumentNullException("node");
        if (!this->_root) return false;
        this->EnsureHeights();
        std::vector<Node*> path;
        if (this->SearchByIdentity(node, path) == nullptr) return false;
        RemoveFound(node, path);
        return true;
    }

    void Validate() override {
        if (!this->_root) return;
        AVLTree rebuilt;
        for (const T& value : this->GetValuesBreadthFirst()) rebuilt.Add(value);
        this->SetRoot(std::move(rebuilt._root));
    }

protected:
    void RemoveNode(Node* node, Node* /*parent*/) override { RemoveNode(node); }

    // Only the root's balance is examined.
    bool CheckValidity() const override {
        if (!this->_root) return true;
        const int balance = GetBalance(this->_root.get());
        return balance >= -1 && balance <= 1;
    }

    virtual void Balance(Node* node, Node* parent, int balance) {
        if (balance == -2) {
            const int b = GetBalance(node->_left.get());
            if (b == -1 || b == 0) {
                RotateRight(node, parent);
            } else if (b == 1) {
                RotateLeft(node->_left.get(), node);
                RotateRight(node, parent);
            }
        } else if (balance == 2) {
            const int b = GetBalance(node->_right.get());
            if (b == 0 || b == 1) {
                RotateLeft(node, parent);
            } else if (b == -1) {
                RotateRight(node->_right.get(), node);
                RotateLeft(node, parent);
            }
        }
    }

    virtual int GetBalance(const Node* node) const {
        this->EnsureHeights();
        return Plain::CachedHeight(node->_right.get()) - Plain::CachedHeight(node->_left.get());
    }

    virtual void RotateLeft(Node* node, Node* parent) {
        if (node == nullptr || !node->_right) return;
        std::unique_ptr<Node>& link = LinkTo(node, parent);
        std::unique_ptr<Node> owned = std::move(link);
        std::unique_ptr<Node> pivot = std::move(owned->_right);
        owned->_right = std::move(pivot->_left);
        Plain::UpdateHeight(owned.get());
        pivot->_left = std::move(owned);
        Plain::UpdateHeight(pivot.get());
        link = std::move(pivot);
    }

    virtual void RotateRight(Node* node, Node* parent) {
        if (node == nullptr || !node->_left) return;
        std::unique_ptr<Node>& link = LinkTo(node, parent);
        std::unique_ptr<Node> owned = std::move(link);
        std::unique_ptr<Node> pivot = std::move(owned->_left);
        owned->_left = std::move(pivot->_right);
        Plain::UpdateHeight(owned.get());
        pivot->_right = std::move(owned);
        Plain::UpdateHeight(pivot.get());
        link = std::move(pivot);
    }

private:
    static Node* Pop(std::vector<Node*>& stack) {
        if (stack.empty()) return nullptr;
        Node* node = stack.back();
        stack.pop_back();
        return node;
    }

    // The link that owns the node: the parent's matching one, or the root.
    std::unique_ptr<Node>& LinkTo(Node* node, Node* parent) {
        std::unique_ptr<Node>& link =
            parent == nullptr ? this->_root : (parent->_left.get() == node ? parent->_left : parent->_right);
        if (link.get() != node) throw ArgumentException("The node is not a child of the parent given.", "parent");
        return link;
    }

    // Plain removal, then rebalancing up from the parent until a node of
    // balance 1 or -1; the heights above are brought up to date either way.
    void RemoveFound(Node* node, std::vector<Node*>& ancestors) {
        // Nodes whose subtree loses the predecessor, bottom-most last.
        std::vector<Node*> below;
        if (node->_left && node->_right) {
            for (Node* n = node->_left.get(); n->_right; n = n->_right.get()) below.push_back(n);
        }
        const bool stays = !node->IsLeaf();
        Node* parent = Pop(ancestors);
        Plain::RemoveNode(node, parent);
        this->_heightsValid = true;
        for (auto n = below.rbegin(); n != below.rend(); ++n) Plain::UpdateHeight(*n);
        if (stays) Plain::UpdateHeight(node);

        Node* walk = parent;
        Node* above = Pop(ancestors);
        bool rebalancing = true;
        while (walk) {
            const int before = walk->_height;
            Plain::UpdateHeight(walk);
            if (rebalancing) {
                const int balance = GetBalance(walk);
                if (balance == 1 || balance == -1) {
                    rebalancing = false;
                } else if (balance == 2 || balance == -2) {
                    Balance(walk, above, balance);
                }
            } else if (walk->_height == before) {
                break;
            }
            walk = above;
            above = Pop(ancestors);
        }
    }
};

}  // namespace qm
