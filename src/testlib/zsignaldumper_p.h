#ifndef ZSIGNALDUMPER_P_H
#define ZSIGNALDUMPER_P_H

#include "testlib/ztest_global.h"

// Traces every signal emission and the slots it calls into the test log ("-vs"), indented
// by nesting depth. The depth is kept per thread, so emissions on workers do not shift the
// main thread's lines.
class Z_TESTLIB_EXPORT ZSignalDumper
{
public:
    static void startDump();
    static void endDump();
};

#endif // ZSIGNALDUMPER_P_H
