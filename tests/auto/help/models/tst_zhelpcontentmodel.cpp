#include "modelfixture.h"

#include "help/zhelpcontentmodel.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

// The tree as "depth title url" lines, walked through the model's own index and parent.
std::vector<std::string> walk(const ZHelpContentModel &model)
{
    std::vector<std::string> out;
    std::function<void(const ZModelIndex &, int)> visit = [&](const ZModelIndex &parent, int depth) {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const ZModelIndex index = model.index(row, 0, parent);
            EXPECT_EQ(model.parent(index), parent);
            ZHelpContentItem *item = model.contentItemAt(index);
            EXPECT_EQ(item->row(), row);
            out.push_back(std::to_string(depth) + " " + model.data(index, Zo::DisplayRole).toString().toStdString()
                          + " " + item->url().toString().toStdString());
            visit(index, depth + 1);
        }
    };
    visit(ZModelIndex(), 0);
    return out;
}

class ContentModel : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        model = new ZHelpContentModel(engine->priv);
        ZObject::connect(model, &ZHelpContentModel::contentsCreated, [this] { ++created; });
        ZObject::connect(model, &ZHelpContentModel::contentsCreationStarted, [this] { ++started; });
    }

    bool create(const char *filter)
    {
        const int before = created;
        model->createContents(L(filter));
        return ZoTest::waitUntil([&] {
            ZCoreApplication::processEvents();
            return created > before;
        });
    }

    ZHelpContentModel *model = nullptr; // owned by the engine's private data
    int created = 0;
    int started = 0;
};

TEST_F(ContentModel, TreeOfEverySetUnderTheFilter)
{
    EXPECT_FALSE(model->index(0, 0).isValid());
    EXPECT_EQ(model->rowCount(), 0);
    ASSERT_TRUE(create(""));
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(model->isCreatingContents());
    EXPECT_EQ(walk(*model), (std::vector<std::string>{
        "0 Index zohelp://org.zo.test/doc/index.html",
        "1 Page zohelp://org.zo.test/doc/sub/page.html#x",
        "2 Deep zohelp://org.zo.test/doc/sub/page.html#deep",
        "1 Notes zohelp://org.zo.test/doc/notes.txt",
        "0 B top zohelp://org.b/docb/b.html",
        "1 B index zohelp://org.b/docb/index.html" }));
    EXPECT_FALSE(model->data(model->index(0, 0), Zo::ToolTipRole).isValid());
    EXPECT_EQ(model->columnCount(), 1);

    ASSERT_TRUE(create("B only"));
    EXPECT_EQ(walk(*model), (std::vector<std::string>{ "0 B top zohelp://org.b/docb/b.html",
                                                       "1 B index zohelp://org.b/docb/index.html" }));
}

TEST_F(ContentModel, RestartDeliversBothRunsInOrder)
{
    std::vector<int> sizes;
    ZObject::connect(model, &ZHelpContentModel::contentsCreated, [&] { sizes.push_back(model->rowCount()); });
    model->createContents(ZString());
    model->createContents(ZString());
    ASSERT_TRUE(ZoTest::waitUntil([&] {
        ZCoreApplication::processEvents();
        return created == 2;
    }));
    ASSERT_EQ(sizes.size(), 2u);
    // The first run may have been cut short; the last one is complete.
    EXPECT_LE(sizes[0], 2);
    EXPECT_EQ(sizes[1], 2);
}

TEST_F(ContentModel, SetupDuringARunDropsEverything)
{
    int resets = 0;
    ZObject::connect(model, &ZAbstractItemModel::modelReset, [&] { ++resets; });
    model->createContents(ZString());
    // Invalidates (and waits for the worker) before the readers are replaced.
    ASSERT_TRUE(engine->setupData());
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(model->isCreatingContents());
    EXPECT_EQ(model->rowCount(), 0);
    // A take-over still pending brings nothing.
    for (int i = 0; i < 20; ++i)
        ZCoreApplication::processEvents();
    EXPECT_EQ(model->rowCount(), 0);
    ASSERT_TRUE(create(""));
    EXPECT_EQ(model->rowCount(), 2);
}

TEST_F(ContentModel, CollectionChangeStopsTheWorkerAndDropsTheTree)
{
    ASSERT_TRUE(create(""));
    model->createContents(ZString());
    engine->setCollectionFile(L(set.dir + "/other.zhc"));
    EXPECT_FALSE(model->isCreatingContents());
    EXPECT_EQ(model->rowCount(), 0);
    for (int i = 0; i < 20; ++i)
        ZCoreApplication::processEvents();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(ContentModel, EntriesThatJumpOrStartDeepFindAParent)
{
    // Contents of the only section rewritten as raw entries: depth 2 first (dropped), then
    // 0, 3 (below the last item), 1 (no open parent left: below the root), 0.
    auto entry = [](int depth, const char *ref, const char *title) {
        std::string out;
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((uint32_t(depth) >> shift) & 0xff);
        for (const char *s : { ref, title }) {
            const uint32_t n = uint32_t(std::strlen(s) * 2);
            for (int shift = 24; shift >= 0; shift -= 8)
                out += char((n >> shift) & 0xff);
            for (const char *c = s; *c; ++c) {
                out += '\0';
                out += *c;
            }
        }
        return out;
    };
    const std::string blob = entry(2, "x.html", "Lost") + entry(0, "a.html", "A") + entry(3, "b.html", "B")
        + entry(1, "c.html", "C") + entry(0, "d.html", "D");
    std::string hex;
    for (unsigned char c : blob) {
        static const char digits[] = "0123456789ABCDEF";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    ASSERT_EQ(sqliteRows(b, "UPDATE ContentsTable SET Data=X'" + hex + "'"), "");
    ASSERT_TRUE(create("B only"));
    EXPECT_EQ(walk(*model), (std::vector<std::string>{
        "0 A zohelp://org.b/docb/a.html", "1 B zohelp://org.b/docb/b.html",
        "0 C zohelp://org.b/docb/c.html", "0 D zohelp://org.b/docb/d.html" }));
}

} // namespace
