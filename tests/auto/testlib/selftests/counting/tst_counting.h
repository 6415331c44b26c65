#include "testlib/ztest.h"
#include "corelib/kernel/zobject.h"

#include <string>

class tst_Counting : public ZObject
{
    Z_OBJECT
private Z_SLOTS:
    void manyFailures_data()
    {
        ZTest::addColumn<int>("n");
        for (int i = 0; i < 200; ++i)
            ZTest::newRow(std::to_string(i).c_str()) << i;
    }
    void manyFailures()
    {
        ZFETCH(int, n);
        ZVERIFY(n < 0);
    }
    void hugeMessage()
    {
        // 3 MiB of two-byte characters: the report keeps the first 2 MiB.
        std::string text;
        for (int i = 0; i < 3 * 1024 * 1024 / 2; ++i)
            text += "\xc3\xa9";
        ZTest::zFail(text.c_str(), nullptr, 0);
    }
    void passes()
    {
        ZCOMPARE(1.0f, 1.000001f);
        ZCOMPARE(1.0, 1.0 + 1e-13);
    }
};
