#include "modelfixture.h"

#include "help/zhelpindexmodel.h"

#include <algorithm>
#include <vector>

namespace {

class IndexModel : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        model = new ZHelpIndexModel(engine->priv);
        ZObject::connect(model, &ZHelpIndexModel::indexCreated, [this] { ++created; });
    }

    bool create(const char *filter)
    {
        const int before = created;
        model->createIndex(L(filter));
        return ZoTest::waitUntil([&] {
            ZCoreApplication::processEvents();
            return created > before;
        });
    }

    ZHelpIndexModel *model = nullptr; // owned by the engine's private data
    int created = 0;
};

TEST_F(IndexModel, KeywordsOfEverySetSortedIgnoringCase)
{
    ASSERT_TRUE(create(""));
    const ZStringList shown = model->stringList();
    // Distinct across sets; "Foo" and "FOO" differ only in case, so their order is open.
    ASSERT_EQ(shown.size(), 7);
    EXPECT_EQ(shown.at(0), L("afoo"));
    EXPECT_EQ(shown.mid(1, 2).contains(L("FOO")) && shown.mid(1, 2).contains(L("Foo")), true);
    EXPECT_EQ(shown.mid(3), (ZStringList{ L("foobar"), L("Index"), L("Lost"), L("Page") }));

    ASSERT_TRUE(create("Zo 5"));
    EXPECT_EQ(model->stringList(), (ZStringList{ L("Index"), L("Lost"), L("Page") }));
}

TEST_F(IndexModel, FilterPicksTheBestMatch)
{
    ASSERT_TRUE(create("B only"));
    ASSERT_EQ(model->stringList().size(), 5);
    // Pin the case-only tie so the rows below are known.
    const bool upperFirst = model->stringList().at(1) == L("FOO");

    ZModelIndex best = model->filter(L("Foo"));
    EXPECT_EQ(model->stringList().size(), 4);
    EXPECT_EQ(model->data(best, Zo::DisplayRole).toString(), L("Foo"));
    EXPECT_EQ(best.row(), upperFirst ? 2 : 1);

    best = model->filter(L("oba"));
    EXPECT_EQ(model->stringList(), ZStringList{ L("foobar") });
    EXPECT_EQ(best.row(), 0);

    best = model->filter(L("nothing"));
    EXPECT_TRUE(model->stringList().isEmpty());
    EXPECT_FALSE(best.isValid());

    // The wildcard selects; the best match is still judged on the filter text.
    best = model->filter(L("foo"), L("*o?a*"));
    EXPECT_EQ(model->stringList(), ZStringList{ L("foobar") });
    EXPECT_EQ(best.row(), 0);

    EXPECT_FALSE(model->filter(ZString()).isValid());
    EXPECT_EQ(model->stringList().size(), 5);
}

TEST_F(IndexModel, LinksComeFromTheActiveReaders)
{
    ASSERT_TRUE(create(""));
    ZMap<ZString, ZUrl> links = model->linksForKeyword(L("Index"));
    std::vector<std::string> urls;
    for (const ZUrl &u : links)
        urls.push_back(u.toString().toStdString());
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls, (std::vector<std::string>{ "zohelp://org.b/docb/b.html#k",
                                               "zohelp://org.zo.test/doc/index.html",
                                               "zohelp://org.zo.test/doc/index.html" }));
    // Two attributes go through the readers' attribute caches.
    ASSERT_TRUE(create("Zo 5"));
    links = model->linksForKeyword(L("Page"));
    EXPECT_EQ(links.size(), 2);
    EXPECT_TRUE(model->linksForKeyword(L("foobar")).isEmpty());
}

TEST_F(IndexModel, SetupDuringARunLeavesNothingBehind)
{
    model->createIndex(ZString());
    ASSERT_TRUE(engine->setupData());
    EXPECT_FALSE(model->isCreatingIndex());
    EXPECT_TRUE(model->stringList().isEmpty());
    for (int i = 0; i < 20; ++i)
        ZCoreApplication::processEvents();
    EXPECT_TRUE(model->linksForKeyword(L("Index")).isEmpty());
    ASSERT_TRUE(create(""));
    EXPECT_EQ(model->stringList().size(), 7);

    model->createIndex(ZString());
    engine->setCollectionFile(L(set.dir + "/other.zhc"));
    EXPECT_FALSE(model->isCreatingIndex());
    EXPECT_TRUE(model->stringList().isEmpty());
}

} // namespace
