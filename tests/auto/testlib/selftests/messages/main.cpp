#include "tst_messages.h"

ZTEST_APPLESS_MAIN(tst_Messages)
