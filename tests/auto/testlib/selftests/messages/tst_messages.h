#include "testlib/ztest.h"
#include "corelib/kernel/zobject.h"
#include "corelib/text/zregularexpression.h"
#include "corelib/text/zstring.h"

class tst_Messages : public ZObject
{
    Z_OBJECT
private Z_SLOTS:
    void ignoredWithTrailingBlank()
    {
        ZTest::ignoreMessage(ZtWarningMsg, "word ");
        ZTest::ignoreMessage(ZtWarningMsg, "word ");
        ZTest::ignoreMessage(ZtWarningMsg, "word ");
        zWarning("word");
        zWarning("word ");
        zWarning("word");
        // The entries are used up: this one is logged.
        zWarning("word");
    }
    void ignoredByExpression()
    {
        ZTest::ignoreMessage(ZtDebugMsg, ZRegularExpression(ZString::fromLatin1("b+c")));
        zDebug("aaabbbccc");
    }
    void neverReceived()
    {
        ZTest::ignoreMessage(ZtWarningMsg, "never sent");
        ZTest::ignoreMessage(ZtCriticalMsg, ZRegularExpression(ZString::fromLatin1("x.*y")));
    }
    void manyWarnings()
    {
        for (int i = 0; i < 5; ++i)
            zWarning("warning %d", i);
    }
    void controlBytes()
    {
        zWarning("cr\rand\x1b" "escape\x7f");
    }
    void fatal()
    {
        zFatal("the end");
    }
};
