#include "tst_exception.h"

ZTEST_APPLESS_MAIN(tst_Exception)
