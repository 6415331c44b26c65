// The listing parser: Unix long-listing and DOS lines into entries.
#include "network/access/zftpchannel_p.h"

#include "corelib/time/zdatetime.h"

#include <gtest/gtest.h>

namespace {

ZDateTime fixedNow;
ZDateTime fixedClock()
{
    return fixedNow;
}

struct ClockGuard
{
    explicit ClockGuard(const ZDateTime &now)
    {
        fixedNow = now;
        ZFtpDTP::clock = fixedClock;
    }
    ~ClockGuard() { ZFtpDTP::clock = saved; }
    ZFtpDTP::Clock saved = ZFtpDTP::clock;
};

struct ListingCase
{
    const char *line;
    bool parsed;
    const char *name;
    bool dir, file, link;
    long long size;
    int permissions;
    bool readable, writable;
    ZDateTime modified; // invalid: not checked
    const char *owner;
};

ZDateTime at(int y, int mo, int d, int h = 0, int mi = 0)
{
    return ZDateTime(ZDate(y, mo, d), ZTime(h, mi));
}

TEST(ZFtpListing, LinesOfBothForms)
{
    // Parsed on 1 January 2015, 08:00: year-less dates up to a day ahead are this year's.
    ClockGuard clock(at(2015, 1, 1, 8, 0));
    const ListingCase cases[] = {
        {"-rw-r--r--    1 ftp      ftp      17358091 Aug 10  2004 archive.tar.gz\r\n", true, "archive.tar.gz",
         false, true, false, 17358091, 0644, true, false, at(2004, 8, 10), "ftp"},
        {"drwxr-xr-x    3 ftp      ftp          4096 Apr 14  2000 examples", true, "examples", true, false, false,
         4096, 0755, true, false, at(2000, 4, 14), "ftp"},
        {"lrwxrwxrwx    1 ftp      ftp             9 Oct 29  2005 current -> release", true, "current", true,
         false, true, 9, 0777, true, true, at(2005, 10, 29), "ftp"},
        // Above 4 GiB.
        {"-rw-------    1 u        g        6442450944 Jan  5  2013 big.iso", true, "big.iso", false, true, false,
         6442450944LL, 0600, false, false, at(2013, 1, 5), "u"},
        // Year-less: tomorrow-or-later in the current year is last year's.
        {"-rw-r--r--    1 a b 1 Dec 31 23:59 late", true, "late", false, true, false, 1, 0644, true, false,
         at(2014, 12, 31, 23, 59), "a"},
        {"-rw-r--r--    1 a b 1 Jan 01 10:00 early", true, "early", false, true, false, 1, 0644, true, false,
         at(2015, 1, 1, 10, 0), "a"},
        {"-rw-r--r--    1 a b 1 Jan  2 07:59 nextday", true, "nextday", false, true, false, 1, 0644, true, false,
         at(2015, 1, 2, 7, 59), "a"},
        {"-rw-r--r--    1 a b 1 Jan  2 08:01 toofar", true, "toofar", false, true, false, 1, 0644, true, false,
         at(2014, 1, 2, 8, 1), "a"},
        // Only the first letter of the date is raised.
        {"-rw-r--r--    1 ftp ftp 5 aug 10  2004 lower", true, "lower", false, true, false, 5, 0644, true, false,
         at(2004, 8, 10), "ftp"},
        // Set-id and sticky letters grant no execute bit.
        {"-rwsr-xr-t    1 a b 7 Aug 10  2004 setuid", true, "setuid", false, true, false, 7, 0654, true, false,
         ZDateTime(), "a"},
        {"01-16-02  11:14AM       <DIR>          groups", true, "groups", true, false, false, 0, 0666, true, false,
         at(2002, 1, 16, 11, 14), ""},
        {"06-05-03  03:19PM                 1973 readme.txt", true, "readme.txt", false, true, false, 1973, 0666,
         true, true, at(2003, 6, 5, 15, 19), ""},
        {"06-05-71  03:19PM                 1 old.txt", true, "old.txt", false, true, false, 1, 0666, true, true,
         at(1971, 6, 5, 15, 19), ""},
        {"06-05-70  03:19PM                 1 new.txt", true, "new.txt", false, true, false, 1, 0666, true, true,
         at(2070, 6, 5, 15, 19), ""},
        {"06-05-03  03:19PM                 9 setup.exe", true, "setup.exe", false, true, false, 9, 0777, true,
         true, ZDateTime(), ""},
        {"06-05-03  03:19PM                 9 SETUP.EXE", true, "SETUP.EXE", false, true, false, 9, 0666, true,
         true, ZDateTime(), ""},
        {"06-05-03  03:19PM                 9 Link.LNK", true, "Link.LNK", false, true, true, 9, 0666, true, true,
         ZDateTime(), ""},
        {"ls: /missing: No such file or directory\r\n", false, "", false, false, false, 0, 0, false, false,
         ZDateTime(), ""},
        {"total 12", false, "", false, false, false, 0, 0, false, false, ZDateTime(), ""},
        {"", false, "", false, false, false, 0, 0, false, false, ZDateTime(), ""},
    };
    for (const ListingCase &c : cases) {
        SCOPED_TRACE(c.line);
        ZUrlInfo info;
        ASSERT_EQ(c.parsed, ZFtpDTP::parseListingLine(ZByteArray(c.line), ZString(), &info));
        if (!c.parsed)
            continue;
        EXPECT_EQ(ZString::fromLatin1(c.name), info.name());
        EXPECT_EQ(c.dir, info.isDir());
        EXPECT_EQ(c.file, info.isFile());
        EXPECT_EQ(c.link, info.isSymLink());
        EXPECT_EQ(c.size, info.size());
        EXPECT_EQ(c.permissions, info.permissions());
        EXPECT_EQ(c.readable, info.isReadable());
        EXPECT_EQ(c.writable, info.isWritable());
        EXPECT_EQ(ZString::fromLatin1(c.owner), info.owner());
        if (c.modified.isValid()) {
            EXPECT_EQ(c.modified.toString(ZLatin1String("yyyy-MM-dd hh:mm")).toStdString(),
                      info.lastModified().toString(ZLatin1String("yyyy-MM-dd hh:mm")).toStdString());
        }
    }
}

TEST(ZFtpListing, OwnerBitsCountForTheNamedUser)
{
    ZUrlInfo info;
    ASSERT_TRUE(ZFtpDTP::parseListingLine("-rw-------    1 zo  staff 7 Aug 10  2004 mine", ZLatin1String("zo"), &info));
    EXPECT_TRUE(info.isReadable());
    EXPECT_TRUE(info.isWritable());
    ZUrlInfo other;
    ASSERT_TRUE(ZFtpDTP::parseListingLine("-rw-------    1 zo  staff 7 Aug 10  2004 mine", ZLatin1String("x"), &other));
    EXPECT_FALSE(other.isReadable());
    EXPECT_FALSE(other.isWritable());
}

} // namespace
