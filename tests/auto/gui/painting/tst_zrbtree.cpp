#include "gui/painting/zrbtree_p.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Tree = ZRBTree<int>;

// Black height of the subtree, or -1 when a red-black or link invariant is broken.
int checkSubtree(const Tree::Node *n, const Tree::Node *parent)
{
    if (!n)
        return 1;
    if (n->parent != parent)
        return -1;
    if (n->red && ((n->left && n->left->red) || (n->right && n->right->red)))
        return -1;
    const int l = checkSubtree(n->left, n);
    const int r = checkSubtree(n->right, n);
    if (l < 0 || l != r)
        return -1;
    return l + (n->red ? 0 : 1);
}

std::vector<int> forward(const Tree &t)
{
    std::vector<int> out;
    for (Tree::Node *n = t.firstNode(); n; n = t.nextNode(n))
        out.push_back(n->data);
    return out;
}

std::vector<int> backward(const Tree &t)
{
    std::vector<int> out;
    for (Tree::Node *n = t.lastNode(); n; n = t.previousNode(n))
        out.insert(out.begin(), n->data);
    return out;
}

} // namespace

// Random insertions at random positions and random removals against a plain list: order,
// neighbours both ways, balance and parent links hold after every step.
TEST(ZRBTree, PositionalInsertAndRemoveKeepOrderAndBalance)
{
    std::mt19937 rng(30);
    Tree tree;
    std::vector<int> model;
    std::vector<Tree::Node *> nodes; // in model order
    int nextValue = 0;
    for (int step = 0; step < 3000; ++step) {
        const bool insert = model.empty() || rng() % 3 != 0;
        if (insert) {
            const size_t pos = rng() % (model.size() + 1); // new node goes to index pos
            Tree::Node *n = tree.takeNode();
            EXPECT_TRUE(n->red);
            EXPECT_EQ(n->left, nullptr);
            EXPECT_EQ(n->right, nullptr);
            n->data = nextValue;
            tree.insertAfter(pos == 0 ? nullptr : nodes[pos - 1], n);
            model.insert(model.begin() + pos, nextValue++);
            nodes.insert(nodes.begin() + pos, n);
        } else {
            const size_t pos = rng() % model.size();
            Tree::Node *n = nodes[pos];
            tree.removeNode(n);
            EXPECT_EQ(n, nullptr);
            model.erase(model.begin() + pos);
            nodes.erase(nodes.begin() + pos);
        }
        ASSERT_TRUE(!tree.root || !tree.root->red) << step;
        ASSERT_GT(checkSubtree(tree.root, nullptr), 0) << step;
        if (step % 50 == 0 || model.size() < 8) {
            ASSERT_EQ(forward(tree), model) << step;
            ASSERT_EQ(backward(tree), model) << step;
        }
    }
    ASSERT_EQ(forward(tree), model);
    // Nodes still hold their data where they were placed.
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i]->data, model[i]);
}

TEST(ZRBTree, RemovedNodesAreRecycledClean)
{
    Tree tree;
    Tree::Node *a = tree.takeNode();
    a->data = 1;
    tree.insertAfter(nullptr, a);
    Tree::Node *b = tree.takeNode();
    b->data = 2;
    tree.insertAfter(a, b);
    Tree::Node *c = tree.takeNode();
    c->data = 0;
    tree.insertAfter(nullptr, c);
    EXPECT_EQ(forward(tree), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(tree.firstNode(), c);
    EXPECT_EQ(tree.lastNode(), b);
    EXPECT_EQ(tree.nextNode(b), nullptr);
    EXPECT_EQ(tree.previousNode(c), nullptr);

    Tree::Node *removed = a;
    tree.removeNode(removed);
    EXPECT_EQ(forward(tree), (std::vector<int>{0, 2}));
    Tree::Node *again = tree.takeNode();
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->data, 0);
    EXPECT_TRUE(again->red);
    EXPECT_EQ(again->parent, nullptr);
    EXPECT_EQ(again->left, nullptr);
    EXPECT_EQ(again->right, nullptr);
    delete again;
    // c sits on the free list and b in the tree: the destructor releases both (ASan checks).
    tree.removeNode(c);
    EXPECT_EQ(forward(tree), (std::vector<int>{2}));
}
