#include "helpset.h"

namespace {

::testing::Environment *const sqlite = ::testing::AddGlobalTestEnvironment(new SqliteEnvironment);


TEST(ZHelpDataContentItem, ChildrenKeepOrderAndDieWithTheirParent)
{
    auto *top = new ZHelpDataContentItem(nullptr, L("top"), L("top.html"));
    auto *a = new ZHelpDataContentItem(top, L("a"), L("a.html"));
    auto *b = new ZHelpDataContentItem(top, L("b"), L("b.html"));
    auto *c = new ZHelpDataContentItem(top, L("c"), L("c.html"));
    new ZHelpDataContentItem(b, L("b1"), L("b1.html"));
    EXPECT_EQ(top->children(), (ZList<ZHelpDataContentItem *>{ a, b, c }));
    EXPECT_EQ(b->children().size(), 1);
    EXPECT_EQ(b->title(), L("b"));
    EXPECT_EQ(b->reference(), L("b.html"));
    delete top; // ASan reports a leak of any descendant left behind
}

TEST(ZHelpDataContentItem, CopiesAreDeep)
{
    ZHelpDataContentItem top(nullptr, L("top"), L("top.html"));
    new ZHelpDataContentItem(new ZHelpDataContentItem(&top, L("a"), L("a.html")), L("a1"), L("a1.html"));
    ZHelpDataContentItem copy(top);
    ASSERT_EQ(copy.children().size(), 1);
    EXPECT_NE(copy.children().at(0), top.children().at(0));
    EXPECT_EQ(copy.children().at(0)->children().at(0)->title(), L("a1"));

    // Assigning an item its own child's subtree keeps the source alive while copying.
    ZHelpDataContentItem *child = top.children().at(0);
    top = *child;
    EXPECT_EQ(top.title(), L("a"));
    ASSERT_EQ(top.children().size(), 1);
    EXPECT_EQ(top.children().at(0)->title(), L("a1"));
}

TEST(ZHelpDataIndexItem, EqualityIgnoresTheIdentifier)
{
    EXPECT_EQ(ZHelpDataIndexItem(L("k"), L("id1"), L("r.html")),
              ZHelpDataIndexItem(L("k"), L("id2"), L("r.html")));
    EXPECT_FALSE(ZHelpDataIndexItem(L("k"), L("id"), L("r.html"))
                 == ZHelpDataIndexItem(L("k"), L("id"), L("s.html")));
    EXPECT_FALSE(ZHelpDataIndexItem(L("k"), L("id"), L("r.html"))
                 == ZHelpDataIndexItem(L("K"), L("id"), L("r.html")));
}

TEST(ZHelpDataFilterSection, CopiesShareUntilOneWrites)
{
    ZHelpDataFilterSection first;
    first.addFile(L("a.html"));
    first.addFile(L("a.html"));
    first.addFilterAttribute(L("x"));
    first.addIndex(ZHelpDataIndexItem(L("k"), ZString(), L("a.html")));
    auto *item = new ZHelpDataContentItem(nullptr, L("t"), L("a.html"));
    first.addContent(item);

    ZHelpDataFilterSection second = first;
    // Reading through a copy does not copy: the item pointers are the same.
    EXPECT_EQ(second.contents().at(0), item);
    second.addFile(L("b.html"));
    EXPECT_EQ(first.files(), (ZStringList{ L("a.html"), L("a.html") }));
    EXPECT_EQ(second.files(), (ZStringList{ L("a.html"), L("a.html"), L("b.html") }));
    // The writer got trees of its own; the first keeps its items.
    EXPECT_EQ(first.contents().at(0), item);
    EXPECT_NE(second.contents().at(0), item);
    EXPECT_EQ(second.contents().at(0)->title(), L("t"));

    ZHelpDataFilterSection third = first;
    third.setIndices({});
    third.setFiles({ L("c.html") });
    EXPECT_EQ(first.indices().size(), 1);
    EXPECT_EQ(third.files(), ZStringList{ L("c.html") });
    EXPECT_EQ(third.filterAttributes(), ZStringList{ L("x") });
}

TEST(ZHelpDataFilterSection, SetContentsDeletesWhatItHeld)
{
    ZHelpDataFilterSection section;
    section.addContent(new ZHelpDataContentItem(nullptr, L("old"), L("old.html")));
    ZHelpDataFilterSection shared = section;
    {
        // Destroying one of two sharers deletes nothing.
        ZHelpDataFilterSection gone = section;
    }
    EXPECT_EQ(shared.contents().at(0)->title(), L("old"));

    section.setContents({});
    EXPECT_TRUE(section.contents().isEmpty());
    EXPECT_EQ(shared.contents().size(), 1);
    section.setContents({ new ZHelpDataContentItem(nullptr, L("new"), L("new.html")) });
    EXPECT_EQ(section.contents().at(0)->title(), L("new"));
}

} // namespace
