#include "platform/systemerror.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

TEST(SystemError, KnownCodesHaveTheCLibraryText)
{
    const struct { int code; const char *text; } cases[] = {
        {ENOENT, "No such file or directory"},
        {EACCES, "Permission denied"},
        {EEXIST, "File exists"},
        {EINVAL, "Invalid argument"},
        {EMFILE, "Too many open files"},
        {ENOSPC, "No space left on device"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zp::systemErrorText(c.code), c.text) << c.code;
}

TEST(SystemError, UnknownCodesHaveNoText)
{
    // The C library's "Unknown error N" is not a text of the code.
    for (int code : {987654, -1, -5, 0x7FFFFFFF})
        EXPECT_EQ(zp::systemErrorText(code), "") << code;
}

TEST(SystemError, LastErrorIsTheCallingThreadsErrno)
{
    errno = EACCES;
    EXPECT_EQ(zp::lastError(), EACCES);
    int seenInThread = -1;
    std::thread t([&] {
        errno = ENOENT;
        seenInThread = zp::lastError();
    });
    t.join();
    EXPECT_EQ(seenInThread, ENOENT);
    EXPECT_EQ(zp::lastError(), EACCES);
}
