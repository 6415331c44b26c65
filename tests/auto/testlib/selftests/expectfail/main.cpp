#include "tst_expectfail.h"

ZTEST_APPLESS_MAIN(tst_ExpectFail)
