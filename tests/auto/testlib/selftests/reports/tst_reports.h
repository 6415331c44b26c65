#include "testlib/ztest.h"
#include "corelib/kernel/zobject.h"

// Names and texts that markup, CSV quoting and UTF-8 checks trip over, in every kind of event.
class tst_Reports : public ZObject
{
    Z_OBJECT

private Z_SLOTS:
    void initTestCase_data()
    {
        ZTest::addColumn<int>("unused");
        ZTest::newRow("glob-al") << 0;
    }
    void passes() { ZVERIFY(true); }
    void hostile_data()
    {
        ZTest::addColumn<int>("n");
        ZTest::newRow("a,\"b\"") << 1;
        ZTest::newRow("]]>-\xE9") << 2;
    }
    void hostile()
    {
        ZFETCH(int, n);
        zWarning("warning ]]> -- \xC3\xA9 row %d", n);
        ZVERIFY2(n == 0, "failed ]]> -- here \xE9 <&> \"quoted\"");
    }
    void expected()
    {
        ZEXPECT_FAIL("", "known-bug ]]>", Continue);
        ZVERIFY(false);
        ZSKIP("skipped -- \xE9");
    }
    void bench_data()
    {
        ZTest::addColumn<double>("value");
        ZTest::newRow("x,\"y\"") << 2.0;
        ZTest::newRow("plain") << 1.0;
    }
    void bench()
    {
        ZFETCH(double, value);
        ZTest::setBenchmarkResult(value, ZTest::WalltimeMilliseconds);
    }
};
