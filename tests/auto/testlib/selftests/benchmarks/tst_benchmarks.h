#include "testlib/ztest.h"
#include "corelib/kernel/zobject.h"

class tst_Benchmarks : public ZObject
{
    Z_OBJECT
public:
    int bodyRuns = 0;

private Z_SLOTS:
    void fixedCount()
    {
        bodyRuns = 0;
        ZBENCHMARK {
            ++bodyRuns;
        }
        // With "-iterations 10" every pass runs the body exactly ten times.
        ZCOMPARE(bodyRuns, 10);
    }
    void reported_data()
    {
        ZTest::addColumn<double>("value");
        ZTest::newRow("small") << 57.0;
        ZTest::newRow("zero") << 0.0;
    }
    void reported()
    {
        ZFETCH(double, value);
        ZTest::setBenchmarkResult(value, ZTest::WalltimeMilliseconds);
    }
    void spin()
    {
        ZBENCHMARK {
            ++bodyRuns;
        }
    }
    void once()
    {
        ZBENCHMARK_ONCE {
            ++bodyRuns;
        }
    }
};
