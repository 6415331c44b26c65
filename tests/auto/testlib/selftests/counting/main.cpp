#include "tst_counting.h"

ZTEST_APPLESS_MAIN(tst_Counting)
