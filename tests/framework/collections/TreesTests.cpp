/*
 * Checks three binary trees: one filled level by level, a search tree and a self-balancing AVL
 * tree. Structure is compared through a compact text form of the nodes, and content through the
 * trees' own listings. Many cases build a tree from a value list, change it, then compare the
 * shape. Larger runs compare the search trees with a standard multiset and measure heights by
 * walking the links, so a wrong cached height would show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/collections/BinaryTree.h"
#include "framework/collections/SearchTrees.h"

namespace qm {
namespace {

using IntNode = BinaryTreeNode<int>;

// Adds the values one at a time in the given order, since that order decides the shape.
template <class Tree>
Tree Built(std::initializer_list<int> values) {
    Tree tree;
    for (int v : values) tree.Add(v);
    return tree;
}

// "value(left,right)" with "-" for an absent child; leaves print bare.
std::string Shape(const IntNode* node) {
    if (node == nullptr) return "-";
    if (node->IsLeaf()) return std::to_string(node->Value());
    return std::to_string(node->Value()) + "(" + Shape(node->LeftChild()) + "," + Shape(node->RightChild()) + ")";
}

// Reduces a node listing to its values so that it can be compared with a plain list.
template <class T>
std::vector<int> Values(const std::vector<BinaryTreeNode<T>*>& nodes) {
    std::vector<int> out;
    for (const auto* n : nodes) out.push_back(n->Value());
    return out;
}

// Height of a subtree by walking it, independent of the tree's own cache.
int Height(const IntNode* node) {
    if (node == nullptr) return 0;
    return 1 + std::max(Height(node->LeftChild()), Height(node->RightChild()));
}

// Largest |height(right) - height(left)| over all nodes.
int WorstBalance(const IntNode* node, int& height) {
    if (node == nullptr) {
        height = 0;
        return 0;
    }
    int left = 0;
    int right = 0;
    // Each call writes the height of its own side through the reference, so left and right may be
    // read only after both calls have returned.
    const int worst = std::max(WorstBalance(node->LeftChild(), left), WorstBalance(node->RightChild(), right));
    height = 1 + std::max(left, right);
    return std::max(worst, std::abs(right - left));
}

TEST(BinaryTreeTest, FillsLevelByLevelAndListsInEachOrder) {
    // Six values fill two whole levels and put 6 on the left of the third. The shape makes each
    // listing order come out different.
    auto tree = Built<BinaryTree<int>>({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(Shape(tree.Root()), "1(2(4,5),3(6,-))");
    EXPECT_EQ(tree.GetValuesBreadthFirst(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(tree.GetValuesDepthFirst(), (std::vector<int>{1, 2, 4, 5, 3, 6}));
    EXPECT_EQ(tree.GetValuesInOrder(), (std::vector<int>{4, 2, 5, 1, 6, 3}));
    EXPECT_EQ(tree.GetLeafValues(), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(Values(tree.GetLeafNodes()), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(tree.Depth(), 3);
    EXPECT_EQ(tree.Count(), 6);
    std::vector<int> walked;
    for (int v : tree) walked.push_back(v);
    // Range iteration follows value order from left to right, whereas CopyTo below writes level by
    // level.
    EXPECT_EQ(walked, tree.GetValuesInOrder());

    std::vector<int> copy(8, 0);
    tree.CopyTo(copy, 2);
    EXPECT_EQ(copy, (std::vector<int>{0, 0, 1, 2, 3, 4, 5, 6}));
    // From offset 3 only five slots remain for six values.
    EXPECT_THROW(tree.CopyTo(copy, 3), ArgumentException);
}

TEST(BinaryTreeTest, RemovalMovesADescendantsValueUp) {
    struct Case {
        int removed;
        std::string shape;
    };
    const Case cases[] = {
        {2, "1(4(-,5),3(6,-))"},  // two children: the predecessor 4 moves up
        {3, "1(2(4,5),6)"},       // one child: 6 moves up
        {1, "5(2(4,-),3(6,-))"},  // the root takes the rightmost of its left subtree
        {6, "1(2(4,5),3)"},       // a leaf is unlinked
        {7, "1(2(4,5),3(6,-))"},  // absent: unchanged
    };
    for (const Case& c : cases) {
        auto tree = Built<BinaryTree<int>>({1, 2, 3, 4, 5, 6});
        // Remove reports whether the value was found; 7 is the one case not in the tree.
        EXPECT_EQ(tree.Remove(c.removed), c.removed != 7) << c.removed;
        EXPECT_EQ(Shape(tree.Root()), c.shape) << c.removed;
    }

    auto tree = Built<BinaryTree<int>>({1, 2, 3, 4, 5, 6});
    IntNode* three = tree.FindBreathFirst(3);
    ASSERT_NE(three, nullptr);
    EXPECT_TRUE(tree.RemoveNode(three));
    EXPECT_EQ(Shape(tree.Root()), "1(2(4,5),6)");
    // The stranger holds the same value as the root, so these checks fail if nodes are matched by
    // value rather than by identity.
    IntNode stranger(1);
    EXPECT_FALSE(tree.RemoveNode(&stranger));
    EXPECT_FALSE(tree.ContainsNode(&stranger));
    EXPECT_TRUE(tree.ContainsNode(tree.Root()->LeftChild()));
    EXPECT_THROW(tree.RemoveNode(nullptr), ArgumentNullException);
    EXPECT_THROW(tree.ContainsNode(nullptr), ArgumentNullException);

    // Removing the only node must leave a null root, whether it is removed by value or by node.
    BinaryTree<int> single(7);
    EXPECT_TRUE(single.Remove(7));
    EXPECT_EQ(single.Root(), nullptr);
    BinaryTree<int> node(std::make_unique<IntNode>(8));
    EXPECT_TRUE(node.RemoveNode(node.Root()));
    EXPECT_EQ(node.Count(), 0);
}

TEST(BinaryTreeTest, DuplicatesSearchesAndText) {
    // The shape is 5(3(5,1),5), so the searches can disagree: depth first meets the root first,
    // while in-order meets the lowest left 5 first.
    auto tree = Built<BinaryTree<int>>({5, 3, 5, 5, 1});
    EXPECT_EQ(tree.CountItems(5), 3);
    EXPECT_EQ(tree.FindAllBreathFirst(5).size(), 3u);
    EXPECT_EQ(tree.FindDepthFirst(5), tree.Root());
    EXPECT_EQ(tree.FindInOrder(5), tree.Root()->LeftChild()->LeftChild());
    // Remove takes out one match, so two of the three remain; RemoveAll then clears them and
    // reports false once none is left.
    EXPECT_TRUE(tree.Remove(5));
    EXPECT_EQ(tree.CountItems(5), 2);
    EXPECT_TRUE(tree.RemoveAll(5));
    EXPECT_FALSE(tree.Contains(5));
    EXPECT_FALSE(tree.RemoveAll(5));

    // A node with only a right link gets the next value on its left.
    BinaryTree<int> gap(1);
    gap.Root()->SetRightChild(std::make_unique<IntNode>(2));
    gap.Add(3);
    EXPECT_EQ(Shape(gap.Root()), "1(3,2)");

    BinaryTree<int> text(5);
    text.Add(3);
    text.Add(8);
    EXPECT_EQ(text.Root()->ToString(), "Node: 5 - L: 3 - R: 8");
    EXPECT_EQ(text.Root()->LeftChild()->ToString(), "Node: 3");
    // The header gives the node count, then the nodes follow level by level, one per line.
    EXPECT_EQ(text.ToString(), "Tree: (3)\nNode: 5 - L: 3 - R: 8\nNode: 3\nNode: 8");

    BinaryTree<int> empty;
    EXPECT_EQ(empty.ToString(), "Tree: (0)");
    EXPECT_EQ(empty.Depth(), 0);
    EXPECT_TRUE(empty.GetValuesInOrder().empty());
    EXPECT_EQ(empty.FindInOrder(1), nullptr);
    EXPECT_FALSE(empty.Remove(1));
    EXPECT_FALSE(empty.RemoveAll(1));
    EXPECT_EQ(empty.CountItems(1), 0);
}

TEST(BinaryTreeTest, EnumeratorStartsAtTheRootOfItsFirstStep) {
    BinaryTree<int> tree;
    // The enumerator is made while the tree is empty, yet it sees both later values, because it
    // does not read the root until the first MoveNext. 2 is the left child of 1, so it comes
    // first.
    auto e = tree.GetEnumerator();
    tree.Add(1);
    tree.Add(2);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 2);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 1);
    EXPECT_FALSE(e.MoveNext());
    // Calling again after the end must keep returning false.
    EXPECT_FALSE(e.MoveNext());
    EXPECT_THROW(e.Reset(), NotSupportedException);
    auto nodes = tree.GetNodeEnumerator();
    ASSERT_TRUE(nodes.MoveNext());
    EXPECT_EQ(nodes.Current(), tree.Root()->LeftChild());
}

TEST(BinaryTreeTest, DegenerateMillionNodeTreeIsWalkedAndDestroyedWithoutRecursion) {
    constexpr int N = 1'000'000;
    // Links the chain by hand, as adding a million ascending values to a search tree would walk
    // the whole chain each time. A recursive walk would need one stack frame per level here.
    auto root = std::make_unique<IntNode>(0);
    IntNode* last = root.get();
    for (int i = 1; i < N; ++i) {
        last->SetRightChild(std::make_unique<IntNode>(i));
        last = last->RightChild();
    }
    auto tree = std::make_unique<BinarySearchTree<int>>(std::move(root));
    EXPECT_EQ(tree->Count(), N);
    EXPECT_EQ(tree->Depth(), N);
    EXPECT_TRUE(tree->Contains(N - 1));
    EXPECT_TRUE(tree->Remove(N / 2));
    EXPECT_EQ(tree->GetValuesInOrder().size(), static_cast<std::size_t>(N - 1));
    // Destroys the tree inside the test, so a destructor that recursed along the chain would fail
    // here.
    tree.reset();

    AVLTree<int> avl(std::make_unique<IntNode>(0));
    IntNode* tail = avl.Root();
    for (int i = 1; i < 1000; ++i) {
        tail->SetRightChild(std::make_unique<IntNode>(i));
        tail = tail->RightChild();
    }
    // A chain handed in by hand is measured afresh before balancing.
    avl.Add(1000);
    // One Add balances only what it touches, so the hand-made chain stays invalid until Validate
    // rearranges it.
    EXPECT_FALSE(avl.IsValidTree());
    avl.Validate();
    EXPECT_TRUE(avl.IsValidTree());
    // 1001 nodes need at least 10 levels, since 2^10 - 1 = 1023, so this allows one level more
    // than the minimum.
    EXPECT_LE(avl.Depth(), 11);
}

TEST(BinarySearchTreeTest, OrderAndValidity) {
    auto tree = Built<BinarySearchTree<int>>({5, 3, 8, 5, 1});
    // Equal values go left: the second 5 passes to the left of the root and then to the right of
    // 3.
    EXPECT_EQ(Shape(tree.Root()), "5(3(1,5),8)");
    EXPECT_EQ(tree.GetValuesInOrder(), (std::vector<int>{1, 3, 5, 5, 8}));
    EXPECT_TRUE(tree.IsValidTree());
    EXPECT_EQ(tree.Find(5), tree.Root());
    EXPECT_EQ(tree.Find(4), nullptr);
    EXPECT_TRUE(tree.Remove(3));
    // 3 had two children, so its predecessor 1 takes its place and keeps the 5 on the right.
    EXPECT_EQ(Shape(tree.Root()), "5(1(-,5),8)");
    EXPECT_FALSE(tree.Remove(3));

    BinarySearchTree<int> rightEqual(5);
    rightEqual.Root()->SetRightChild(std::make_unique<IntNode>(5));
    // In the plain search tree an equal value is valid only on the left; Validate moves it there.
    EXPECT_FALSE(rightEqual.IsValidTree());
    rightEqual.Validate();
    EXPECT_TRUE(rightEqual.IsValidTree());
    EXPECT_EQ(Shape(rightEqual.Root()), "5(5,-)");
    BinarySearchTree<int> leftEqual(5);
    leftEqual.Root()->SetLeftChild(std::make_unique<IntNode>(5));
    EXPECT_TRUE(leftEqual.IsValidTree());
}

TEST(AVLTreeTest, RotationsOnInsertion) {
    struct Case {
        std::vector<int> values;
        std::string shape;
    };
    // The first four cases lean right-right, left-left, left-right and right-left, and end in the
    // same shape. Adding 25 makes 20(10,40(30,50)) lean right through a left-heavy child, so 30
    // rises by a double rotation. Three equal values show that a rotation can put an equal value
    // on the right, which this tree must accept as valid.
    const Case cases[] = {
        {{1, 2, 3}, "2(1,3)"},
        {{3, 2, 1}, "2(1,3)"},
        {{3, 1, 2}, "2(1,3)"},
        {{1, 3, 2}, "2(1,3)"},
        {{1, 2, 3, 4, 5, 6, 7}, "4(2(1,3),6(5,7))"},
        {{10, 20, 30, 40, 50, 25}, "30(20(10,25),40(-,50))"},
        {{5, 5, 5}, "5(5,5)"},
    };
    for (const Case& c : cases) {
        AVLTree<int> tree;
        for (int v : c.values) tree.Add(v);
        EXPECT_EQ(Shape(tree.Root()), c.shape);
        EXPECT_TRUE(tree.IsValidTree());
    }
    auto fives = Built<AVLTree<int>>({5, 5, 5});
    EXPECT_EQ(fives.Find(5), fives.Root());
}

TEST(AVLTreeTest, RemovalRebalancesFromTheParent) {
    auto tree = Built<AVLTree<int>>({1, 2, 3, 4, 5, 6, 7});
    EXPECT_TRUE(tree.Remove(4));
    // The predecessor 3 replaces 4, and its old parent 2 keeps only the 1.
    EXPECT_EQ(Shape(tree.Root()), "3(2(1,-),6(5,7))");
    EXPECT_TRUE(tree.Remove(2));
    EXPECT_EQ(Shape(tree.Root()), "3(1,6(5,7))");
    EXPECT_TRUE(tree.IsValidTree());
    EXPECT_FALSE(tree.Remove(9));

    // A leaf of the root taken: the root's other side was two deep.
    auto leaning = Built<AVLTree<int>>({2, 1, 4, 3, 5});
    EXPECT_EQ(Shape(leaning.Root()), "2(1,4(3,5))");
    // With 1 gone, the root has depth 0 on the left and 2 on the right, so one left rotation lifts
    // 4 and hands 3 over to 2.
    EXPECT_TRUE(leaning.Remove(1));
    EXPECT_TRUE(leaning.IsValidTree());
    EXPECT_EQ(Shape(leaning.Root()), "4(2(-,3),5)");

    // Taking the root's value rebalances nothing.
    auto rooted = Built<AVLTree<int>>({2, 1, 3, 4});
    EXPECT_EQ(Shape(rooted.Root()), "2(1,3(-,4))");
    EXPECT_TRUE(rooted.Remove(2));
    // The predecessor 1 moves into the root, which then leans by 2. Rebalancing starts at the
    // parent of the removed value's node, and the root has none.
    EXPECT_EQ(Shape(rooted.Root()), "1(-,3(-,4))");
    EXPECT_FALSE(rooted.IsValidTree());
    rooted.Validate();
    EXPECT_EQ(Shape(rooted.Root()), "3(1,4)");
}

TEST(AVLTreeTest, RemoveNodeFindsEqualValuesOnTheRight) {
    // Rotation leaves 5(5,5), so a search that followed equal values only to the left would never
    // reach the right node.
    auto tree = Built<AVLTree<int>>({5, 5, 5});
    IntNode* right = tree.Root()->RightChild();
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(tree.RemoveNode(right));
    EXPECT_EQ(Shape(tree.Root()), "5(5,-)");
    EXPECT_TRUE(tree.RemoveNode(tree.Root()->LeftChild()));
    EXPECT_TRUE(tree.RemoveNode(tree.Root()));
    EXPECT_EQ(tree.Root(), nullptr);

    auto many = Built<AVLTree<int>>({4, 4, 4, 4, 4, 4, 4, 4, 4});
    while (many.Root() != nullptr) {
        std::vector<IntNode*> nodes = many.GetNodesBreadthFirst();
        // The last node level by level is a leaf on the deepest level. Removing it repeatedly
        // makes RemoveNode locate equal values at many positions.
        ASSERT_TRUE(many.RemoveNode(nodes.back())) << many.Count();
    }
    IntNode stranger(4);
    EXPECT_FALSE(many.RemoveNode(&stranger));
}

template <class Tree>
void CompareWithMultiset(unsigned seed, bool checkBalance) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(0, 999);
    Tree tree;
    std::multiset<int> reference;
    for (int op = 1; op <= 100'000; ++op) {
        const int v = value(random);
        if (random() % 2 == 0) {
            tree.Add(v);
            reference.insert(v);
        } else {
            auto it = reference.find(v);
            const bool present = it != reference.end();
            // Erasing through the iterator takes out one copy; erasing by value would drop all
            // equal ones, while the tree removes just one.
            if (present) reference.erase(it);
            // Removing an absent value is part of the run: the tree must report false and stay
            // unchanged.
            ASSERT_EQ(tree.Remove(v), present) << "op " << op;
        }
        if (op % 20'000 == 0) {
            // A multiset iterates in ascending order with duplicates kept, so it must match the
            // in-order listing exactly.
            ASSERT_EQ(tree.GetValuesInOrder(), std::vector<int>(reference.begin(), reference.end())) << "op " << op;
            ASSERT_EQ(tree.Count(), static_cast<int>(reference.size()));
            if (checkBalance) {
                int height = 0;
                const int worst = WorstBalance(tree.Root(), height);
                // Compares the height found by walking with the depth the tree reports.
                EXPECT_EQ(height, tree.Depth());
                // Removal does not rebalance below the node that held the
                // value, so single nodes may lean further than 1; the height
                // stays within the AVL bound 1.44 log2(n + 2).
                EXPECT_LE(height, 1.45 * std::log2(reference.size() + 2.0)) << "op " << op << " worst " << worst;
            }
        }
    }
}

TEST(AVLTreeTest, InsertionKeepsEveryNodeBalanced) {
    std::mt19937 random(5);
    AVLTree<int> tree;
    // 50,000 values out of 5,000 possible ones give about ten copies of each, so the rotations
    // also have to cope with many duplicates.
    for (int i = 0; i < 50'000; ++i) tree.Add(static_cast<int>(random() % 5000));
    int height = 0;
    EXPECT_LE(WorstBalance(tree.Root(), height), 1);
    EXPECT_EQ(height, tree.Depth());
    EXPECT_TRUE(tree.IsValidTree());
}

TEST(SearchTreesTest, AgreeWithAMultisetOverRandomInsertsAndRemoves) {
    // The plain search tree promises no height bound, so its balance is not checked.
    CompareWithMultiset<BinarySearchTree<int>>(11, false);
    CompareWithMultiset<AVLTree<int>>(12, true);
    CompareWithMultiset<AVLTree<int>>(13, true);
}

}  // namespace
}  // namespace qm
