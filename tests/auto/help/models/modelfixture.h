#ifndef MODELFIXTURE_H
#define MODELFIXTURE_H

// Two generated help files in one collection, an engine core whose private data the models
// are built on, and an application whose event loop delivers the workers' results.

#include "helpset.h"

#include "corelib/kernel/zcoreapplication.h"
#include "help/zhelpenginecore.h"
#include "help/zhelpenginecore_p.h"
#include "shared/coreapplicationfixture.h"
#include "shared/waituntil.h"

// The engine core as the help engine builds it: over private data it can hand to models.
class ModelEngine : public ZHelpEngineCore
{
public:
    ModelEngine(ZHelpEngineCorePrivate *p, const ZString &collection) : ZHelpEngineCore(p, nullptr), priv(p)
    {
        p->initialize(collection, this);
    }
    ZHelpEngineCorePrivate *priv;
};

class ModelFixture : public CoreApplicationFixture
{
protected:
    void SetUp() override
    {
        ZSqlDatabase::registerSqlDriver(L("ZSQLITE"), new ZSqlDriverCreator<ZSQLiteDriver>);
        createApplication(false);
        set.create();
        ASSERT_FALSE(set.dir.empty());
        writeFile(set.root + "/b.html", "<title>B page</title>");
        collection = set.dir + "/c.zhc";

        // org.a: the set's two sections; org.b: one section of its own.
        a = generate("a.zch", set.data);
        TestHelpData bData = set.data;
        bData.ns = L("org.b");
        bData.folder = L("docb");
        ZHelpDataFilterSection section;
        section.addFilterAttribute(L("b"));
        section.setFiles({ L("b.html"), L("index.html") });
        auto *top = new ZHelpDataContentItem(nullptr, L("B top"), L("b.html"));
        new ZHelpDataContentItem(top, L("B index"), L("index.html"));
        section.addContent(top);
        for (const char *k : { "foobar", "Foo", "afoo", "FOO", "Index" })
            section.addIndex(ZHelpDataIndexItem(L(k), ZString(), L("b.html#k")));
        bData.sections = { section };
        bData.filters = { customFilter("B only", { L("b") }) };
        b = generate("b.zch", bData);

        engine.reset(new ModelEngine(new ZHelpEngineCorePrivate, L(collection)));
        ASSERT_TRUE(engine->setupData());
        ASSERT_TRUE(engine->registerDocumentation(L(a)));
        ASSERT_TRUE(engine->registerDocumentation(L(b)));
        ASSERT_TRUE(engine->setupData());
    }
    void TearDown() override
    {
        engine.reset();
        set.remove();
        ZSqlDatabase::registerSqlDriver(L("ZSQLITE"), nullptr);
        CoreApplicationFixture::TearDown();
    }

    std::string generate(const char *name, TestHelpData data)
    {
        ZHelpGenerator generator;
        const std::string path = set.dir + "/" + name;
        EXPECT_TRUE(generator.generate(&data, L(path))) << generator.error().toStdString();
        return path;
    }

    // Runs the event loop until the flag is set; false on time-out.
    static bool loopUntil(const bool &flag)
    {
        return ZoTest::waitUntil([&flag] {
            ZCoreApplication::processEvents();
            return flag;
        });
    }

    HelpSet set;
    std::string collection;
    std::string a;
    std::string b;
    std::unique_ptr<ModelEngine> engine;
};

#endif // MODELFIXTURE_H
