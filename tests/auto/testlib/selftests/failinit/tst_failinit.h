#include "testlib/ztest.h"
#include "corelib/kernel/zobject.h"

class tst_FailInit : public ZObject
{
    Z_OBJECT
private Z_SLOTS:
    void initTestCase()
    {
        ZCOMPARE(1, 2);
    }
    void neverRuns()
    {
        ZFAIL("ran after a failed initTestCase");
    }
    void cleanupTestCase()
    {
        ZTest::zWarn("cleanupTestCase runs");
    }
};
