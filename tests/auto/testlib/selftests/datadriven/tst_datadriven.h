#include "testlib/ztest.h"
#include "corelib/kernel/zobject.h"
#include "corelib/text/zstring.h"

#include <cstdio>

// Writes a line into the report, where it keeps its place among the incidents.
#define TRACE(...) \
    do { \
        char line[256]; \
        std::snprintf(line, sizeof line, __VA_ARGS__); \
        ZTest::zWarn(line); \
    } while (false)

const char *ZTestGlobalTag();

class tst_DataDriven : public ZObject
{
    Z_OBJECT
private Z_SLOTS:
    void initTestCase_data()
    {
        ZTest::addColumn<int>("g");
        ZTest::newRow("g1") << 10;
        ZTest::newRow("g2") << 20;
    }
    void rows_data()
    {
        TRACE("rows_data runs");
        ZTest::addColumn<int>("l");
        ZTest::addColumn<ZString>("name");
        ZTest::newRow("a") << 1 << ZString::fromLatin1("first");
        ZTest::newRow("b") << 2 << ZString::fromLatin1("second");
        ZTest::newRow("a") << 3 << ZString::fromLatin1("duplicate");
    }
    void rows()
    {
        ZFETCH(int, l);
        ZFETCH(ZString, name);
        ZFETCH_GLOBAL(int, g);
        TRACE("row %s/%s l=%d g=%d %s", ZTest::currentDataTag(), ZTestGlobalTag(), l, g,
                    name.toLatin1().constData());
        ZVERIFY(l < 3);
    }
    void noRows()
    {
        TRACE("noRows tag %s", ZTest::currentDataTag() ? "set" : "null");
    }
    void typedTest_data()
    {
        ZTest::addColumn<int>("expected");
        ZTest::newRow("two") << 2;
    }
    void typedTest()
    {
        ZTEST(1 + 1, expected);
    }
};
