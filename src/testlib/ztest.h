#ifndef ZTEST_H
#define ZTEST_H

// Everything a test program needs: checks, data rows, benchmarks and the main function.
#include "testlib/zbenchmark.h"
#include "testlib/ztestcase.h"
#include "testlib/ztestfinddata.h"
#include "testlib/ztesttable.h"
#include "corelib/kernel/zcoreapplication.h"

#define ZTEST_APPLESS_MAIN(TestObject) \
    int main(int argc, char *argv[]) \
    { \
        TestObject tc; \
        return ZTest::zExec(&tc, argc, argv); \
    }

#define ZTEST_MAIN(TestObject) \
    int main(int argc, char *argv[]) \
    { \
        ZCoreApplication app(argc, argv); \
        TestObject tc; \
        return ZTest::zExec(&tc, argc, argv); \
    }

#endif // ZTEST_H
