#ifndef ZRBTREE_P_H
#define ZRBTREE_P_H

// Red-black tree ordered by position only: callers place each node after a neighbour they
// found themselves (a sweep line keeps its own order), so there is no key comparison.
// Removed nodes go to a free list and are handed out again, so a long sweep allocates at
// most as many nodes as were alive at once.

#include "corelib/global/zglobal.h"

template <class T>
struct ZRBTree
{
    struct Node
    {
        T data;
        Node *parent = nullptr;
        Node *left = nullptr;
        Node *right = nullptr;
        bool red = true;
    };

    ZRBTree() = default;
    ZRBTree(const ZRBTree &) = delete;
    ZRBTree &operator=(const ZRBTree &) = delete;
    ~ZRBTree();

    // A cleared red node, from the free list when one is there.
    Node *takeNode();
    // Links newNode in directly after node, or first when node is null.
    void insertAfter(Node *node, Node *newNode);
    // Unlinks node, recycles it and clears the caller's pointer.
    void removeNode(Node *&node);

    Node *firstNode(Node *node) const;
    Node *lastNode(Node *node) const;
    Node *firstNode() const { return firstNode(root); }
    Node *lastNode() const { return lastNode(root); }
    Node *nextNode(Node *node) const;
    Node *previousNode(Node *node) const;

    Node *root = nullptr;
    Node *freeList = nullptr;

private:
    void rotateLeft(Node *node);
    void rotateRight(Node *node);
    void replace(Node *node, Node *with);
    void rebalanceAfterInsert(Node *node);
    void rebalanceBeforeRemove(Node *node);
    static void freeSubtree(Node *node);
};

template <class T>
ZRBTree<T>::~ZRBTree()
{
    freeSubtree(root);
    while (freeList) {
        Node *next = freeList->right;
        delete freeList;
        freeList = next;
    }
}

template <class T>
void ZRBTree<T>::freeSubtree(Node *node)
{
    // Left spine by iteration, right children by recursion: depth stays logarithmic.
    while (node) {
        freeSubtree(node->right);
        Node *left = node->left;
        delete node;
        node = left;
    }
}

template <class T>
typename ZRBTree<T>::Node *ZRBTree<T>::takeNode()
{
    Node *node = freeList;
    if (node) {
        freeList = node->right;
        *node = Node();
        return node;
    }
    return new Node();
}

template <class T>
void ZRBTree<T>::rotateLeft(Node *node)
{
    Node *r = node->right;
    node->right = r->left;
    if (r->left)
        r->left->parent = node;
    replace(node, r);
    r->left = node;
    node->parent = r;
}

template <class T>
void ZRBTree<T>::rotateRight(Node *node)
{
    Node *l = node->left;
    node->left = l->right;
    if (l->right)
        l->right->parent = node;
    replace(node, l);
    l->right = node;
    node->parent = l;
}

// Puts with where node hangs in its parent (or at the root).
template <class T>
void ZRBTree<T>::replace(Node *node, Node *with)
{
    Node *p = node->parent;
    if (!p)
        root = with;
    else if (p->left == node)
        p->left = with;
    else
        p->right = with;
    if (with)
        with->parent = p;
}

template <class T>
void ZRBTree<T>::insertAfter(Node *node, Node *newNode)
{
    newNode->left = newNode->right = nullptr;
    newNode->red = true;
    if (!root) {
        newNode->parent = nullptr;
        root = newNode;
    } else if (!node) {
        Node *first = firstNode(root);
        first->left = newNode;
        newNode->parent = first;
    } else if (!node->right) {
        node->right = newNode;
        newNode->parent = node;
    } else {
        Node *succ = firstNode(node->right);
        succ->left = newNode;
        newNode->parent = succ;
    }
    rebalanceAfterInsert(newNode);
}

template <class T>
void ZRBTree<T>::rebalanceAfterInsert(Node *node)
{
    while (node->parent && node->parent->red) {
        Node *p = node->parent;
        Node *g = p->parent; // a red node is never the root
        if (p == g->left) {
            Node *uncle = g->right;
            if (uncle && uncle->red) {
                p->red = uncle->red = false;
                g->red = true;
                node = g;
                continue;
            }
            if (node == p->right) {
                rotateLeft(p);
                node = p;
                p = node->parent;
            }
            p->red = false;
            g->red = true;
            rotateRight(g);
        } else {
            Node *uncle = g->left;
            if (uncle && uncle->red) {
                p->red = uncle->red = false;
                g->red = true;
                node = g;
                continue;
            }
            if (node == p->left) {
                rotateRight(p);
                node = p;
                p = node->parent;
            }
            p->red = false;
            g->red = true;
            rotateLeft(g);
        }
    }
    root->red = false;
}

template <class T>
void ZRBTree<T>::removeNode(Node *&node)
{
    Node *z = node;
    Z_ASSERT(z);
    // A node with two children first trades places with its successor, which has at most one.
    if (z->left && z->right) {
        Node *s = firstNode(z->right);
        Node *sParent = s->parent;
        Node *sRight = s->right;
        const bool sRed = s->red;
        replace(z, s);
        s->left = z->left;
        s->left->parent = s;
        s->red = z->red;
        if (sParent == z) {
            s->right = z;
            z->parent = s;
        } else {
            s->right = z->right;
            s->right->parent = s;
            sParent->left = z;
            z->parent = sParent;
        }
        z->left = nullptr;
        z->right = sRight;
        if (sRight)
            sRight->parent = z;
        z->red = sRed;
    }
    Node *child = z->left ? z->left : z->right;
    if (!z->red) {
        if (child && child->red)
            child->red = false;
        else
            rebalanceBeforeRemove(z);
    }
    replace(z, child);

    z->parent = z->left = nullptr;
    z->right = freeList;
    freeList = z;
    node = nullptr;
}

// Fixes the black height around a black leaf-ish node that is about to go, while it is
// still linked (it stands in for the missing child).
template <class T>
void ZRBTree<T>::rebalanceBeforeRemove(Node *node)
{
    while (node != root && !node->red) {
        Node *p = node->parent;
        if (node == p->left) {
            Node *s = p->right;
            if (s->red) {
                s->red = false;
                p->red = true;
                rotateLeft(p);
                s = p->right;
            }
            if ((!s->left || !s->left->red) && (!s->right || !s->right->red)) {
                s->red = true;
                node = p;
                continue;
            }
            if (!s->right || !s->right->red) {
                s->left->red = false;
                s->red = true;
                rotateRight(s);
                s = p->right;
            }
            s->red = p->red;
            p->red = false;
            s->right->red = false;
            rotateLeft(p);
            node = root;
        } else {
            Node *s = p->left;
            if (s->red) {
                s->red = false;
                p->red = true;
                rotateRight(p);
                s = p->left;
            }
            if ((!s->left || !s->left->red) && (!s->right || !s->right->red)) {
                s->red = true;
                node = p;
                continue;
            }
            if (!s->left || !s->left->red) {
                s->right->red = false;
                s->red = true;
                rotateLeft(s);
                s = p->left;
            }
            s->red = p->red;
            p->red = false;
            s->left->red = false;
            rotateRight(p);
            node = root;
        }
    }
    node->red = false;
}

template <class T>
typename ZRBTree<T>::Node *ZRBTree<T>::firstNode(Node *node) const
{
    if (!node)
        return nullptr;
    while (node->left)
        node = node->left;
    return node;
}

template <class T>
typename ZRBTree<T>::Node *ZRBTree<T>::lastNode(Node *node) const
{
    if (!node)
        return nullptr;
    while (node->right)
        node = node->right;
    return node;
}

template <class T>
typename ZRBTree<T>::Node *ZRBTree<T>::nextNode(Node *node) const
{
    if (node->right)
        return firstNode(node->right);
    while (node->parent && node == node->parent->right)
        node = node->parent;
    return node->parent;
}

template <class T>
typename ZRBTree<T>::Node *ZRBTree<T>::previousNode(Node *node) const
{
    if (node->left)
        return lastNode(node->left);
    while (node->parent && node == node->parent->left)
        node = node->parent;
    return node->parent;
}

#endif // ZRBTREE_P_H
