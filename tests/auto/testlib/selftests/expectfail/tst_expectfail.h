#include "testlib/ztest.h"
#include "corelib/kernel/zobject.h"

class tst_ExpectFail : public ZObject
{
    Z_OBJECT
private Z_SLOTS:
    void continueAfterXFail()
    {
        ZEXPECT_FAIL("", "known to fail", Continue);
        ZVERIFY(1 == 2);
        ZCOMPARE(3, 3);
    }
    void abortAfterXFail()
    {
        ZEXPECT_FAIL("", "known to fail, stops here", Abort);
        ZCOMPARE(1, 2);
        ZFAIL("not reached");
    }
    void unexpectedPass()
    {
        ZEXPECT_FAIL("", "should fail", Abort);
        ZCOMPARE(4, 4);
    }
    void alreadyExpecting()
    {
        ZEXPECT_FAIL("", "first", Continue);
        ZEXPECT_FAIL("", "second", Continue);
    }
    void otherRow_data()
    {
        ZTest::addColumn<int>("value");
        ZTest::newRow("good") << 1;
        ZTest::newRow("bad") << 2;
    }
    void otherRow()
    {
        ZFETCH(int, value);
        ZEXPECT_FAIL("bad", "only the bad row", Continue);
        ZCOMPARE(value, 1);
    }
    void noVerification()
    {
        ZEXPECT_FAIL("", "nothing follows", Continue);
    }
    void skipped()
    {
        ZSKIP("not on this machine");
    }
};
