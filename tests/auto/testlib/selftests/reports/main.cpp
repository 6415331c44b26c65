#include "tst_reports.h"

ZTEST_APPLESS_MAIN(tst_Reports)
