// The child events that reparenting sends: which object gets them, in which order, and
// when none are sent.

#include "shared/coreapplicationfixture.h"

#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zobject_p.h"

#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> *g_log = nullptr;

std::string nameOf(const ZObject *o)
{
    return o ? o->objectName().toStdString() : std::string("<null>");
}

// Logs each child event as "<receiver> +child" (added) or "<receiver> -child" (removed);
// the child's parent at that moment is logged too, to show the tree is already updated.
class Node : public ZObject
{
public:
    explicit Node(const char *name, ZObject *parent = nullptr) : ZObject(parent)
    {
        setObjectName(ZString::fromLatin1(name));
    }

protected:
    void childEvent(ZChildEvent *e) override
    {
        if (!g_log)
            return;
        const char *kind = e->added() ? " +" : e->removed() ? " -" : " ?";
        g_log->push_back(nameOf(this) + kind + nameOf(e->child()) + " (parent " + nameOf(e->child()->parent())
                         + ", " + std::to_string(children().count()) + " children)");
    }
};

// Child events are sent, and sending needs an application object.
class ChildEvents : public CoreApplicationFixture
{
protected:
    void SetUp() override
    {
        CoreApplicationFixture::SetUp();
        g_log = &log;
    }
    void TearDown() override
    {
        g_log = nullptr;
        CoreApplicationFixture::TearDown();
    }
    std::vector<std::string> log;
};

} // namespace

TEST_F(ChildEvents, ReparentingSendsRemovedToTheOldParentThenAddedToTheNew)
{
    Node a("a"), b("b");
    Node *c = new Node("c", &a); // construction with a parent counts as adding
    c->setParent(&b);
    c->setParent(&b); // same parent: nothing
    c->setParent(nullptr);
    c->setParent(&a);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "a + (parent a, 1 children)",  // sent while constructing: no name yet
                       "a -c (parent a, 0 children)", // the old parent, before the move
                       "b +c (parent b, 1 children)",
                       "b -c (parent b, 0 children)",
                       "a +c (parent a, 1 children)",
                   }));
}

TEST_F(ChildEvents, FlagsSilenceEitherSide)
{
    struct Case
    {
        const char *name;
        bool childSends;
        bool parentReceives;
        size_t events;
    };
    const Case cases[] = {
        { "both set", true, true, 2 },
        { "child does not send", false, true, 0 },
        { "parent does not receive", true, false, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        log.clear();
        Node parent("p");
        Node child("c");
        ZObjectPrivate::get(&child)->sendsChildEvents = k.childSends;
        ZObjectPrivate::get(&parent)->receivesChildEvents = k.parentReceives;
        child.setParent(&parent);
        EXPECT_EQ(parent.children().count(), 1); // the tree changes either way
        child.setParent(nullptr);
        EXPECT_EQ(log.size(), k.events);
    }
}

TEST_F(ChildEvents, DestructionSendsRemovedOnlyForAChildDeletedDirectly)
{
    Node *parent = new Node("p");
    Node *first = new Node("first", parent);
    new Node("second", parent);
    log.clear();

    delete first; // by itself: the parent hears of it, and the child is already gone from the list
    EXPECT_EQ(log, (std::vector<std::string>{ "p -first (parent p, 1 children)" }));

    log.clear();
    delete parent; // the parent deleting its children sends itself nothing
    EXPECT_TRUE(log.empty());
}

TEST_F(ChildEvents, AHandlerThatReparentsTheChildSeesAConsistentTree)
{
    // The old parent's handler moves the child on again while the first move is in progress.
    struct Bouncer : Node
    {
        using Node::Node;
        ZObject *bounceTo = nullptr;
        void childEvent(ZChildEvent *e) override
        {
            Node::childEvent(e);
            if (e->added() && bounceTo) {
                ZObject *to = bounceTo;
                bounceTo = nullptr;
                e->child()->setParent(to);
            }
        }
    };
    Bouncer a("a");
    Node b("b");
    a.bounceTo = &b;
    Node c("c");
    c.setParent(&a);
    EXPECT_EQ(c.parent(), &b);
    EXPECT_TRUE(a.children().isEmpty());
    EXPECT_EQ(b.children().count(), 1);
    c.setParent(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "a +c (parent a, 1 children)",
                       "a -c (parent a, 0 children)",
                       "b +c (parent b, 1 children)",
                       "b -c (parent b, 0 children)",
                   }));
}

TEST_F(ChildEvents, AThrowingHandlerLeavesNoHalfMadeChildBehind)
{
    struct Refuser : Node
    {
        using Node::Node;
        void childEvent(ZChildEvent *e) override
        {
            Node::childEvent(e);
            if (e->added())
                throw std::runtime_error("no children");
        }
    };
    Refuser parent("p");
    EXPECT_THROW(new Node("c", &parent), std::runtime_error);
    EXPECT_TRUE(parent.children().isEmpty()); // else the parent would delete freed memory
    EXPECT_EQ(log.size(), 1u);
}

// A parent in another thread is refused with a warning, and hears nothing.
TEST_F(ChildEvents, ParentInAnotherThreadIsRefused)
{
    Node mainParent("main");
    std::vector<std::string> warnings;
    ZObject *createdParent = &mainParent;
    ZObject *movedParent = &mainParent;
    std::vector<std::string> workerLog;
    std::thread worker([&] {
        ZoTest::WarningCapture capture;
        ZObject *made = new Node("made", &mainParent);
        createdParent = made->parent();

        Node localParent("local");
        Node *moved = new Node("moved", &localParent);
        moved->setParent(&mainParent); // leaves its old parent first
        movedParent = moved->parent();
        workerLog = log;
        delete moved;
        delete made;
        warnings = capture.seen;
    });
    worker.join();

    EXPECT_EQ(createdParent, nullptr);
    EXPECT_EQ(movedParent, nullptr);
    EXPECT_TRUE(mainParent.children().isEmpty());
    ASSERT_EQ(warnings.size(), 2u);
    const std::string created = "ZObject: Cannot create children for a parent that is in a different thread.\n"
                                "(Parent is ZObject(";
    EXPECT_EQ(warnings[0].substr(0, created.size()), created);
    EXPECT_EQ(warnings[1], "ZObject::setParent: Cannot set parent, new parent is in a different thread");
    // Only the worker's own parent heard of its child, coming and going.
    EXPECT_EQ(workerLog, (std::vector<std::string>{ "local + (parent local, 1 children)",
                                                    "local -moved (parent local, 0 children)" }));
}
