#include "tst_wordcount.h"

ZTEST_APPLESS_MAIN(tst_WordCount)
