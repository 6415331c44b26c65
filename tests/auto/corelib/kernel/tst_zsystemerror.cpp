#include "corelib/kernel/zappfilename_p.h"
#include "corelib/kernel/zsystemerror_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string s(const ZString &text)
{
    return text.toStdString();
}

std::string lastWarning;
void recordWarning(ZoMsgType type, const ZMessageLogContext &, const ZString &text)
{
    if (type == ZtWarningMsg)
        lastWarning = text.toStdString();
}

} // namespace

TEST(ZSystemError, Texts)
{
    EXPECT_EQ(s(ZSystemError().toString()), "No error");
    EXPECT_EQ(ZSystemError().error(), 0);
    EXPECT_EQ(ZSystemError().scope(), ZSystemError::NoError);

    struct { int code; ZSystemError::ErrorScope scope; const char *text; } cases[] = {
        {0, ZSystemError::NoError, "No error"},
        {ENOENT, ZSystemError::NoError, "No error"},
        {0, ZSystemError::StandardLibraryError, ""},
        {ENOENT, ZSystemError::StandardLibraryError, "No such file or directory"},
        {EACCES, ZSystemError::StandardLibraryError, "Permission denied"},
        {EMFILE, ZSystemError::StandardLibraryError, "Too many open files"},
        {ENOSPC, ZSystemError::StandardLibraryError, "No space left on device"},
        {EEXIST, ZSystemError::StandardLibraryError, "File exists"},
        {EPIPE, ZSystemError::NativeError, "Broken pipe"},
        {ENOENT, ZSystemError::NativeError, "No such file or directory"},
        // Native errors are errno texts here: 126 has its own.
        {126, ZSystemError::NativeError, std::strerror(126)},
        // Codes the system has no text for.
        {99999, ZSystemError::NativeError, ""},
        {99999, ZSystemError::StandardLibraryError, ""},
        {-1, ZSystemError::StandardLibraryError, ""},
    };
    for (const auto &c : cases) {
        const ZSystemError error(c.code, c.scope);
        EXPECT_EQ(error.error(), c.code);
        EXPECT_EQ(error.scope(), c.scope);
        EXPECT_EQ(s(error.toString()), c.text) << c.code << " in scope " << int(c.scope);
    }
    const ZSystemError copy = ZSystemError(EACCES, ZSystemError::NativeError);
    EXPECT_EQ(copy.error(), EACCES);
    EXPECT_EQ(copy.scope(), ZSystemError::NativeError);
}

TEST(ZSystemError, InvalidScopeWarns)
{
    lastWarning.clear();
    const ZtMessageHandler previous = zInstallMessageHandler(recordWarning);
    const ZString text = ZSystemError(ENOENT, ZSystemError::ErrorScope(3)).toString();
    zInstallMessageHandler(previous);
    EXPECT_EQ(s(text), "No error");
    EXPECT_EQ(lastWarning, "invalid error scope");
}

TEST(ZAppFileName, IsTheRunningProgram)
{
    char resolved[PATH_MAX];
    ASSERT_NE(::realpath("/proc/self/exe", resolved), nullptr);
    const ZString path = zAppFileName();
    EXPECT_EQ(s(path), resolved);
    EXPECT_TRUE(path.endsWith(ZString::fromLatin1("/tst_corelib_kernel")));
}

TEST(ZAppFileName, AppNameIsTheBaseNameOfTheFirstArgument)
{
    struct { const char *argument; const char *name; } cases[] = {
        {"demo.app.exe", "demo"},
        {"/opt/tools/demo.app.exe", "demo"},
        {"./tst_corelib_kernel", "tst_corelib_kernel"},
        {"bin.d/tool", "tool"},
        {"/usr/bin/", ""},
        {".hidden", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(zo_appNameFromArgument(ZString::fromUtf8(c.argument))), c.name) << c.argument;
}
