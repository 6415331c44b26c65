#include "helpset.h"

#include "corelib/kernel/zmetaobject.h"
#include "help/zhelpcollectionhandler_p.h"
#include "help/zhelpcontentmodel.h"
#include "help/zhelpdbreader_p.h"
#include "help/zhelpenginecore.h"
#include "help/zhelpenginecore_p.h"
#include "help/zhelpindexmodel.h"

#include <vector>

namespace {

// "<kind> <access> <signature> <parameter names>" for each of the class's own methods.
std::vector<std::string> ownMethods(const ZMetaObject &mo)
{
    static const char *kinds[] = { "method", "signal", "slot", "constructor" };
    static const char *access[] = { "private", "protected", "public" };
    std::vector<std::string> out;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const ZMetaMethod m = mo.method(i);
        std::string line = std::string(kinds[m.methodType()]) + " " + access[m.access()] + " "
            + m.methodSignature().constData();
        for (const ZByteArray &name : m.parameterNames())
            line += std::string(" ") + name.constData();
        out.push_back(line);
    }
    return out;
}

struct MetaCase
{
    const ZMetaObject *mo;
    const char *className;
    const char *superName;
    std::vector<std::string> methods;
};

TEST(HelpMetaObjects, SignaturesAsTheClassesConnectByThem)
{
    const MetaCase cases[] = {
        { &ZHelpEngineCore::staticMetaObject, "ZHelpEngineCore", "ZObject",
          { "signal public setupStarted()", "signal public setupFinished()",
            "signal public currentFilterChanged(ZString) newFilter", "signal public warning(ZString) msg" } },
        { &ZHelpEngineCorePrivate::staticMetaObject, "ZHelpEngineCorePrivate", "ZObject",
          { "slot private errorReceived(ZString) msg" } },
        { &ZHelpDBReader::staticMetaObject, "ZHelpDBReader", "ZObject", {} },
        { &ZHelpGenerator::staticMetaObject, "ZHelpGenerator", "ZObject",
          { "signal public statusChanged(ZString) msg", "signal public progressChanged(double) progress",
            "signal public warning(ZString) msg" } },
        { &ZHelpCollectionHandler::staticMetaObject, "ZHelpCollectionHandler", "ZObject",
          { "signal public error(ZString) msg" } },
        { &ZHelpContentModel::staticMetaObject, "ZHelpContentModel", "ZAbstractItemModel",
          { "signal public contentsCreationStarted()", "signal public contentsCreated()",
            "slot private insertContents()", "slot private invalidateContents(bool) onShutDown",
            "slot private invalidateContents()" } },
        { &ZHelpIndexModel::staticMetaObject, "ZHelpIndexModel", "ZStringListModel",
          { "signal public indexCreationStarted()", "signal public indexCreated()",
            "slot private insertIndices()", "slot private invalidateIndex(bool) onShutDown",
            "slot private invalidateIndex()" } },
    };
    for (const MetaCase &c : cases) {
        EXPECT_STREQ(c.mo->className(), c.className);
        EXPECT_STREQ(c.mo->superClass()->className(), c.superName);
        EXPECT_EQ(ownMethods(*c.mo), c.methods) << c.className;
        if (c.mo != &ZHelpEngineCore::staticMetaObject) {
            EXPECT_EQ(c.mo->propertyCount(), c.mo->propertyOffset()) << c.className;
        }
    }
    // The one-argument-less entries are the clones a default argument makes.
    const ZMetaObject &content = ZHelpContentModel::staticMetaObject;
    EXPECT_TRUE(content.method(content.methodOffset() + 4).attributes() & ZMetaMethod::Cloned);
    const ZMetaObject &gen = ZHelpGenerator::staticMetaObject;
    EXPECT_EQ(gen.indexOfSignal("progressChanged(double)"), gen.methodOffset() + 1);
}

TEST(HelpMetaObjects, EngineCorePropertiesGoThroughTheSetters)
{
    const ZMetaObject &mo = ZHelpEngineCore::staticMetaObject;
    ASSERT_EQ(mo.propertyCount() - mo.propertyOffset(), 3);
    const char *names[] = { "autoSaveFilter", "collectionFile", "currentFilter" };
    const char *types[] = { "bool", "ZString", "ZString" };
    for (int i = 0; i < 3; ++i) {
        const ZMetaProperty p = mo.property(mo.propertyOffset() + i);
        EXPECT_STREQ(p.name(), names[i]);
        EXPECT_STREQ(p.typeName(), types[i]);
        EXPECT_TRUE(p.isWritable());
        EXPECT_TRUE(p.isStored());
        EXPECT_TRUE(p.isDesignable());
        EXPECT_TRUE(p.isScriptable());
        EXPECT_FALSE(p.isResettable());
        EXPECT_FALSE(p.hasNotifySignal());
    }

    HelpSet set;
    set.create();
    {
        ZHelpEngineCore core(L(set.dir + "/c.zhc"));
        ASSERT_TRUE(core.setupData());
        std::vector<std::string> changes;
        ZObject::connect(&core, &ZHelpEngineCore::currentFilterChanged,
                         [&](const ZString &f) { changes.push_back(f.toStdString()); });
        EXPECT_TRUE(core.setProperty("currentFilter", L("F")));
        EXPECT_EQ(changes, std::vector<std::string>{ "F" });
        EXPECT_TRUE(core.setProperty("autoSaveFilter", false));
        EXPECT_FALSE(core.autoSaveFilter());
        EXPECT_EQ(core.property("collectionFile").toString(), L(set.dir + "/c.zhc"));
        EXPECT_NE(ZHelpEngineCore::staticMetaObject.cast(&core), nullptr);
    }
    set.remove();
}

} // namespace
