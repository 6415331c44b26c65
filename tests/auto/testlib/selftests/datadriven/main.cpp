#include "tst_datadriven.h"

#include "testlib/ztestresult_p.h"

const char *ZTestGlobalTag()
{
    return ZTestResult::currentGlobalDataTag();
}

ZTEST_APPLESS_MAIN(tst_DataDriven)
