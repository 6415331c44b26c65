#include "corelib/tools/zmap.h"

#include <cstdlib>
#include <cstring>

// Untyped red-black tree behind ZMap.
//  1. Colour lives in bit 0 of parentAndColour (red 0, black 1); bit 1 is reserved,
//     so nodes must be at least 4-byte aligned. A null child counts as black.
//  2. The record's header node is the end position: its left is the root and its
//     parent word and right stay null. Climbing from the root reaches the header.
//  3. mostLeftNode caches the first node (the header when the tree is empty).
//  4. Nodes aligned above 8 use the aligned allocator, all others malloc/free.

const ZMapDataBase ZMapDataBase::shared_null = {
    Z_REFCOUNT_INITIALIZE_STATIC, 0, { 0, nullptr, nullptr }, nullptr
};

const ZMapNodeBase *ZMapNodeBase::nextNode() const
{
    const ZMapNodeBase *n = this;
    if (n->right) {
        n = n->right;
        while (n->left)
            n = n->left;
    } else {
        const ZMapNodeBase *y = n->parent();
        while (y && n == y->right) {
            n = y;
            y = n->parent();
        }
        n = y;
    }
    return n;
}

const ZMapNodeBase *ZMapNodeBase::previousNode() const
{
    const ZMapNodeBase *n = this;
    if (n->left) {
        n = n->left;
        while (n->right)
            n = n->right;
    } else {
        const ZMapNodeBase *y = n->parent();
        while (y && n == y->left) {
            n = y;
            y = n->parent();
        }
        n = y;
    }
    return n;
}

void ZMapDataBase::rotateLeft(ZMapNodeBase *x)
{
    ZMapNodeBase *&root = header.left;
    ZMapNodeBase *y = x->right;
    x->right = y->left;
    if (y->left)
        y->left->setParent(x);
    y->setParent(x->parent());
    if (x == root)
        root = y;
    else if (x == x->parent()->left)
        x->parent()->left = y;
    else
        x->parent()->right = y;
    y->left = x;
    x->setParent(y);
}

void ZMapDataBase::rotateRight(ZMapNodeBase *x)
{
    ZMapNodeBase *&root = header.left;
    ZMapNodeBase *y = x->left;
    x->left = y->right;
    if (y->right)
        y->right->setParent(x);
    y->setParent(x->parent());
    if (x == root)
        root = y;
    else if (x == x->parent()->right)
        x->parent()->right = y;
    else
        x->parent()->left = y;
    y->right = x;
    x->setParent(y);
}

void ZMapDataBase::rebalance(ZMapNodeBase *x)
{
    ZMapNodeBase *&root = header.left;
    x->setColor(ZMapNodeBase::Red);
    while (x != root && x->parent()->color() == ZMapNodeBase::Red) {
        ZMapNodeBase *xp = x->parent();
        ZMapNodeBase *xpp = xp->parent();
        if (xp == xpp->left) {
            ZMapNodeBase *y = xpp->right;
            if (y && y->color() == ZMapNodeBase::Red) {
                xp->setColor(ZMapNodeBase::Black);
                y->setColor(ZMapNodeBase::Black);
                xpp->setColor(ZMapNodeBase::Red);
                x = xpp;
            } else {
                if (x == xp->right) {
                    x = xp;
                    rotateLeft(x);
                }
                x->parent()->setColor(ZMapNodeBase::Black);
                xpp->setColor(ZMapNodeBase::Red);
                rotateRight(xpp);
            }
        } else {
            ZMapNodeBase *y = xpp->left;
            if (y && y->color() == ZMapNodeBase::Red) {
                xp->setColor(ZMapNodeBase::Black);
                y->setColor(ZMapNodeBase::Black);
                xpp->setColor(ZMapNodeBase::Red);
                x = xpp;
            } else {
                if (x == xp->left) {
                    x = xp;
                    rotateRight(x);
                }
                x->parent()->setColor(ZMapNodeBase::Black);
                xpp->setColor(ZMapNodeBase::Red);
                rotateLeft(xpp);
            }
        }
    }
    root->setColor(ZMapNodeBase::Black);
}

static inline bool isBlack(const ZMapNodeBase *n)
{
    return !n || n->color() == ZMapNodeBase::Black;
}

void ZMapDataBase::freeNodeAndRebalance(ZMapNodeBase *z, int alignment)
{
    ZMapNodeBase *&root = header.left;
    ZMapNodeBase *y = z;
    ZMapNodeBase *x;
    ZMapNodeBase *xParent;
    if (y->left == nullptr) {
        x = y->right;
        if (y == mostLeftNode) {
            if (x)
                mostLeftNode = x; // right child of the leftmost node has no left child
            else
                mostLeftNode = y->parent();
        }
    } else if (y->right == nullptr) {
        x = y->left;
    } else {
        y = y->right;
        while (y->left)
            y = y->left;
        x = y->right;
    }
    if (y != z) {
        z->left->setParent(y);
        y->left = z->left;
        if (y != z->right) {
            xParent = y->parent();
            if (x)
                x->setParent(y->parent());
            y->parent()->left = x;
            y->right = z->right;
            z->right->setParent(y);
        } else {
            xParent = y;
        }
        if (root == z)
            root = y;
        else if (z->parent()->left == z)
            z->parent()->left = y;
        else
            z->parent()->right = y;
        y->setParent(z->parent());
        // Swap colours so that the node released carries the colour of the spliced position.
        ZMapNodeBase::Color c = y->color();
        y->setColor(z->color());
        z->setColor(c);
        y = z;
    } else {
        xParent = y->parent();
        if (x)
            x->setParent(y->parent());
        if (root == z)
            root = x;
        else if (z->parent()->left == z)
            z->parent()->left = x;
        else
            z->parent()->right = x;
    }
    if (y->color() != ZMapNodeBase::Red) {
        while (x != root && isBlack(x)) {
            if (x == xParent->left) {
                ZMapNodeBase *w = xParent->right;
                if (w->color() == ZMapNodeBase::Red) {
                    w->setColor(ZMapNodeBase::Black);
                    xParent->setColor(ZMapNodeBase::Red);
                    rotateLeft(xParent);
                    w = xParent->right;
                }
                if (isBlack(w->left) && isBlack(w->right)) {
                    w->setColor(ZMapNodeBase::Red);
                    x = xParent;
                    xParent = xParent->parent();
                } else {
                    if (isBlack(w->right)) {
                        if (w->left)
                            w->left->setColor(ZMapNodeBase::Black);
                        w->setColor(ZMapNodeBase::Red);
                        rotateRight(w);
                        w = xParent->right;
                    }
                    w->setColor(xParent->color());
                    xParent->setColor(ZMapNodeBase::Black);
                    if (w->right)
                        w->right->setColor(ZMapNodeBase::Black);
                    rotateLeft(xParent);
                    break;
                }
            } else {
                ZMapNodeBase *w = xParent->left;
                if (w->color() == ZMapNodeBase::Red) {
                    w->setColor(ZMapNodeBase::Black);
                    xParent->setColor(ZMapNodeBase::Red);
                    rotateRight(xParent);
                    w = xParent->left;
                }
                if (isBlack(w->right) && isBlack(w->left)) {
                    w->setColor(ZMapNodeBase::Red);
                    x = xParent;
                    xParent = xParent->parent();
                } else {
                    if (isBlack(w->left)) {
                        if (w->right)
                            w->right->setColor(ZMapNodeBase::Black);
                        w->setColor(ZMapNodeBase::Red);
                        rotateLeft(w);
                        w = xParent->left;
                    }
                    w->setColor(xParent->color());
                    xParent->setColor(ZMapNodeBase::Black);
                    if (w->left)
                        w->left->setColor(ZMapNodeBase::Black);
                    rotateRight(xParent);
                    break;
                }
            }
        }
        if (x)
            x->setColor(ZMapNodeBase::Black);
    }
    freeNode(z, alignment);
    --size;
}

void ZMapDataBase::recalcMostLeftNode()
{
    mostLeftNode = &header;
    while (mostLeftNode->left)
        mostLeftNode = mostLeftNode->left;
}

static inline void *allocateNode(int alloc, int alignment)
{
    return alignment > 8 ? zMallocAligned(size_t(alloc), size_t(alignment)) : std::malloc(size_t(alloc));
}

void ZMapDataBase::freeNode(ZMapNodeBase *node, int alignment)
{
    if (alignment > 8)
        zFreeAligned(node);
    else
        std::free(node);
}

ZMapNodeBase *ZMapDataBase::createNode(int alloc, int alignment, ZMapNodeBase *parent, bool left)
{
    ZMapNodeBase *node = static_cast<ZMapNodeBase *>(allocateNode(alloc, alignment));
    if (!node)
        zBadAlloc();
    std::memset(static_cast<void *>(node), 0, size_t(alloc));
    ++size;

    if (parent) {
        if (left) {
            parent->left = node;
            if (parent == mostLeftNode)
                mostLeftNode = node;
        } else {
            parent->right = node;
        }
        node->setParent(parent);
        rebalance(node);
    }
    return node;
}

void ZMapDataBase::freeTree(ZMapNodeBase *root, int alignment)
{
    if (root->left)
        freeTree(root->left, alignment);
    if (root->right)
        freeTree(root->right, alignment);
    freeNode(root, alignment);
}

ZMapDataBase *ZMapDataBase::createData()
{
    ZMapDataBase *d = new ZMapDataBase;
    d->ref.initializeOwned();
    d->size = 0;
    d->header.parentAndColour = 0;
    d->header.left = nullptr;
    d->header.right = nullptr;
    d->mostLeftNode = &d->header;
    return d;
}

void ZMapDataBase::freeData(ZMapDataBase *d)
{
    delete d;
}
