#include "platform/debugoutput.h"
#include "platform/debugreport.h"
#include "platform/testhooks_p.h"

#include "shared/debugcapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace {

struct Answer
{
    int calls = 0;
    int type = -1;
    std::string message;
    int reply = 0;
};
Answer g_answer;

int answerHook(int reportType, const char *message)
{
    ++g_answer.calls;
    g_answer.type = reportType;
    g_answer.message = message ? message : "(null)";
    return g_answer.reply;
}

class DebugReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int t = 0; t < 3; ++t)
            savedModes[t] = zp::crtSetReportMode(t, zp::ReportModeQuery);
        g_answer = Answer();
    }
    void TearDown() override
    {
        zp::setReportAnswerHook(nullptr);
        for (int t = 0; t < 3; ++t)
            zp::crtSetReportMode(t, savedModes[t]);
    }
    int savedModes[3];
};

// Reads what reaches the standard error stream while f runs.
template <typename F>
std::string captureStderr(F f)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "(no pipe)";
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(pipeFds[1], STDERR_FILENO);
    f();
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(pipeFds[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    return text;
}

void recordLine(const char *text, void *data)
{
    static_cast<std::string *>(data)->append(text);
}

} // namespace

TEST(DebugOutput, GoesToStandardErrorWithoutAHook)
{
    const std::string text = captureStderr([] {
        zp::outputDebugString("first line\n");
        zp::outputDebugString(nullptr);
        zp::outputDebugString("caf\xc3\xa9\n");
    });
    EXPECT_EQ(text, "first line\ncaf\xc3\xa9\n");
}

TEST(DebugOutput, HookTakesTheTextInsteadOfStandardError)
{
    std::string captured;
    std::string err = captureStderr([&] {
        const zp::DebugOutputHook before = zp::setDebugOutputHook(recordLine, &captured);
        EXPECT_EQ(before, nullptr);
        zp::outputDebugString("to the hook\n");
        EXPECT_EQ(zp::setDebugOutputHook(nullptr), &recordLine);
        zp::outputDebugString("to stderr\n");
    });
    EXPECT_EQ(captured, "to the hook\n");
    EXPECT_EQ(err, "to stderr\n");
}

TEST_F(DebugReport, ModesAreSetPerTypeAndQueried)
{
    EXPECT_EQ(zp::crtSetReportMode(zp::ReportWarn, zp::ReportModeQuery), zp::ReportModeDebug);
    EXPECT_EQ(zp::crtSetReportMode(zp::ReportError, zp::ReportModeWindow), zp::ReportModeDebug);
    EXPECT_EQ(zp::crtSetReportMode(zp::ReportError, zp::ReportModeQuery), zp::ReportModeWindow);
    EXPECT_EQ(zp::crtSetReportMode(zp::ReportAssert, zp::ReportModeQuery), zp::ReportModeDebug);
    EXPECT_EQ(zp::crtSetReportMode(3, zp::ReportModeQuery), -1);
    EXPECT_EQ(zp::crtSetReportMode(-1, zp::ReportModeDebug), -1);
}

TEST_F(DebugReport, TextReachesTheDebugOutput)
{
    const struct {
        const char *file;
        int line;
        const char *module;
        const char *message;
        const char *expected;
    } cases[] = {
        {"zlogging.cpp", 12, "Zo5Core", "boom", "Debug report (Zo5Core): zlogging.cpp(12): boom\n"},
        {"a.cpp", 0, nullptr, "no module", "Debug report: a.cpp(0): no module\n"},
        {"a.cpp", 3, "", "empty module", "Debug report: a.cpp(3): empty module\n"},
        {nullptr, -1, nullptr, nullptr, "Debug report: (-1): \n"},
    };
    for (const auto &c : cases) {
        ZoTest::DebugCapture capture;
        EXPECT_EQ(zp::crtDbgReport(zp::ReportWarn, c.file, c.line, c.module, c.message), 0);
        ASSERT_EQ(capture.total(), 1);
        EXPECT_EQ(capture.all()[0], c.expected);
    }
}

TEST_F(DebugReport, WindowModeAsksTheAnswerHookAfterPrinting)
{
    zp::crtSetReportMode(zp::ReportAssert, zp::ReportModeWindow);
    zp::setReportAnswerHook(answerHook);
    for (int reply : {0, 1, -1}) {
        g_answer = Answer();
        g_answer.reply = reply;
        ZoTest::DebugCapture capture;
        EXPECT_EQ(zp::crtDbgReport(zp::ReportAssert, "f.cpp", 7, nullptr, "check"), reply);
        EXPECT_EQ(g_answer.calls, 1);
        EXPECT_EQ(g_answer.type, int(zp::ReportAssert));
        EXPECT_EQ(g_answer.message, "check");
        EXPECT_EQ(capture.count("Debug report: f.cpp(7): check\n"), 1);
    }
}

TEST_F(DebugReport, WindowModeWithoutAHookAnswersAbort)
{
    zp::crtSetReportMode(zp::ReportError, zp::ReportModeWindow);
    ZoTest::DebugCapture capture;
    EXPECT_EQ(zp::crtDbgReport(zp::ReportError, "f.cpp", 1, nullptr, "fatal"), -1);
    EXPECT_EQ(capture.count("fatal"), 1);
}

TEST_F(DebugReport, OtherModesOnlyPrint)
{
    zp::setReportAnswerHook(answerHook);
    g_answer.reply = 1;
    for (int mode : {int(zp::ReportModeDebug), int(zp::ReportModeFile), 0}) {
        zp::crtSetReportMode(zp::ReportError, mode);
        ZoTest::DebugCapture capture;
        EXPECT_EQ(zp::crtDbgReport(zp::ReportError, "f.cpp", 1, nullptr, "m"), 0) << mode;
        EXPECT_EQ(capture.total(), 1);
    }
    EXPECT_EQ(g_answer.calls, 0);
}

TEST_F(DebugReport, UnknownTypeFailsWithoutOutput)
{
    zp::setReportAnswerHook(answerHook);
    ZoTest::DebugCapture capture;
    EXPECT_EQ(zp::crtDbgReport(3, "f.cpp", 1, nullptr, "m"), -1);
    EXPECT_EQ(zp::crtDbgReport(-1, "f.cpp", 1, nullptr, "m"), -1);
    EXPECT_EQ(capture.total(), 0);
    EXPECT_EQ(g_answer.calls, 0);
}
