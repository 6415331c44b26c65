#include "tst_benchmarks.h"

ZTEST_APPLESS_MAIN(tst_Benchmarks)
