#ifndef ZTESTCASE_P_H
#define ZTESTCASE_P_H

#include "testlib/ztestcase.h"

class ZMetaMethod;
class ZMetaObject;

namespace ZTest {

// One command-line selector: the method and its data tag (null: every row).
struct TestFunctionSelector {
    int function;
    char *data;
};

extern TestFunctionSelector *testFuncs;
extern int testFuncCount;
extern ZObject *currentTestObject;
extern bool noCrashHandler;

bool isValidSlot(const ZMetaMethod &sl);
void zPrintTestSlots(FILE *stream, const char *filter = nullptr);
void zPrintDataTags(FILE *stream);
void zRun();

void setEventDelay(int ms);
void setKeyDelay(int ms);
void setMouseDelay(int ms);

// The signal tracer of "-vs" plugs in here; without one the option does nothing.
struct SignalTraceHooks {
    void (*begin)() = nullptr;
    void (*end)() = nullptr;
};
Z_TESTLIB_EXPORT SignalTraceHooks &signalTraceHooks();
void beginSignalTrace();
void endSignalTrace();

} // namespace ZTest

#endif // ZTESTCASE_P_H
