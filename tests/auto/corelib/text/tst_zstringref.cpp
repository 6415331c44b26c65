#include "corelib/text/zstringref.h"
#include "corelib/tools/zvector.h"

#include <gtest/gtest.h>

namespace {

// Sub-references of "abcdef" taken by the unsigned-size rules.
struct SubCase
{
    const char *what;
    int pos;
    int n;
    const char *expected; // nullptr: a null reference
};

TEST(ZStringRef, NullAndWholeReferences)
{
    const ZStringRef null;
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(null.isEmpty());
    EXPECT_EQ(null.string(), nullptr);
    EXPECT_NE(null.unicode(), nullptr); // the shared null data, never null
    EXPECT_TRUE(null.toString().isNull());

    const ZString nullString;
    EXPECT_TRUE(ZStringRef(&nullString).isNull());
    const ZString empty(""); // empty but not null
    EXPECT_FALSE(ZStringRef(&empty).isNull());
    EXPECT_TRUE(ZStringRef(&empty).isEmpty());
    EXPECT_FALSE(ZStringRef(&empty).toString().isNull());

    const ZString s("hello");
    ZStringRef r(&s);
    EXPECT_EQ(r.position(), 0);
    EXPECT_EQ(r.size(), 5);
    // A reference over the whole string shares its data.
    EXPECT_TRUE(r.toString().isSharedWith(s));
    EXPECT_FALSE(ZStringRef(&s, 1, 3).toString().isSharedWith(s));
    EXPECT_EQ(ZStringRef(&s, 1, 3).toString(), ZString("ell"));
    EXPECT_EQ(r.at(4), ZChar('o'));
    r.clear();
    EXPECT_TRUE(r.isNull());
    EXPECT_EQ(r.size(), 0);
}

TEST(ZStringRef, SeesLaterChangesOfItsString)
{
    ZString s("abcdef");
    const ZStringRef r = s.midRef(2, 2);
    s[2] = ZChar('X');
    EXPECT_EQ(r.toString(), ZString("Xd"));
    s = ZString("uvwxyz"); // new data; the reference follows the object
    EXPECT_EQ(r.toString(), ZString("wx"));
}

TEST(ZStringRef, MidLeftRightRules)
{
    const ZString s("abcdef");
    const ZStringRef whole(&s, 0, 6);
    const SubCase cases[] = {
        {"plain", 1, 3, "bcd"},
        {"to end", 2, -1, "cdef"},
        {"n too long", 4, 100, "ef"},
        {"at size", 6, -1, ""},
        {"past size", 7, -1, nullptr},
        {"negative pos, negative n", -2, -1, "abcdef"},
        {"negative pos reaching end", -2, 8, "abcdef"},
        {"negative pos, short", -2, 4, "ab"},
        {"negative pos, nothing left", -3, 3, nullptr},
    };
    for (const SubCase &c : cases) {
        SCOPED_TRACE(c.what);
        const ZStringRef m = whole.mid(c.pos, c.n);
        const ZStringRef sm = s.midRef(c.pos, c.n);
        if (!c.expected) {
            EXPECT_TRUE(m.isNull());
            EXPECT_TRUE(sm.isNull());
        } else {
            EXPECT_EQ(m.toString(), ZString(c.expected));
            EXPECT_EQ(sm.toString(), ZString(c.expected));
            EXPECT_EQ(sm.string(), &s);
        }
    }

    // Sub-references of a sub-reference stay relative to it.
    const ZStringRef inner(&s, 1, 4); // "bcde"
    EXPECT_EQ(inner.mid(1, 2).toString(), ZString("cd"));
    EXPECT_EQ(inner.mid(1, 2).position(), 2);
    EXPECT_EQ(inner.left(2).toString(), ZString("bc"));
    EXPECT_EQ(inner.right(2).toString(), ZString("de"));
    EXPECT_EQ(inner.right(2).position(), 3);
    EXPECT_EQ(inner.left(-1).toString(), ZString("bcde"));
    EXPECT_EQ(inner.right(99).toString(), ZString("bcde"));
    EXPECT_EQ(s.leftRef(99).size(), 6);
    EXPECT_EQ(s.leftRef(-1).size(), 6);
    EXPECT_EQ(s.rightRef(2).toString(), ZString("ef"));
    EXPECT_EQ(s.rightRef(2).position(), 4);
}

TEST(ZStringRef, Trimmed)
{
    const ZString s("  \t ab c \n ");
    const ZStringRef t = ZStringRef(&s).trimmed();
    EXPECT_EQ(t.toString(), ZString("ab c"));
    EXPECT_EQ(t.position(), 4);

    const ZString blank("x    y");
    const ZStringRef allBlank = ZStringRef(&blank, 1, 4).trimmed();
    EXPECT_EQ(allBlank.size(), 0);
    EXPECT_EQ(allBlank.position(), 5); // at the end of the range
    EXPECT_FALSE(allBlank.isNull());
}

TEST(ZStringRef, AppendToItsOwnString)
{
    ZString s("abcd");
    const ZStringRef r(&s, 1, 2);
    const ZStringRef appended = r.appendTo(&s);
    EXPECT_EQ(s, ZString("abcdbc"));
    EXPECT_EQ(appended.position(), 4);
    EXPECT_EQ(appended.toString(), ZString("bc"));
    EXPECT_TRUE(r.appendTo(nullptr).isNull());

    ZString t("xy");
    t.append(ZStringRef(&t, 0, 2)); // the source data moves as t grows
    EXPECT_EQ(t, ZString("xyxy"));
    ZString u("u");
    u.append(ZStringRef(&s, 0, 3));
    u.append(ZStringRef());
    EXPECT_EQ(u, ZString("uabc"));
}

TEST(ZStringRef, SearchWithinTheRange)
{
    const ZString s("xxabcabcxx");
    const ZStringRef r(&s, 2, 6); // "abcabc"
    const ZString bc("bc");
    EXPECT_EQ(r.indexOf(bc), 1);
    EXPECT_EQ(r.indexOf(bc, 2), 4);
    EXPECT_EQ(r.indexOf(ZLatin1String("BC"), 0, Zo::CaseInsensitive), 1);
    EXPECT_EQ(r.indexOf(ZChar('x')), -1); // outside the range
    EXPECT_EQ(r.lastIndexOf(bc), 4);
    EXPECT_EQ(r.lastIndexOf(bc, 3), 1);
    EXPECT_EQ(r.lastIndexOf(ZLatin1String("ab"), -3), 3);
    EXPECT_EQ(r.lastIndexOf(ZString(), 6), 6); // empty needle at the end
    EXPECT_EQ(r.lastIndexOf(bc, 6), -1);
    EXPECT_EQ(r.lastIndexOf(ZString("abcabcx")), -1);
    EXPECT_EQ(r.lastIndexOf(ZChar('a')), 3);
    EXPECT_EQ(r.count(ZString("abc")), 2);
    EXPECT_EQ(r.count(ZChar('x')), 0);
    EXPECT_TRUE(r.contains(ZStringRef(&s, 3, 2)));
    EXPECT_FALSE(r.contains(ZLatin1String("xa")));
}

TEST(ZStringRef, PrefixSuffixAndNull)
{
    const ZString s("Hello World");
    const ZStringRef r(&s, 6, 5); // "World"
    EXPECT_TRUE(r.startsWith(ZString("Wor")));
    EXPECT_TRUE(r.startsWith(ZLatin1String("wOR"), Zo::CaseInsensitive));
    EXPECT_TRUE(r.startsWith(ZChar('w'), Zo::CaseInsensitive));
    EXPECT_FALSE(r.startsWith(ZChar('w')));
    EXPECT_TRUE(r.endsWith(ZChar('d')));
    EXPECT_TRUE(r.endsWith(ZStringRef(&s, 9, 2)));
    EXPECT_FALSE(r.endsWith(ZString("lo")));

    const ZStringRef empty(&s, 3, 0);
    EXPECT_FALSE(empty.startsWith(ZChar('l')));
    EXPECT_FALSE(empty.endsWith(ZChar('l')));
    EXPECT_TRUE(empty.startsWith(ZString("")));
    // A null reference starts only with a null string.
    EXPECT_TRUE(ZStringRef().startsWith(ZString()));
    EXPECT_FALSE(ZStringRef().startsWith(ZString("")));
}

TEST(ZStringRef, ComparisonOperators)
{
    const ZString s("abcabd");
    const ZStringRef abc(&s, 0, 3);
    const ZStringRef abd(&s, 3, 3);
    EXPECT_TRUE(abc == ZStringRef(&s, 0, 3));
    EXPECT_TRUE(abc != abd);
    EXPECT_TRUE(abc < abd);
    EXPECT_TRUE(abd > abc);
    EXPECT_TRUE(ZString("abc") == abc);
    EXPECT_TRUE(abc == ZLatin1String("abc"));
    EXPECT_FALSE(abc == ZLatin1String("abd"));
    EXPECT_TRUE(ZLatin1String(nullptr, 0) == ZStringRef(&s, 2, 0));
    EXPECT_FALSE(ZLatin1String(nullptr, 0) == abc);

    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE(abc < "abd");
    EXPECT_TRUE(abc <= "abc");
    EXPECT_TRUE(abd > "abc");
    EXPECT_TRUE(abd >= "abd");
    EXPECT_TRUE(abc != "ab");
    EXPECT_TRUE("abd" == abd);

    EXPECT_LT(abc.compare(abd), 0);
    EXPECT_EQ(abc.compare(ZString("ABC"), Zo::CaseInsensitive), 0);
    EXPECT_GT(ZStringRef::compare(abd, ZLatin1String("abc")), 0);
    EXPECT_LT(ZString("abc").compare(abd), 0);
    EXPECT_EQ(ZString::compare(ZString("ABD"), abd, Zo::CaseInsensitive), 0);
    EXPECT_LT(abc.localeAwareCompare(abd), 0);
    EXPECT_GT(ZStringRef::localeAwareCompare(abd, ZString("abc")), 0);
}

TEST(ZStringRef, ConversionsOfTheRange)
{
    const ZString s = ZString::fromUtf8("x\xc3\xa9\xf0\x9f\x98\x80y");
    const ZStringRef r(&s, 1, 3); // é and one surrogate pair
    EXPECT_EQ(r.toUtf8(), ZByteArray("\xc3\xa9\xf0\x9f\x98\x80"));
    EXPECT_EQ(r.left(1).toLatin1(), ZByteArray("\xe9"));
    EXPECT_EQ(r.left(1).toAscii(), ZByteArray("\xe9"));
    const ZVector<uint> ucs4 = r.toUcs4();
    ASSERT_EQ(ucs4.size(), 2);
    EXPECT_EQ(ucs4.at(0), 0xE9u);
    EXPECT_EQ(ucs4.at(1), 0x1F600u);
    EXPECT_TRUE(ZStringRef().toUtf8().isNull());
    EXPECT_FALSE(ZStringRef(&s, 0, 0).toUtf8().isNull());
}

TEST(ZStringRef, NumbersOfTheRange)
{
    const ZString s("n=-123;0x1F;70000;2.5e3");
    bool ok = false;
    EXPECT_EQ(ZStringRef(&s, 2, 4).toInt(&ok), -123);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZStringRef(&s, 7, 4).toUInt(&ok, 16), 0x1Fu);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZStringRef(&s, 7, 4).toInt(&ok, 0), 0x1F);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZStringRef(&s, 12, 5).toShort(&ok), 0);
    EXPECT_FALSE(ok); // out of range for short
    EXPECT_EQ(ZStringRef(&s, 12, 5).toLongLong(&ok), 70000);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZStringRef(&s, 2, 4).toUShort(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_DOUBLE_EQ(ZStringRef(&s, 18, 5).toDouble(&ok), 2500.0);
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(ZStringRef(&s, 18, 5).toFloat(&ok), 2500.0f);
    EXPECT_TRUE(ok);
    // The separator right after the range is not read.
    EXPECT_EQ(ZStringRef(&s, 2, 3).toInt(&ok), -12);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZStringRef(&s, 0, 3).toInt(&ok), 0);
    EXPECT_FALSE(ok);
}

} // namespace
