#include "network/kernel/zurlinfo.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zurl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

ZString s(const char *text) { return ZString::fromUtf8(text); }

const ZDateTime Early(ZDate(2013, 5, 1), ZTime(10, 0, 0));
const ZDateTime Late(ZDate(2013, 5, 1), ZTime(10, 0, 1));

// The values a setter gives an invalid entry before storing its own.
ZUrlInfo fresh()
{
    return ZUrlInfo(ZString(), 0, ZString(), ZString(), 0, ZDateTime(), ZDateTime(), false, true, false, true, true,
                    false);
}

ZUrlInfo sample()
{
    return ZUrlInfo(s("file.txt"), 0644, s("ann"), s("staff"), 1234, Early, Late, false, true, false, true, true,
                    true);
}

struct Change
{
    const char *name;
    std::function<void(ZUrlInfo &)> apply;
};

// One change per field, each to a value that differs from both fresh() and sample().
const std::vector<Change> &changes()
{
    static const std::vector<Change> list = {
        { "name", [](ZUrlInfo &u) { u.setName(s("other")); } },
        { "permissions", [](ZUrlInfo &u) { u.setPermissions(0755); } },
        { "owner", [](ZUrlInfo &u) { u.setOwner(s("bob")); } },
        { "group", [](ZUrlInfo &u) { u.setGroup(s("wheel")); } },
        { "size", [](ZUrlInfo &u) { u.setSize(99); } },
        { "lastModified", [](ZUrlInfo &u) { u.setLastModified(Late.addSecs(60)); } },
        { "lastRead", [](ZUrlInfo &u) { u.setLastRead(Late.addSecs(60)); } },
        { "isDir", [](ZUrlInfo &u) { u.setDir(true); } },
        { "isFile", [](ZUrlInfo &u) { u.setFile(false); } },
        { "isSymLink", [](ZUrlInfo &u) { u.setSymLink(true); } },
        { "isWritable", [](ZUrlInfo &u) { u.setWritable(false); } },
        { "isReadable", [](ZUrlInfo &u) { u.setReadable(false); } },
    };
    return list;
}

std::string fields(const ZUrlInfo &u)
{
    return u.name().toStdString() + "|" + std::to_string(u.permissions()) + "|" + u.owner().toStdString() + "|"
        + u.group().toStdString() + "|" + std::to_string(u.size()) + "|"
        + u.lastModified().toString(Zo::ISODate).toStdString() + "|" + u.lastRead().toString(Zo::ISODate).toStdString()
        + "|" + std::to_string(u.isDir()) + std::to_string(u.isFile()) + std::to_string(u.isSymLink())
        + std::to_string(u.isWritable()) + std::to_string(u.isReadable()) + std::to_string(u.isExecutable());
}

} // namespace

TEST(ZUrlInfo, InvalidEntryAnswersNeutralValues)
{
    const ZUrlInfo u;
    EXPECT_FALSE(u.isValid());
    EXPECT_TRUE(u.name().isEmpty());
    EXPECT_EQ(u.permissions(), 0);
    EXPECT_TRUE(u.owner().isEmpty());
    EXPECT_TRUE(u.group().isEmpty());
    EXPECT_EQ(u.size(), 0);
    EXPECT_TRUE(u.lastModified().isNull());
    EXPECT_TRUE(u.lastRead().isNull());
    // A fresh record says file, readable, writable; an invalid entry says none of them.
    EXPECT_FALSE(u.isFile());
    EXPECT_FALSE(u.isReadable());
    EXPECT_FALSE(u.isWritable());
    EXPECT_FALSE(u.isDir());
    EXPECT_FALSE(u.isSymLink());
    EXPECT_FALSE(u.isExecutable());

    ZUrlInfo named;
    named.setName(s("x"));
    EXPECT_TRUE(named.isValid());
    EXPECT_TRUE(named.isFile());
    EXPECT_TRUE(named.isReadable());
    EXPECT_TRUE(named.isWritable());
    EXPECT_FALSE(named.isDir());
    EXPECT_FALSE(named.isSymLink());
    EXPECT_FALSE(named.isExecutable());
    EXPECT_EQ(named.size(), 0);
}

TEST(ZUrlInfo, EachSetterStoresOnlyItsField)
{
    for (const Change &c : changes()) {
        SCOPED_TRACE(c.name);
        // On an invalid entry: a fresh record, then the one value.
        ZUrlInfo fromInvalid;
        c.apply(fromInvalid);
        ZUrlInfo expected = fresh();
        c.apply(expected);
        EXPECT_TRUE(fromInvalid.isValid());
        EXPECT_EQ(fields(fromInvalid), fields(expected));
        EXPECT_TRUE(fromInvalid == expected);

        // On a valid entry every other field stays.
        ZUrlInfo changed = sample();
        c.apply(changed);
        EXPECT_NE(fields(changed), fields(sample()));
        EXPECT_TRUE(changed != sample());
        int differing = 0;
        for (const Change &other : changes()) {
            ZUrlInfo both = changed;
            other.apply(both);
            ZUrlInfo alone = sample();
            other.apply(alone);
            differing += fields(both) != fields(alone);
        }
        EXPECT_EQ(differing, int(changes().size()) - 1) << "the setter touched another field";
    }
}

TEST(ZUrlInfo, EqualityCopiesAndAssignment)
{
    EXPECT_TRUE(ZUrlInfo() == ZUrlInfo());
    EXPECT_FALSE(ZUrlInfo() == fresh());
    EXPECT_FALSE(fresh() == ZUrlInfo());
    EXPECT_TRUE(ZUrlInfo() != fresh());
    EXPECT_TRUE(sample() == sample());
    // isExecutable has no setter but takes part in equality.
    ZUrlInfo notExecutable(s("file.txt"), 0644, s("ann"), s("staff"), 1234, Early, Late, false, true, false, true,
                           true, false);
    EXPECT_FALSE(sample() == notExecutable);

    const ZUrlInfo original = sample();
    ZUrlInfo copy(original);
    copy.setName(s("changed"));
    EXPECT_EQ(original.name().toStdString(), "file.txt");
    EXPECT_FALSE(ZUrlInfo(ZUrlInfo()).isValid());

    ZUrlInfo target;
    target = original;
    EXPECT_TRUE(target.isValid());
    EXPECT_TRUE(target == original);
    EXPECT_TRUE(target.isExecutable());
    target.setSize(1);
    EXPECT_EQ(original.size(), 1234);
    target = ZUrlInfo();
    EXPECT_FALSE(target.isValid());
    EXPECT_TRUE(target == ZUrlInfo());
    ZUrlInfo &self = copy;
    copy = self;
    EXPECT_EQ(copy.name().toStdString(), "changed");
}

TEST(ZUrlInfo, UrlConstructorTakesTheDecodedLastSegment)
{
    struct Case { const char *url; const char *name; };
    const Case cases[] = {
        { "ftp://host/dir/a%20b.txt", "a b.txt" },
        { "ftp://host/dir/", "" },
        { "ftp://host/plain", "plain" },
        { "ftp://host/d/%C3%A9t%C3%A9", "\xC3\xA9t\xC3\xA9" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const ZUrlInfo u(ZUrl(s(c.url)), 0600, s("o"), s("g"), 5, Early, Late, true, false, true, false, false, true);
        EXPECT_TRUE(u.isValid());
        EXPECT_EQ(u.name().toStdString(), c.name);
        EXPECT_EQ(u.permissions(), 0600);
        EXPECT_EQ(u.owner().toStdString(), "o");
        EXPECT_EQ(u.group().toStdString(), "g");
        EXPECT_EQ(u.size(), 5);
        EXPECT_EQ(u.lastModified(), Early);
        EXPECT_EQ(u.lastRead(), Late);
        EXPECT_TRUE(u.isDir());
        EXPECT_FALSE(u.isFile());
        EXPECT_TRUE(u.isSymLink());
        EXPECT_FALSE(u.isWritable());
        EXPECT_FALSE(u.isReadable());
        EXPECT_TRUE(u.isExecutable());
    }
}

TEST(ZUrlInfo, SortKeyComparisons)
{
    const auto entry = [](const char *name, zint64 size, const ZDateTime &modified) {
        ZUrlInfo u;
        u.setName(s(name));
        u.setSize(size);
        u.setLastModified(modified);
        return u;
    };
    const ZUrlInfo a = entry("a", 10, Late);
    const ZUrlInfo b = entry("b", 20, Late);
    const ZUrlInfo upperB = entry("B", 20, Early);
    const ZUrlInfo negative = entry("a", -1, Early);
    const ZUrlInfo zero = entry("a", 0, ZDateTime());
    const ZUrlInfo invalid;

    struct Case { const char *what; const ZUrlInfo &first; const ZUrlInfo &second; int key; bool greater; bool equal; };
    const Case cases[] = {
        { "name: b after a", b, a, ZDir::Name, true, false },
        { "name: a not after b", a, b, ZDir::Name, false, false },
        { "name: code units, 'B' before 'a'", a, upperB, ZDir::Name, true, false },
        { "name: with itself", a, a, ZDir::Name, false, true },
        { "name: invalid is empty", a, invalid, ZDir::Name, true, false },
        { "time: later first", a, upperB, ZDir::Time, true, false },
        { "time: equal times, other sizes", a, b, ZDir::Time, false, true },
        { "time: null is earliest", negative, zero, ZDir::Time, true, false },
        { "size: larger first", b, a, ZDir::Size, true, false },
        { "size: signed, -1 below 0", negative, zero, ZDir::Size, false, false },
        { "size: 0 above -1", zero, negative, ZDir::Size, true, false },
        { "size: equal times, other sizes", a, b, ZDir::Size, false, false },
        { "size: invalid is 0", zero, invalid, ZDir::Size, false, true },
        { "unknown key 3", b, a, 3, false, false },
        { "unknown key 7", a, a, 7, false, false },
        { "unknown key -1", b, a, -1, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ZUrlInfo::greaterThan(c.first, c.second, c.key), c.greater);
        EXPECT_EQ(ZUrlInfo::lessThan(c.first, c.second, c.key), !c.greater);
        EXPECT_EQ(ZUrlInfo::equal(c.first, c.second, c.key), c.equal);
    }
}

namespace {
// Records which setters a caller reached through the base class.
class RecordingUrlInfo : public ZUrlInfo
{
public:
    std::string calls;
    void setName(const ZString &v) override { calls += "name "; ZUrlInfo::setName(v); }
    void setDir(bool v) override { calls += "dir "; ZUrlInfo::setDir(v); }
    void setFile(bool v) override { calls += "file "; ZUrlInfo::setFile(v); }
    void setSymLink(bool v) override { calls += "symlink "; ZUrlInfo::setSymLink(v); }
    void setOwner(const ZString &v) override { calls += "owner "; ZUrlInfo::setOwner(v); }
    void setGroup(const ZString &v) override { calls += "group "; ZUrlInfo::setGroup(v); }
    void setSize(zint64 v) override { calls += "size "; ZUrlInfo::setSize(v); }
    void setWritable(bool v) override { calls += "writable "; ZUrlInfo::setWritable(v); }
    void setReadable(bool v) override { calls += "readable "; ZUrlInfo::setReadable(v); }
    void setPermissions(int v) override { calls += "permissions "; ZUrlInfo::setPermissions(v); }
    void setLastModified(const ZDateTime &v) override { calls += "modified "; ZUrlInfo::setLastModified(v); }
};
} // namespace

TEST(ZUrlInfo, SettersAreOverridable)
{
    RecordingUrlInfo r;
    ZUrlInfo &base = r;
    for (const Change &c : changes())
        c.apply(base);
    // setLastRead is the one setter that is not virtual.
    EXPECT_EQ(r.calls, "name permissions owner group size modified dir file symlink writable readable ");
    EXPECT_EQ(r.lastRead(), Late.addSecs(60));
}
