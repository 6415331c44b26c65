#include "corelib/global/zglobal.h"
#include "corelib/global/zglobalstatic.h"
#include "corelib/global/zlogging.h"

#include "platform/testhooks_p.h"
#include "platform/debugreport.h"

#include "shared/debugcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(ZGlobal, Version)
{
    EXPECT_STREQ(zVersion(), "5.3.2");
    EXPECT_EQ(ZO_VERSION, 0x050302);
    EXPECT_TRUE(zSharedBuild());
    EXPECT_EQ(ZSysInfo::windowsVersion(), ZSysInfo::WV_WINDOWS8);
    EXPECT_EQ(ZSysInfo::WindowsVersion, 0x00A0);
}

TEST(ZGlobal, IntSqrt)
{
    struct { unsigned n, root; } cases[] = {
        {0, 0}, {1, 1}, {3, 1}, {15, 3}, {16, 4}, {17, 4},
        {0x3FFFFFFFu, 32767}, {0x40000000u, 32768}, {0xFFFFFFFEu, 65535}, {0xFFFFFFFFu, 65535},
    };
    for (auto c : cases)
        EXPECT_EQ(zo_int_sqrt(c.n), c.root) << c.n;
    // Exhaustive over a stretch, and spot checks against the definition.
    for (unsigned n = 0; n < 100000; ++n) {
        const zuint64 r = zo_int_sqrt(n);
        ASSERT_TRUE(r * r <= n && (r + 1) * (r + 1) > n) << n;
    }
    for (zuint64 n = 0x3FFF0000u; n <= 0xFFFFFFFFu; n += 0x01234567u) {
        const zuint64 r = zo_int_sqrt(unsigned(n));
        ASSERT_TRUE(r * r <= n && (r + 1) * (r + 1) > n) << n;
    }
}

TEST(ZGlobal, NullTests)
{
    EXPECT_TRUE(zIsNull(0.0));
    EXPECT_TRUE(zIsNull(-0.0));
    EXPECT_FALSE(zIsNull(1e-300));
    EXPECT_TRUE(zFuzzyIsNull(1e-12));
    EXPECT_TRUE(zFuzzyIsNull(-1e-12));
    EXPECT_FALSE(zFuzzyIsNull(2e-12));
}

enum TestFlag { NoFlag = 0, FlagA = 0x1, FlagB = 0x2, FlagAB = 0x3, FlagC = 0x4 };
Z_DECLARE_FLAGS(TestFlags, TestFlag)
Z_DECLARE_OPERATORS_FOR_FLAGS(TestFlags)

TEST(ZGlobal, Flags)
{
    TestFlags empty;
    EXPECT_TRUE(empty.testFlag(NoFlag));
    EXPECT_TRUE(!empty);

    TestFlags ab = FlagA | FlagB;
    EXPECT_EQ(int(ab), 3);
    EXPECT_FALSE(ab.testFlag(NoFlag));
    EXPECT_TRUE(ab.testFlag(FlagA));
    EXPECT_TRUE(ab.testFlag(FlagAB));
    EXPECT_FALSE(ab.testFlag(FlagC));

    TestFlags a = FlagA;
    EXPECT_FALSE(a.testFlag(FlagAB)); // every bit must be set
    EXPECT_EQ(int(ab & FlagB), 2);
    EXPECT_EQ(int(ab & 0x1), 1);
    EXPECT_EQ(int(ab ^ FlagA), 2);
    EXPECT_EQ(int(~a) & 0x7, 6);
    a |= FlagC;
    a ^= FlagA;
    EXPECT_EQ(int(a), 4);
    a &= 0;
    EXPECT_TRUE(!a);
}

TEST(ZGlobal, RandRange)
{
    zsrand(42);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) {
        const int r = zrand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 0x7FFF);
        first.push_back(r);
    }
    zsrand(42);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(zrand(), first[size_t(i)]);
}

namespace {
struct Counted {
    static int constructed;
    static int destroyed;
    int value;
    explicit Counted(int v = 7) : value(v) { ++constructed; }
    ~Counted() { ++destroyed; }
};
int Counted::constructed = 0;
int Counted::destroyed = 0;
}

Z_GLOBAL_STATIC(Counted, lazyCounted)
Z_GLOBAL_STATIC_WITH_ARGS(Counted, lazyWithArgs, (42))

TEST(ZGlobal, GlobalStaticIsCreatedOnceOnFirstUse)
{
    EXPECT_FALSE(lazyCounted.exists());
    EXPECT_EQ(Counted::constructed, 0);
    std::vector<std::thread> threads;
    std::vector<Counted *> seen(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[size_t(i)] = lazyCounted; });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(Counted::constructed, 1);
    for (Counted *p : seen)
        EXPECT_EQ(p, seen[0]);
    EXPECT_TRUE(lazyCounted.exists());
    EXPECT_FALSE(lazyCounted.isDestroyed());
    EXPECT_EQ(lazyCounted->value, 7);
    EXPECT_EQ((*lazyWithArgs).value, 42);
}

namespace {
int ignoreReport(int, const char *) { return 0; }
}

TEST(ZGlobal, AssertMessagesNameTheFailedCheck)
{
    // With the debug report told to ignore it, a failed check returns to its caller.
    std::string captured;
    ZoTest::DebugCapture capture;
    const int oldMode = zp::crtSetReportMode(zp::ReportError, zp::ReportModeWindow);
    zp::setReportAnswerHook(ignoreReport);

    zo_assert("x > 0", "somefile.cpp", 12);
    zo_assert_x("ZThing::f", "bad input", "other.cpp", 34);
    zo_check_pointer("mem.cpp", 56);
    int value = 0;
    Z_ASSUME(value != 0);

    zp::setReportAnswerHook(nullptr);
    zp::crtSetReportMode(zp::ReportError, oldMode);
    for (const std::string &line : capture.all())
        captured += line;

    EXPECT_NE(captured.find("ASSERT: \"x > 0\" in file somefile.cpp, line 12\n"), std::string::npos) << captured;
    EXPECT_NE(captured.find("ASSERT failure in ZThing::f: \"bad input\", file other.cpp, line 34\n"), std::string::npos);
    EXPECT_NE(captured.find("In file mem.cpp, line 56: Out of memory\n"), std::string::npos);
    EXPECT_NE(captured.find("ASSERT failure in Z_ASSUME(): \"Assumption in Z_ASSUME(\"value != 0\") was not correct\""),
              std::string::npos);
    // The report names the reporting function's file, not the failed check's.
    EXPECT_NE(captured.find("global/zglobal("), std::string::npos);
}

TEST(ZGlobalDeathTest, FailedAssertionEndsTheProcessWithCodeOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({ int n = 1; Z_ASSERT(n == 2); }, ::testing::ExitedWithCode(1), "ASSERT: \"n == 2\" in file");
    EXPECT_EXIT(Z_UNREACHABLE(), ::testing::ExitedWithCode(1), "Z_UNREACHABLE was reached");
    EXPECT_THROW(Z_CHECK_PTR(static_cast<void *>(nullptr)), std::bad_alloc);
}

#include "corelib/text/zstring.h"

#include <cerrno>

TEST(ZGlobal, ErrorStrings)
{
    EXPECT_TRUE(zo_error_string(0).isEmpty());
    struct { int code; const char *text; } fixed[] = {
        {2, "No such file or directory"}, {13, "Permission denied"},
        {24, "Too many open files"}, {28, "No space left on device"},
    };
    for (const auto &f : fixed)
        EXPECT_EQ(zo_error_string(f.code).toStdString(), f.text);

    // Other codes come from the system, without surrounding white space.
    const std::string text = zo_error_string(EEXIST).toStdString();
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');
    EXPECT_NE(text.front(), ' ');

    errno = EACCES;
    EXPECT_EQ(zo_error_string(-1).toStdString(), "Permission denied");
    EXPECT_TRUE(zo_error_string(987654).isEmpty());
}

namespace {
int g_calls[3];
bool callbackA(void **params) { ++g_calls[0]; *static_cast<bool *>(params[2]) = true; return false; }
bool callbackB(void **) { ++g_calls[1]; return true; }
bool callbackRegistersAnother(void **)
{
    ++g_calls[2];
    ZInternal::registerCallback(ZInternal::EventDeliveryCallback, callbackB);
    return false;
}
}

TEST(ZGlobal, InternalCallbacks)
{
    using namespace ZInternal;
    void *params[3] = {nullptr, nullptr, nullptr};
    bool result = false;
    params[2] = &result;

    EXPECT_FALSE(activateCallbacks(EventDeliveryCallback, params));
    EXPECT_FALSE(unregisterCallback(EventDeliveryCallback, callbackA)); // never registered
    EXPECT_FALSE(registerCallback(Callback(1), callbackA));
    EXPECT_FALSE(registerCallback(Callback(-1), callbackA));

    EXPECT_TRUE(registerCallback(EventDeliveryCallback, callbackA));
    EXPECT_TRUE(registerCallback(EventDeliveryCallback, callbackA));
    EXPECT_FALSE(activateCallbacks(EventDeliveryCallback, params));
    EXPECT_EQ(g_calls[0], 2); // registered twice, called twice
    EXPECT_TRUE(result);

    // Every callback runs even after one returned true; the results are or-ed.
    EXPECT_TRUE(registerCallback(EventDeliveryCallback, callbackB));
    EXPECT_TRUE(registerCallback(EventDeliveryCallback, callbackA));
    EXPECT_TRUE(activateCallbacks(EventDeliveryCallback, params));
    EXPECT_EQ(g_calls[0], 5);
    EXPECT_EQ(g_calls[1], 1);

    // One unregistration removes every occurrence.
    EXPECT_TRUE(unregisterCallback(EventDeliveryCallback, callbackA));
    EXPECT_FALSE(unregisterCallback(EventDeliveryCallback, callbackA));
    EXPECT_TRUE(activateCallbacks(EventDeliveryCallback, params));
    EXPECT_EQ(g_calls[0], 5);
    EXPECT_EQ(g_calls[1], 2);
    EXPECT_TRUE(unregisterCallback(EventDeliveryCallback, callbackB));

    // Activation runs on a copy: a callback registered during it runs next time.
    EXPECT_TRUE(registerCallback(EventDeliveryCallback, callbackRegistersAnother));
    EXPECT_FALSE(activateCallbacks(EventDeliveryCallback, params));
    EXPECT_EQ(g_calls[1], 2);
    EXPECT_TRUE(activateCallbacks(EventDeliveryCallback, params));
    EXPECT_EQ(g_calls[1], 3);
    unregisterCallback(EventDeliveryCallback, callbackRegistersAnother);
    unregisterCallback(EventDeliveryCallback, callbackB);
}
