#include "corelib/global/zlogging.h"
#include "corelib/global/zlogging_p.h"
#include "corelib/io/zloggingcategory.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zstring.h"
#include "platform/testhooks_p.h"
#include "platform/debugreport.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <unistd.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char defaultPattern[] = "%{if-category}%{category}: %{endif}%{message}";

// Captures the debugger output and puts the default pattern and handlers back afterwards.
class ZLogging : public ::testing::Test
{
protected:
    void SetUp() override
    {
        output.clear();
        zp::setDebugOutputHook(capture, &output);
    }
    void TearDown() override
    {
        zInstallMessageHandler(nullptr);
        zInstallMsgHandler(nullptr);
        zp::setDebugOutputHook(nullptr);
        zSetMessagePattern(ZString::fromLatin1(defaultPattern));
    }
    static void capture(const char *text, void *data) { *static_cast<std::string *>(data) += text; }

    std::string output;
};

std::string format(ZoMsgType type, const char *category, const char *message, const char *file = "f.cpp",
                   int line = 12, const char *function = "int ZThing::run(int)")
{
    const ZMessageLogContext context(file, line, function, category);
    return zMessageFormatString(type, context, ZString::fromUtf8(message)).toStdString();
}

struct Received
{
    ZoMsgType type;
    std::string category;
    std::string text;
};
std::vector<Received> g_received;

void recordingHandler(ZoMsgType type, const ZMessageLogContext &context, const ZString &text)
{
    g_received.push_back({ type, context.category ? context.category : "", text.toStdString() });
}

std::vector<std::string> g_legacy;
void legacyHandler(ZoMsgType, const char *text) { g_legacy.push_back(text); }

} // namespace

TEST_F(ZLogging, PatternPlaceholders)
{
    struct Case { const char *pattern; ZoMsgType type; const char *category; const char *expected; };
    const Case cases[] = {
        { defaultPattern, ZtWarningMsg, "zo.core.logging", "zo.core.logging: text\n" },
        { defaultPattern, ZtWarningMsg, "default", "text\n" },
        { defaultPattern, ZtWarningMsg, nullptr, "text\n" },
        { "%{type}:%{if-debug} D%{endif} %{message}", ZtDebugMsg, nullptr, "debug: D text\n" },
        { "%{type}:%{if-debug} D%{endif} %{message}", ZtWarningMsg, nullptr, "warning: text\n" },
        { "%{if-critical}C%{endif}%{if-fatal}F%{endif}%{if-warning}W%{endif}|%{type}", ZtCriticalMsg, nullptr,
          "C|critical\n" },
        { "%{file}:%{line} %{function}", ZtDebugMsg, nullptr, "f.cpp:12 ZThing::run\n" },
        { "[%{category}]", ZtDebugMsg, nullptr, "[]\n" },
        { "%{message", ZtDebugMsg, nullptr, "%{message\n" },        // never closed: literal
        { "%{if-category}%{message}", ZtDebugMsg, "net", "text\n" }, // missing endif still formats
        { "caf\xC3\xA9 %{message}", ZtDebugMsg, nullptr, "caf\xC3\xA9 text\n" },
    };
    for (const Case &c : cases) {
        zSetMessagePattern(ZString::fromUtf8(c.pattern));
        EXPECT_EQ(format(c.type, c.category, "text"), c.expected) << c.pattern;
    }

    zSetMessagePattern(ZString::fromLatin1("%{pid} %{threadid}"));
    const std::string line = format(ZtDebugMsg, nullptr, "x");
    EXPECT_EQ(line.substr(0, line.find(' ')), std::to_string(getpid()));
    EXPECT_EQ(line.substr(line.find(' ') + 1, 2), "0x");

    zSetMessagePattern(ZString::fromLatin1("%{file}|%{function}"));
    EXPECT_EQ(format(ZtDebugMsg, nullptr, "x", nullptr, 0, nullptr), "unknown|unknown\n");
    zSetMessagePattern(ZString::fromLatin1(""));
    EXPECT_EQ(format(ZtDebugMsg, nullptr, "x"), "");
}

// The name set on the application, else the program's base name while an application
// object exists; nothing when neither is there.
TEST_F(ZLogging, AppnamePlaceholderPrintsTheApplicationName)
{
    zSetMessagePattern(ZString::fromLatin1("[%{appname}] %{message}"));
    char arg0[] = "/opt/tools/zo-tool";
    char *argv[] = { arg0, nullptr };
    int argc = 1;

    struct Case { const char *setName; bool withApplication; const char *expected; };
    const Case cases[] = {
        { "", false, "[] m\n" },
        { "Logger", false, "[Logger] m\n" },
        { "Logger", true, "[Logger] m\n" },
        { "", true, "[zo-tool] m\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setName) + (c.withApplication ? " with application" : ""));
        ZCoreApplication::setApplicationName(ZString::fromLatin1(c.setName));
        std::unique_ptr<ZCoreApplication> app;
        if (c.withApplication)
            app.reset(new ZCoreApplication(argc, argv));
        output.clear();
        zWarning("m");
        EXPECT_EQ(output, c.expected);
        EXPECT_EQ(format(ZtDebugMsg, nullptr, "m"), c.expected);
    }
    ZCoreApplication::setApplicationName(ZString());
}

TEST_F(ZLogging, PatternErrorsAreReportedOnceAndThePatternStays)
{
    struct Case { const char *pattern; const char *errors; const char *formatted; };
    const Case cases[] = {
        { "%{foo}", "ZO_MESSAGE_PATTERN: Unknown placeholder %{foo}\n", "\n" },
        { "%{if-debug}%{if-warning}x%{endif}", "ZO_MESSAGE_PATTERN: %{if-*} cannot be nested\n", "\n" },
        { "a%{endif}b", "ZO_MESSAGE_PATTERN: %{endif} without an %{if-*}\n", "ab\n" },
        { "%{if-debug}x", "ZO_MESSAGE_PATTERN: missing %{endif}\n", "x\n" },
        { "%{Message}%{endif}",
          "ZO_MESSAGE_PATTERN: Unknown placeholder %{Message}\nZO_MESSAGE_PATTERN: %{endif} without an %{if-*}\n",
          "\n" },
    };
    for (const Case &c : cases) {
        output.clear();
        zSetMessagePattern(ZString::fromLatin1(c.pattern));
        EXPECT_EQ(output, c.errors) << c.pattern;
        output.clear();
        EXPECT_EQ(format(ZtDebugMsg, nullptr, "m"), c.formatted) << c.pattern;
        EXPECT_EQ(output, "");
    }
}

TEST_F(ZLogging, DefaultHandlerWritesFormattedLinesToTheDebugOutput)
{
    zWarning("value %d of %s", 7, "x\xE2\x82\xAC");
    ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO, "zo.test").critical("cat");
    EXPECT_EQ(output, "value 7 of x\xE2\x82\xAC\nzo.test: cat\n");
}

TEST_F(ZLogging, HandlerInstallationAndLegacyHandlers)
{
    g_received.clear();
    g_legacy.clear();

    // A legacy handler gets everything while no message handler is installed.
    const ZtMsgHandler defaultLegacy = zInstallMsgHandler(legacyHandler);
    ASSERT_NE(defaultLegacy, nullptr);
    EXPECT_EQ(zInstallMsgHandler(legacyHandler), legacyHandler);
    zDebug("to legacy %d", 1);
    EXPECT_EQ(g_legacy, std::vector<std::string>{ "to legacy 1" });
    EXPECT_EQ(output, "");

    const ZtMessageHandler defaultHandler = zInstallMessageHandler(recordingHandler);
    ASSERT_NE(defaultHandler, nullptr);
    ZMessageLogger("f", 1, "g", "zo.net").warning("to handler");
    EXPECT_EQ(g_legacy.size(), 1u);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].type, ZtWarningMsg);
    EXPECT_EQ(g_received[0].category, "zo.net");
    EXPECT_EQ(g_received[0].text, "to handler"); // raw text: no pattern

    // Null restores the default and returns the previous one.
    EXPECT_EQ(zInstallMessageHandler(nullptr), recordingHandler);
    EXPECT_EQ(zInstallMessageHandler(nullptr), defaultHandler);
    EXPECT_EQ(zInstallMsgHandler(nullptr), legacyHandler);
    EXPECT_EQ(zInstallMsgHandler(nullptr), defaultLegacy);
    zDebug("back");
    EXPECT_EQ(output, "back\n");
}

namespace {
void loggingHandler(ZoMsgType type, const ZMessageLogContext &context, const ZString &text)
{
    recordingHandler(type, context, text);
    zWarning("inner %s", "message");
}
}

TEST_F(ZLogging, AHandlerThatLogsDoesNotRecurse)
{
    g_received.clear();
    zInstallMessageHandler(loggingHandler);
    testing::internal::CaptureStderr();
    zDebug("outer");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].text, "outer");
    EXPECT_EQ(err, "inner message"); // unformatted, no line break
}

namespace {
std::atomic<int> g_inside{0};
void rendezvousHandler(ZoMsgType, const ZMessageLogContext &, const ZString &)
{
    ++g_inside;
    // Both threads must be inside at once; a load-delayed thread still gets there.
    ZoTest::waitUntil([] { return g_inside.load() >= 2; });
}
}

TEST_F(ZLogging, TheHandlerRunsOnSeveralThreadsAtOnce)
{
    // Each thread waits inside the handler for the other: a process-wide "inside a
    // handler" mark would send the second message to standard error instead.
    g_inside = 0;
    zInstallMessageHandler(rendezvousHandler);
    std::thread other([] { zDebug("from the other thread"); });
    zDebug("from this thread");
    other.join();
    EXPECT_EQ(g_inside.load(), 2);
}

TEST_F(ZLogging, CategoriesFilterBeforeFormatting)
{
    // Not a "zo." name: those start with debug off by the built-in rules.
    ZLoggingCategory net("app.net");
    EXPECT_TRUE(net.isDebugEnabled() && net.isWarningEnabled() && net.isCriticalEnabled());
    net.setEnabled(ZtDebugMsg, false);
    net.setEnabled(ZtFatalMsg, false); // ignored
    EXPECT_FALSE(net.isEnabled(ZtDebugMsg));
    EXPECT_TRUE(net.isEnabled(ZtWarningMsg));
    EXPECT_TRUE(net.isEnabled(ZtFatalMsg));
    EXPECT_FALSE(net.isEnabled(ZoMsgType(7)));

    // %n shows whether the text was formatted at all.
    int n = -1;
    zDebug(net, "ab%n", &n);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(output, "");
    zWarning(net, "ab%n", &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(output, "app.net: ab\n");

    output.clear();
    static ZLoggingCategory gui("zo.gui");
    const ZMessageLogger::CategoryFunction function = []() -> const ZLoggingCategory & { return gui; };
    zCritical(function, "from function");
    EXPECT_EQ(output, "zo.gui: from function\n");

    // Null and "default" share the default category's name.
    EXPECT_STREQ(ZLoggingCategory(nullptr).categoryName(), ZLoggingCategory::defaultCategory()->categoryName());
    EXPECT_EQ(ZLoggingCategory("default").categoryName(), ZLoggingCategory::defaultCategory()->categoryName());
}

TEST_F(ZLogging, TheDefaultCategoryFiltersUncategorisedMessages)
{
    ZLoggingCategory *def = ZLoggingCategory::defaultCategory();
    ASSERT_NE(def, nullptr);
    def->setEnabled(ZtDebugMsg, false);
    zDebug("dropped");
    ZMessageLogger(nullptr, 0, nullptr, nullptr).debug("dropped too");
    ZMessageLogger(nullptr, 0, nullptr, "other").debug("kept");
    zWarning("warning kept");
    def->setEnabled(ZtDebugMsg, true);
    EXPECT_EQ(output, "other: kept\nwarning kept\n");
}

TEST_F(ZLogging, ErrnoWarningAppendsTheSystemErrorText)
{
    g_received.clear();
    zInstallMessageHandler(recordingHandler);
    zErrnoWarning(2, "open %s", "a.txt");
    zInstallMessageHandler(nullptr);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].type, ZtCriticalMsg);
    EXPECT_EQ(g_received[0].text, "open a.txt (" + zo_error_string(2).toStdString() + ")");

    zSetMessagePattern(ZString::fromLatin1("%{file}|%{function}|%{message}"));
    zErrnoWarning(0, nullptr);
    EXPECT_EQ(output, "unknown|unknown| ()\n");
}

namespace {
struct LogsWhileUnwinding
{
    ~LogsWhileUnwinding() { zWarning("unwinding %d", 3); }
};
struct FatalWhileUnwinding
{
    ~FatalWhileUnwinding() { zFatal("fatal while unwinding"); }
};
}

TEST_F(ZLogging, MessagesDuringUnwindingBypassTheHandler)
{
    g_received.clear();
    zInstallMessageHandler(recordingHandler);
    zSetMessagePattern(ZString::fromLatin1("P:%{message}"));
    try {
        LogsWhileUnwinding guard;
        throw std::runtime_error("x");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(g_received.empty());
    EXPECT_EQ(output, "unwinding 3"); // no pattern, no line break
}

TEST(ZLoggingFunctionName, ReducesSignatures)
{
    struct Case { const char *signature; const char *expected; };
    const Case cases[] = {
        { "", "" },
        { "void __cdecl ZAbstractAnimation::pause(void)", "ZAbstractAnimation::pause" },
        { "class ZAbstractAnimation *__cdecl ZAnimationGroup::takeAnimation(int)", "ZAnimationGroup::takeAnimation" },
        { "void __cdecl ZVariantConstructor<struct `anonymous namespace'::CoreTypesFilter>::delegate(const void *)",
          "ZVariantConstructor::delegate" },
        { "void __cdecl zo_assert(const char *,const char *,int) throw()", "throw" },
        { "int ZThing::run(int) const", "ZThing::run" },
        { "void f(T) [with T = int]", "f" },
        { "bool ZThing::operator<(const ZThing&) const", "ZThing::operator<" },
        { "bool ZThing::operator()(int)", "ZThing::operator()" },
        { "bool operator>=(int, int)", "operator>=" },
        { "bool operator >(int, int)", "operator>" },
        { "const ZString &ZThing::name() const", "ZThing::name" },
        { "main", "main" },
        { "broken(", "broken(" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(zShortFunctionName(c.signature), c.expected) << c.signature;
}

namespace {
int ignoreReport(int, const char *) { return 0; }
}

TEST_F(ZLogging, AnIgnoredFatalMessageReturns)
{
    const int oldMode = zp::crtSetReportMode(zp::ReportError, zp::ReportModeWindow);
    zp::setReportAnswerHook(ignoreReport);
    zFatal("fatal %d", 1);
    zp::setReportAnswerHook(nullptr);
    zp::crtSetReportMode(zp::ReportError, oldMode);
    EXPECT_EQ(output.substr(0, 8), "fatal 1\n");
    // The debug report names the logging call site.
    EXPECT_NE(output.find("Debug report (5.3.2): "), std::string::npos) << output;
    EXPECT_NE(output.find("tst_zlogging.cpp("), std::string::npos) << output;
}

using ZLoggingDeathTest = ZLogging;

TEST_F(ZLoggingDeathTest, FatalLevels)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    zp::setDebugOutputHook(nullptr);
    EXPECT_EXIT(zFatal("the end"), testing::ExitedWithCode(1), "the end");
    EXPECT_EXIT(
        {
            zputenv("ZO_FATAL_WARNINGS", "1");
            zWarning("first warning");
            std::exit(0);
        },
        testing::ExitedWithCode(1), "first warning");
    EXPECT_EXIT(
        {
            zputenv("ZO_FATAL_CRITICALS", "yes");
            zWarning("a warning");
            zCritical("a critical");
            std::exit(0);
        },
        testing::ExitedWithCode(1), "a warning\n(.|\n)*a critical");
    // The emergency path ends the process too, and cannot be ignored.
    EXPECT_EXIT(
        {
            zp::crtSetReportMode(zp::ReportError, zp::ReportModeWindow);
            zp::setReportAnswerHook(ignoreReport);
            try {
                FatalWhileUnwinding guard;
                throw std::runtime_error("x");
            } catch (const std::runtime_error &) {
            }
            std::exit(0);
        },
        testing::ExitedWithCode(1), "fatal while unwinding");
    // Read once: setting it after the first warning changes nothing.
    EXPECT_EXIT(
        {
            zWarning("before");
            zputenv("ZO_FATAL_WARNINGS", "1");
            zWarning("after");
            std::exit(3);
        },
        testing::ExitedWithCode(3), "after");
}

TEST_F(ZLoggingDeathTest, PatternFromTheEnvironmentWins)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    zp::setDebugOutputHook(nullptr);
    EXPECT_EXIT(
        {
            zputenv("ZO_MESSAGE_PATTERN", "ENV %{type}: %{message}");
            zSetMessagePattern(ZString::fromLatin1("CODE %{message}"));
            zWarning("hello");
            std::exit(3);
        },
        testing::ExitedWithCode(3), "ENV warning: hello");
}
