// ZSettings as the application sees it: key rules, groups and arrays, lookups through
// the fallback files, removal, the deferred update and custom formats.

#include "tst_zsettings_fixture.h"

#include "../../../shared/coreapplicationfixture.h"
#include "../../../shared/messagecapture.h"

#include "corelib/io/ziodevice.h"
#include "corelib/io/zurl.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/plugin/zuuid.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zregexp.h"
#include "corelib/text/zregularexpression.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zbitarray.h"
#include "corelib/tools/zeasingcurve.h"
#include "corelib/tools/zline.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

#include <atomic>

namespace {

// The abstract back end with no storage, to reach the shared key rules.
class BareBackEnd : public ZSettingsPrivate
{
public:
    BareBackEnd() : ZSettingsPrivate(ZSettings::IniFormat) {}
    void remove(const ZString &) override {}
    void store(const ZString &, const ZVariant &) override {}
    bool fetch(const ZString &, ZVariant *) const override { return false; }
    ZStringList listChildren(const ZString &, ChildKind) const override { return ZStringList(); }
    void clear() override {}
    void sync() override {}
    void flushPending() override {}
    bool isWritable() const override { return false; }
    ZString fileName() const override { return ZString(); }
};

} // namespace

TEST(ZSettingsKeys, NormaliseKey)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        { "/a//b/", "a/b" }, { "//", "" }, { "", "" }, { "abc", "abc" }, { "a/b/c", "a/b/c" },
        { "///a", "a" },     { "a///", "a" }, { "a////b//c", "a/b/c" }, { "/", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(str(ZSettingsPrivate::normaliseKey(ZString::fromUtf8(c.in))), c.out) << c.in;
}

TEST(ZSettingsKeys, FirstErrorIsKept)
{
    BareBackEnd d;
    d.raiseStatus(ZSettings::StatusAccessFailed);
    d.raiseStatus(ZSettings::StatusBadFormat);
    EXPECT_EQ(d.status, ZSettings::StatusAccessFailed);
    d.raiseStatus(ZSettings::StatusOk);
    EXPECT_EQ(d.status, ZSettings::StatusOk);
    d.raiseStatus(ZSettings::StatusBadFormat);
    EXPECT_EQ(d.status, ZSettings::StatusBadFormat);
}

TEST(ZSettingsKeys, FullKeyAndPrefix)
{
    BareBackEnd d;
    d.pushGroup(ZSettingsGroupFrame(zs("a")));
    d.pushGroup(ZSettingsGroupFrame(ZString()));
    d.pushGroup(ZSettingsGroupFrame(zs("b/c")));
    EXPECT_EQ(str(d.currentPrefix), "a/b/c/");
    EXPECT_EQ(str(d.fullKey(zs("//x//y/"))), "a/b/c/x/y");
    ZoTest::WarningCapture warnings;
    EXPECT_TRUE(d.fullKey(zs("//")).isEmpty());
    ASSERT_EQ(warnings.seen.size(), 1u);
    EXPECT_NE(warnings.last().find("empty key"), std::string::npos);
}

TEST(ZSettingsKeys, CollectChild)
{
    const char *keys[] = { "x", "b/y", "b/c/z", "d/e" };
    const struct {
        ZSettingsPrivate::ChildKind kind;
        std::vector<std::string> expected;
    } cases[] = {
        { ZSettingsPrivate::AllKeysKind, { "b/c/z", "b/y", "d/e", "x" } },
        { ZSettingsPrivate::ChildKeysKind, { "x" } },
        { ZSettingsPrivate::ChildGroupsKind, { "b", "d" } },
    };
    for (const auto &c : cases) {
        ZMap<ZString, ZString> result;
        for (const char *k : keys)
            ZSettingsPrivate::collectChild(ZString::fromUtf8(k), c.kind, result);
        EXPECT_EQ(strs(result.keys()), c.expected) << int(c.kind);
    }
}

using ZSettingsFrontEnd = SettingsFixture;

TEST_F(ZSettingsFrontEnd, GroupsNormaliseAndNest)
{
    ZSettings s(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
    s.beginGroup(zs("/a//b/"));
    EXPECT_EQ(str(s.group()), "a/b");
    s.setValue(zs("k"), 1);
    s.beginGroup(ZString()); // adds nothing to the prefix
    EXPECT_EQ(str(s.group()), "a/b");
    s.endGroup();
    EXPECT_EQ(str(s.group()), "a/b");
    s.endGroup();
    EXPECT_EQ(str(s.group()), "");
    EXPECT_EQ(s.value(zs("a/b/k")).toInt(), 1);
    EXPECT_EQ(strs(s.allKeys()), std::vector<std::string>{ "a/b/k" });
}

TEST_F(ZSettingsFrontEnd, WriteArrayCountsItsSize)
{
    ZSettings s(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
    s.beginWriteArray(zs("list"));
    s.setArrayIndex(0);
    EXPECT_EQ(str(s.group()), "list/1");
    s.setValue(zs("x"), 1);
    s.setArrayIndex(2);
    s.setValue(zs("x"), 3);
    s.endArray();
    EXPECT_EQ(str(s.group()), "");
    EXPECT_EQ(strs(s.allKeys()), (std::vector<std::string>{ "list/1/x", "list/3/x", "list/size" }));
    EXPECT_EQ(s.value(zs("list/size")).toInt(), 3);

    EXPECT_EQ(s.beginReadArray(zs("list")), 3);
    s.setArrayIndex(2);
    EXPECT_EQ(s.value(zs("x")).toInt(), 3);
    s.setArrayIndex(-4); // clamps to the first element
    EXPECT_EQ(str(s.group()), "list/1");
    EXPECT_EQ(s.value(zs("x")).toInt(), 1);
    s.endArray();
    EXPECT_EQ(s.beginReadArray(zs("missing")), 0);
    s.endArray();
}

TEST_F(ZSettingsFrontEnd, WriteArrayWithKnownSize)
{
    ZSettings s(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
    s.beginWriteArray(zs("grp/list"), 5);
    EXPECT_EQ(s.value(zs("size")).toInt(), 5); // stored at once
    s.setArrayIndex(0);
    s.setValue(zs("v"), 7);
    s.endArray();
    EXPECT_EQ(strs(s.allKeys()), (std::vector<std::string>{ "grp/list/1/v", "grp/list/size" }));
    EXPECT_EQ(s.value(zs("grp/list/size")).toInt(), 5);

    // A counted array replaces an old size: it is removed at once and stored at the end.
    s.beginWriteArray(zs("grp/list"));
    EXPECT_FALSE(s.contains(zs("size")));
    s.setArrayIndex(1);
    s.endArray();
    EXPECT_EQ(s.value(zs("grp/list/size")).toInt(), 2);
}

TEST_F(ZSettingsFrontEnd, MisuseWarnsAndKeepsState)
{
    ZSettings s(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
    {
        ZoTest::WarningCapture w;
        s.endGroup();
        s.endArray();
        s.setArrayIndex(1);
        EXPECT_EQ(w.seen, (std::vector<std::string>{ "ZSettings::endGroup: No matching beginGroup()",
                                                     "ZSettings::endArray: No matching beginArray()",
                                                     "ZSettings::setArrayIndex: Missing beginArray()" }));
        EXPECT_EQ(str(s.group()), "");
    }
    {
        ZoTest::WarningCapture w;
        s.beginGroup(zs("g"));
        s.setArrayIndex(3);
        EXPECT_EQ(str(s.group()), "g");
        s.endArray(); // ends the group all the same
        EXPECT_EQ(str(s.group()), "");
        s.beginWriteArray(zs("arr"));
        s.setArrayIndex(1);
        s.endGroup(); // ends the array, without storing its size
        EXPECT_EQ(str(s.group()), "");
        EXPECT_FALSE(s.contains(zs("arr/size")));
        EXPECT_EQ(w.seen, (std::vector<std::string>{ "ZSettings::setArrayIndex: Missing beginArray()",
                                                     "ZSettings::endArray: Expected endGroup() instead",
                                                     "ZSettings::endGroup: Expected endArray() instead" }));
    }
    {
        // An array without a name adds nothing to the prefix, even with an element chosen.
        s.beginGroup(zs("outer"));
        s.beginWriteArray(ZString());
        s.setArrayIndex(4);
        EXPECT_EQ(str(s.group()), "outer");
        s.endArray();
        EXPECT_EQ(str(s.group()), "outer");
        s.endGroup();
        EXPECT_EQ(str(s.group()), "");
    }
}

TEST_F(ZSettingsFrontEnd, IniCodecByName)
{
    ZSettings s(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
    EXPECT_EQ(s.iniCodec(), nullptr);
    s.setIniCodec("UTF-8");
    ZTextCodec *utf8 = s.iniCodec();
    ASSERT_NE(utf8, nullptr);
    s.setIniCodec("no such codec"); // keeps the current one
    EXPECT_EQ(s.iniCodec(), utf8);
    s.setIniCodec(static_cast<ZTextCodec *>(nullptr));
    EXPECT_EQ(s.iniCodec(), nullptr);
}

TEST_F(ZSettingsFrontEnd, EmptyKeysAreRefused)
{
    ZSettings s(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
    ZoTest::WarningCapture w;
    s.setValue(zs("//"), 1);
    EXPECT_EQ(s.value(zs("/"), 9).toInt(), 9);
    EXPECT_FALSE(s.contains(ZString()));
    EXPECT_TRUE(s.allKeys().isEmpty());
    EXPECT_EQ(w.seen.size(), 3u);
}

TEST_F(ZSettingsFrontEnd, RemoveTakesKeysBelowButNotSiblings)
{
    ZSettings s(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
    for (const char *k : { "a", "a/b", "a/b/c", "ab", "z/y" })
        s.setValue(ZString::fromUtf8(k), ZString::fromUtf8(k));
    s.sync(); // some keys on disk, some pending: both must go
    s.setValue(zs("a/new"), 1);
    s.remove(zs("/a/"));
    EXPECT_EQ(strs(s.allKeys()), (std::vector<std::string>{ "ab", "z/y" }));

    s.beginGroup(zs("z"));
    s.remove(ZString()); // the current group
    s.endGroup();
    EXPECT_EQ(strs(s.allKeys()), std::vector<std::string>{ "ab" });

    s.setValue(zs("q/r"), 1);
    s.remove(ZString()); // everything at the top level
    EXPECT_TRUE(s.allKeys().isEmpty());
    s.sync();
    ZSettings again(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
    EXPECT_TRUE(again.allKeys().isEmpty());
}

TEST_F(ZSettingsFrontEnd, ChildKeysAndGroups)
{
    ZSettings s(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
    for (const char *k : { "top", "g/x", "g/sub/y", "g/sub/z", "h/w" })
        s.setValue(ZString::fromUtf8(k), 1);
    s.sync();
    EXPECT_EQ(strs(s.childKeys()), std::vector<std::string>{ "top" });
    EXPECT_EQ(strs(s.childGroups()), (std::vector<std::string>{ "g", "h" }));
    s.beginGroup(zs("g"));
    EXPECT_EQ(strs(s.childKeys()), std::vector<std::string>{ "x" });
    EXPECT_EQ(strs(s.childGroups()), std::vector<std::string>{ "sub" });
    EXPECT_EQ(strs(s.allKeys()), (std::vector<std::string>{ "sub/y", "sub/z", "x" }));
}

TEST_F(ZSettingsFrontEnd, ValuesAndFallbacks)
{
    {
        ZSettings org(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"));
        org.setValue(zs("shared"), zs("org"));
        org.setValue(zs("both"), zs("org"));
        ZSettings system(ZSettings::IniFormat, ZSettings::MachineWideScope, zs("Org"),
                         zs("App"));
        system.setValue(zs("machine"), zs("system"));
    }
    ZSettings s(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
    s.setValue(zs("both"), zs("app"));
    EXPECT_EQ(s.value(zs("missing"), 7).toInt(), 7);
    EXPECT_EQ(str(s.value(zs("both")).toString()), "app");
    EXPECT_EQ(str(s.value(zs("shared")).toString()), "org");
    EXPECT_EQ(str(s.value(zs("machine")).toString()), "system");
    EXPECT_TRUE(s.contains(zs("shared")));
    EXPECT_EQ(strs(s.childKeys()), (std::vector<std::string>{ "both", "machine", "shared" }));

    s.setFallbacksEnabled(false);
    EXPECT_FALSE(s.contains(zs("shared")));
    EXPECT_FALSE(s.contains(zs("machine")));
    EXPECT_EQ(strs(s.childKeys()), std::vector<std::string>{ "both" });
}

// Every built-in type with a stream form survives a write, a sync and a fresh read of the
// file, in both built-in formats. Numbers and text come back as text (the file keeps no
// type for them) and must convert to the value written; all others keep their type.
TEST_F(ZSettingsFrontEnd, EveryStreamableTypeSurvivesReopening)
{
    ZVariantMap map;
    map.insert(zs("when"), ZVariant(ZDate(1999, 12, 31)));
    map.insert(zs("n"), 4);
    ZVariantHash hash;
    hash.insert(zs("at"), ZVariant(ZTime(23, 59, 58, 7)));
    ZRegExp minimalRx(zs("a*b"), Zo::CaseInsensitive, ZRegExp::GlobPattern);
    minimalRx.setMinimal(true);
    ZEasingCurve curve(ZEasingCurve::OutElastic);
    curve.setAmplitude(1.5);
    curve.setPeriod(0.25);
    ZBitArray bits(11);
    bits.setBit(0);
    bits.setBit(9);

    struct Case {
        const char *name;
        ZVariant value;
        bool typeKept;
    };
    const Case cases[] = {
        {"bool", ZVariant(true), false},
        {"int", ZVariant(-42), false},
        {"uint", ZVariant(4000000000u), false},
        {"zlonglong", ZVariant(-(zlonglong(1) << 40)), false},
        {"zulonglong", ZVariant(~zulonglong(0)), false},
        {"double", ZVariant(0.1), false},
        {"ZChar", ZVariant(ZChar(0x20ac)), true},
        {"ZVariantMap", ZVariant(map), true},
        {"ZVariantList", ZVariant(ZVariantList{ZVariant(ZSize(3, 4)), ZVariant(ZDate(2000, 2, 29))}),
         true},
        {"ZString", ZVariant(zs("text")), false},
        {"ZStringList", ZVariant(ZStringList{zs("a"), zs("b c")}), true},
        {"ZByteArray", ZVariant(ZByteArray("\0\x01\xff", 3)), true},
        {"ZBitArray", ZVariant(bits), true},
        {"ZDate", ZVariant(ZDate(2014, 3, 9)), true},
        {"ZTime", ZVariant(ZTime(13, 45, 7, 123)), true},
        {"ZDateTime UTC", ZVariant(ZDateTime(ZDate(2014, 3, 9), ZTime(13, 45, 7, 123), Zo::UTC)),
         true},
        {"ZDateTime local", ZVariant(ZDateTime(ZDate(1970, 1, 2), ZTime(0, 0), Zo::LocalTime)), true},
        {"ZUrl", ZVariant(ZUrl(zs("http://example.com/a?b#c"))), true},
        {"ZLocale", ZVariant(ZLocale(ZLocale::German, ZLocale::Switzerland)), true},
        {"ZRect", ZVariant(ZRect(1, -2, 30, 40)), true},
        {"ZRectF", ZVariant(ZRectF(0.5, 1.5, 2.25, 3)), true},
        {"ZSize", ZVariant(ZSize(5, 6)), true},
        {"ZSizeF", ZVariant(ZSizeF(5.5, 6.25)), true},
        {"ZLine", ZVariant(ZLine(1, 2, 3, 4)), true},
        {"ZLineF", ZVariant(ZLineF(1.5, 2, 3, 4.5)), true},
        {"ZPoint", ZVariant(ZPoint(-7, 8)), true},
        {"ZPointF", ZVariant(ZPointF(-7.5, 8.125)), true},
        {"ZRegExp", ZVariant(minimalRx), true},
        {"ZVariantHash", ZVariant(hash), true},
        {"ZEasingCurve", ZVariant(curve), true},
        {"ZUuid", ZVariant(ZUuid(zs("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"))), true},
        {"long", ZVariant::fromValue(long(-5000000000)), true},
        {"short", ZVariant::fromValue(short(-300)), true},
        {"char", ZVariant::fromValue(char('x')), true},
        {"ulong", ZVariant::fromValue(ulong(5000000000u)), true},
        {"ushort", ZVariant::fromValue(ushort(65000)), true},
        {"uchar", ZVariant::fromValue(uchar(200)), true},
        {"float", ZVariant(2.5f), true},
        {"signed char", ZVariant::fromValue(static_cast<signed char>(-100)), true},
        {"ZVariant", ZVariant::fromValue(ZVariant(ZSize(1, 2))), true},
        {"ZRegularExpression",
         ZVariant(ZRegularExpression(zs("^a+$"), ZRegularExpression::CaseInsensitiveOption)), true},
    };

    for (ZSettings::Format format : { ZSettings::IniFormat, ZSettings::NativeFormat }) {
        SCOPED_TRACE(int(format));
        {
            ZSettings out(format, ZSettings::PerUserScope, zs("Org"), zs("Types"));
            for (const Case &c : cases)
                out.setValue(zs(c.name), c.value);
            out.sync();
            EXPECT_EQ(out.status(), ZSettings::StatusOk);
        }
        // Forget the cached file so the values are read from disk.
        ZConfFileEntry::dropUnusedCache();

        ZSettings in(format, ZSettings::PerUserScope, zs("Org"), zs("Types"));
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            ZVariant back = in.value(zs(c.name));
            ASSERT_TRUE(back.isValid());
            if (c.typeKept)
                EXPECT_EQ(back.userType(), c.value.userType()) << back.typeName();
            else
                EXPECT_TRUE(back.convert(c.value.userType()));
            EXPECT_TRUE(back == c.value) << str(back.toString());
        }
    }
}

TEST_F(ZSettingsFrontEnd, ObjectsOfOneFileShareChanges)
{
    ZSettings a(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
    ZSettings b(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
    a.setValue(zs("k"), 5);
    EXPECT_EQ(b.value(zs("k")).toInt(), 5); // no sync needed within the process
    b.remove(zs("k"));
    EXPECT_FALSE(a.contains(zs("k")));
}

TEST_F(ZSettingsFrontEnd, CaseDifferingKeyKeepsFirstSpelling)
{
    const ZString file = userDir + zs("/Org/App.ini");
    {
        ZSettings s(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
        s.setValue(zs("Grp/MyKey"), 1);
    }
    {
        ZSettings s(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
        EXPECT_EQ(s.value(zs("grp/MYKEY")).toInt(), 1);
        s.setValue(zs("GRP/mykey"), 2);
    }
    EXPECT_EQ(readAll(file), "[Grp]\r\nMyKey=2\r\n");
}

// ---- the deferred update -------------------------------------------------------------

namespace {

class UpdateCounter : public ZObject
{
public:
    int updates = 0;
    bool eventFilter(ZObject *, ZEvent *event) override
    {
        if (event->type() == ZEvent::UpdateRequest)
            ++updates;
        return false;
    }
};

} // namespace

class ZSettingsUpdate : public CoreApplicationFixture
{
protected:
    void SetUp() override
    {
        CoreApplicationFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        ZSettings::setPath(ZSettings::IniFormat, ZSettings::PerUserScope, dir.path());
        ZSettings::setPath(ZSettings::IniFormat, ZSettings::MachineWideScope, dir.path() + zs("/sys"));
    }
    void TearDown() override
    {
        ZConfFileEntry::dropUnusedCache();
        CoreApplicationFixture::TearDown();
    }
    ZTemporaryDir dir;
};

TEST_F(ZSettingsUpdate, TenChangesMakeOneWrite)
{
    ZSettings s(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
    UpdateCounter counter;
    s.installEventFilter(&counter);
    for (int i = 0; i < 10; ++i)
        s.setValue(zs("k") + ZString::number(i), i);
    const ZString file = dir.path() + zs("/Org/App.ini");
    EXPECT_FALSE(fileExists(file));
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.updates, 1);
    EXPECT_TRUE(fileExists(file));

    // The next change schedules the next update.
    s.setValue(zs("k0"), 42);
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.updates, 2);
    ZSettings reader(file, ZSettings::IniFormat);
    EXPECT_EQ(reader.value(zs("k0")).toInt(), 42);
    EXPECT_EQ(reader.value(zs("k9")).toInt(), 9);
}

TEST_F(ZSettingsUpdate, DefaultObjectUsesTheApplicationNames)
{
    ZCoreApplication::setOrganizationName(ZString());
    ZCoreApplication::setOrganizationDomain(zs("example.org"));
    ZCoreApplication::setApplicationName(zs("Tool"));
    ZSettings::setDefaultFormat(ZSettings::IniFormat);
    ZSettings s;
    ZSettings::setDefaultFormat(ZSettings::NativeFormat);
    EXPECT_EQ(s.format(), ZSettings::IniFormat);
    EXPECT_EQ(str(s.organizationName()), "example.org");
    EXPECT_EQ(str(s.applicationName()), "Tool");
    EXPECT_EQ(str(s.fileName()), str(dir.path() + zs("/example.org/Tool.ini")));
}

// ---- custom formats --------------------------------------------------------------------

namespace {

std::atomic<int> customReads{ 0 };

// One "key<TAB>value" line per key; a line without a tab is a format error.
bool readLines(ZIODevice &device, ZSettings::SettingsMap &map)
{
    ++customReads;
    const ZList<ZByteArray> lines = device.readAll().split('\n');
    for (const ZByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const int tab = line.indexOf('\t');
        if (tab < 0)
            return false;
        map.insert(ZString::fromUtf8(line.left(tab)), ZString::fromUtf8(line.mid(tab + 1)));
    }
    return true;
}

bool writeLines(ZIODevice &device, const ZSettings::SettingsMap &map)
{
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        ZByteArray line = it.key().toUtf8();
        line.append('\t');
        line.append(it.value().toString().toUtf8());
        line.append('\n');
        if (device.write(line) != line.size())
            return false;
    }
    return true;
}

ZSettings::Format linesFormat(Zo::CaseSensitivity cs)
{
    static const ZSettings::Format sensitive =
            ZSettings::registerFormat(zs("lines"), readLines, writeLines, Zo::CaseSensitive);
    static const ZSettings::Format insensitive =
            ZSettings::registerFormat(zs("ilines"), readLines, writeLines, Zo::CaseInsensitive);
    return cs == Zo::CaseSensitive ? sensitive : insensitive;
}

ZSettings::Format readOnlyFormat()
{
    static const ZSettings::Format format =
            ZSettings::registerFormat(zs("ro"), readLines, nullptr, Zo::CaseSensitive);
    return format;
}

ZSettings::Format writeOnlyFormat()
{
    static const ZSettings::Format format =
            ZSettings::registerFormat(zs("wo"), nullptr, writeLines, Zo::CaseSensitive);
    return format;
}

} // namespace

using ZSettingsCustom = SettingsFixture;

TEST_F(ZSettingsCustom, RoundTripThroughRegisteredFunctions)
{
    const ZSettings::Format format = linesFormat(Zo::CaseSensitive);
    ASSERT_GE(int(format), int(ZSettings::FirstCustomFormat));
    {
        ZSettings s(format, ZSettings::PerUserScope, zs("Org"), zs("App"));
        EXPECT_EQ(str(s.fileName()), str(userDir + zs("/Org/App.lines")));
        EXPECT_TRUE(s.isWritable());
        s.setValue(zs("Key"), zs("upper"));
        s.setValue(zs("key"), zs("lower"));
        s.setValue(zs("g/x"), zs("1"));
    }
    EXPECT_EQ(readAll(userDir + zs("/Org/App.lines")), "Key\tupper\ng/x\t1\nkey\tlower\n");
    ZConfFileEntry::dropUnusedCache();
    ZSettings s(format, ZSettings::PerUserScope, zs("Org"), zs("App"));
    EXPECT_EQ(s.status(), ZSettings::StatusOk);
    EXPECT_EQ(str(s.value(zs("Key")).toString()), "upper");
    EXPECT_EQ(str(s.value(zs("key")).toString()), "lower");
    EXPECT_FALSE(s.contains(zs("KEY")));
    EXPECT_EQ(strs(s.childGroups()), std::vector<std::string>{ "g" });
}

TEST_F(ZSettingsCustom, CaseInsensitiveFormatWritesComparisonText)
{
    const ZSettings::Format format = linesFormat(Zo::CaseInsensitive);
    {
        ZSettings s(format, ZSettings::PerUserScope, zs("Org"), zs("App"));
        s.setValue(zs("MixedCase"), zs("v"));
        EXPECT_EQ(str(s.value(zs("MIXEDCASE")).toString()), "v");
    }
    EXPECT_EQ(readAll(userDir + zs("/Org/App.ilines")), "mixedcase\tv\n");
}

TEST_F(ZSettingsCustom, MissingFunctionsAndBadContent)
{
    // Without a reader an existing file cannot be read: access failure from the start.
    writeAll(userDir + zs("/Org/App.wo"), "k\tv\n");
    {
        ZSettings s(writeOnlyFormat(), ZSettings::PerUserScope, zs("Org"), zs("App"));
        EXPECT_EQ(s.status(), ZSettings::StatusAccessFailed);
        EXPECT_FALSE(s.contains(zs("k")));
    }
    {
        ZSettings s(readOnlyFormat(), ZSettings::PerUserScope, zs("Org"), zs("App"));
        EXPECT_FALSE(s.isWritable());
        s.setValue(zs("k"), 1);
        s.sync();
        EXPECT_EQ(s.status(), ZSettings::StatusAccessFailed);
        EXPECT_FALSE(fileExists(userDir + zs("/Org/App.ro")));
    }
    writeAll(userDir + zs("/Org/Bad.lines"), "no tab here\n");
    {
        ZSettings s(linesFormat(Zo::CaseSensitive), ZSettings::PerUserScope, zs("Org"),
                    zs("Bad"));
        EXPECT_EQ(s.status(), ZSettings::StatusBadFormat);
    }
    {
        // A format number nobody registered has no functions at all.
        writeAll(userDir + zs("/Org/Odd.ini"), "[General]\r\nk=v\r\n");
        ZSettings s(ZSettings::Format(31), ZSettings::PerUserScope, zs("Org"), zs("Odd"));
        EXPECT_EQ(s.status(), ZSettings::StatusAccessFailed);
        EXPECT_FALSE(s.isWritable());
    }
}

TEST_F(ZSettingsCustom, ReopeningWithinTheCacheDoesNotReread)
{
    const ZSettings::Format format = linesFormat(Zo::CaseSensitive);
    {
        ZSettings s(format, ZSettings::PerUserScope, zs("Org"), zs("Cached"));
        s.setValue(zs("k"), zs("v"));
    }
    const int before = customReads.load();
    {
        ZSettings s(format, ZSettings::PerUserScope, zs("Org"), zs("Cached"));
        EXPECT_EQ(str(s.value(zs("k")).toString()), "v");
    }
    EXPECT_EQ(customReads.load(), before);

    // A change on disk is seen by the next object.
    writeAll(userDir + zs("/Org/Cached.lines"), "k\tchanged on disk\n");
    ZSettings s(format, ZSettings::PerUserScope, zs("Org"), zs("Cached"));
    EXPECT_EQ(str(s.value(zs("k")).toString()), "changed on disk");
    EXPECT_GT(customReads.load(), before);
}

TEST_F(ZSettingsCustom, IdleCacheEvictsLeastRecentlyUsed)
{
    const ZSettings::Format format = linesFormat(Zo::CaseSensitive);
    // Each small file costs 10 of the cache's 100: eleven closed files push out the first.
    for (int i = 0; i < 11; ++i) {
        ZSettings s(format, ZSettings::PerUserScope, zs("Org"), zs("F%1").arg(i));
        s.setValue(zs("k"), zs("v"));
    }
    int before = customReads.load();
    {
        ZSettings s(format, ZSettings::PerUserScope, zs("Org"), zs("F10"));
        EXPECT_EQ(str(s.value(zs("k")).toString()), "v");
    }
    EXPECT_EQ(customReads.load(), before);
    {
        ZSettings s(format, ZSettings::PerUserScope, zs("Org"), zs("F0"));
        EXPECT_EQ(str(s.value(zs("k")).toString()), "v");
    }
    EXPECT_EQ(customReads.load(), before + 1);
}
