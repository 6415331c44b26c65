#include "tst_failinit.h"

ZTEST_APPLESS_MAIN(tst_FailInit)
