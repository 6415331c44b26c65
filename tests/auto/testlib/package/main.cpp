#include "tst_consumer.h"

ZTEST_APPLESS_MAIN(tst_Consumer)
