#include <testlib/ztest.h>
#include <corelib/kernel/zobject.h>

#include <cstring>
#include <memory>

class tst_Consumer : public ZObject
{
    Z_OBJECT
private Z_SLOTS:
    void conversions()
    {
        std::unique_ptr<char[]> hex(ZTest::toHexRepresentation("\x01\xff", 2));
        ZCOMPARE(static_cast<const char *>(hex.get()), "01 FF");
        ZCOMPARE(ZTest::keyToAscii(ZTest::asciiToKey('q')), 'q');
    }
    void rows_data()
    {
        ZTest::addColumn<int>("n");
        ZTest::newRow("one") << 1;
        ZTest::newRow("two") << 2;
    }
    void rows()
    {
        ZFETCH(int, n);
        ZVERIFY(n > 0);
    }
};
