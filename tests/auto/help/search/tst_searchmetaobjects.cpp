#include "corelib/kernel/zmetaobject.h"
#include "help/zhelpsearchindexreader_clucene_p.h"
#include "help/zhelpsearchindexreader_default_p.h"
#include "help/zhelpsearchindexwriter_clucene_p.h"
#include "help/zhelpsearchindexwriter_default_p.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> ownMethods(const ZMetaObject &mo)
{
    std::vector<std::string> out;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const ZMetaMethod m = mo.method(i);
        std::string line = std::string(m.methodType() == ZMetaMethod::Signal ? "signal " : "other ")
            + m.methodSignature().constData();
        for (const ZByteArray &name : m.parameterNames())
            line += std::string(" ") + name.constData();
        out.push_back(line);
    }
    return out;
}

TEST(SearchMetaObjects, ThreadClassesCarryTheirSignalsUnderQualifiedNames)
{
    namespace fts = fulltextsearch;
    const struct
    {
        const ZMetaObject *mo;
        const char *name, *super;
        ::std::vector<::std::string> methods;
    } cases[] = {
        { &fts::ZHelpSearchIndexReader::staticMetaObject, "fulltextsearch::ZHelpSearchIndexReader", "ZThread",
          { "signal searchingStarted()", "signal searchingFinished(int) hits" } },
        { &fts::std::ZHelpSearchIndexReaderDefault::staticMetaObject,
          "fulltextsearch::std::ZHelpSearchIndexReaderDefault", "fulltextsearch::ZHelpSearchIndexReader", {} },
        { &fts::std::ZHelpSearchIndexWriter::staticMetaObject, "fulltextsearch::std::ZHelpSearchIndexWriter", "ZThread",
          { "signal indexingStarted()", "signal indexingFinished()" } },
        { &fts::clucene::ZHelpSearchIndexReaderClucene::staticMetaObject,
          "fulltextsearch::clucene::ZHelpSearchIndexReaderClucene", "fulltextsearch::ZHelpSearchIndexReader", {} },
        { &fts::clucene::ZHelpSearchIndexWriter::staticMetaObject, "fulltextsearch::clucene::ZHelpSearchIndexWriter",
          "ZThread", { "signal indexingStarted()", "signal indexingFinished()" } },
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(c.mo->className(), c.name);
        EXPECT_STREQ(c.mo->superClass()->className(), c.super);
        EXPECT_EQ(ownMethods(*c.mo), c.methods) << c.name;
        EXPECT_EQ(c.mo->propertyCount(), c.mo->propertyOffset()) << c.name;
    }
}

TEST(SearchMetaObjects, CastsFollowTheQualifiedNames)
{
    fulltextsearch::std::ZHelpSearchIndexReaderDefault reader;
    const struct
    {
        const char *name;
        bool self;
    } cases[] = {
        { "fulltextsearch::std::ZHelpSearchIndexReaderDefault", true },
        { "fulltextsearch::ZHelpSearchIndexReader", true },
        { "ZThread", true },
        { "ZHelpSearchIndexReaderDefault", false },
        { "fulltextsearch::std::ZHelpSearchIndexWriter", false },
        { nullptr, false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(reader.zo_metacast(c.name), c.self ? static_cast<void *>(&reader) : nullptr)
            << (c.name ? c.name : "null");
    fulltextsearch::clucene::ZHelpSearchIndexReaderClucene engineReader;
    EXPECT_EQ(engineReader.zo_metacast("fulltextsearch::clucene::ZHelpSearchIndexReaderClucene"), &engineReader);
    EXPECT_EQ(engineReader.zo_metacast("fulltextsearch::ZHelpSearchIndexReader"), &engineReader);
    EXPECT_EQ(engineReader.zo_metacast("fulltextsearch::std::ZHelpSearchIndexReaderDefault"), nullptr);
    EXPECT_EQ(engineReader.zo_metacast(nullptr), nullptr);

    // The search engine connects by signature text.
    const ZMetaObject *mo = reader.metaObject();
    EXPECT_EQ(mo->indexOfSignal("searchingFinished(int)"), ZThread::staticMetaObject.methodCount() + 1);
    int finished = -1;
    ASSERT_TRUE(ZObject::connect(&reader, "2searchingFinished(int)", &reader, "2searchingStarted()"));
    ZObject::connect(&reader, &fulltextsearch::ZHelpSearchIndexReader::searchingStarted, [&] { finished = 1; });
    reader.searchingFinished(3);
    EXPECT_EQ(finished, 1);
}

} // namespace
