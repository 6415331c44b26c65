#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

std::u16string U(const ZString &s)
{
    return std::u16string(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size()));
}

ZString Z(const std::u16string &s)
{
    return ZString(reinterpret_cast<const ZChar *>(s.data()), int(s.size()));
}

std::vector<std::u16string> parts(const ZStringList &l)
{
    std::vector<std::u16string> v;
    for (int i = 0; i < l.size(); ++i)
        v.push_back(U(l.at(i)));
    return v;
}

// Reference model of the edits, on the standard library's string.
struct Model
{
    static void insert(std::u16string &s, int i, const std::u16string &t)
    {
        if (i < 0 || t.empty())
            return;
        if (size_t(i) > s.size())
            s.resize(size_t(i), u' ');
        s.insert(size_t(i), t);
    }
    static void insertChar(std::u16string &s, int i, char16_t c)
    {
        if (i < 0)
            i += int(s.size());
        if (i < 0)
            return;
        if (size_t(i) > s.size())
            s.resize(size_t(i), u' ');
        s.insert(size_t(i), 1, c);
    }
    static void remove(std::u16string &s, int pos, int n)
    {
        const int size = int(s.size());
        if (pos < 0)
            pos += size;
        if (pos < 0 || pos >= size || n <= 0)
            return;
        s.erase(size_t(pos), size_t(std::min(n, size - pos)));
    }
    static void removeText(std::u16string &s, const std::u16string &t)
    {
        if (t.empty())
            return;
        size_t i = 0;
        while ((i = s.find(t, i)) != std::u16string::npos)
            s.erase(i, t.size());
    }
    static void replaceText(std::u16string &s, const std::u16string &before, const std::u16string &after)
    {
        if (before.empty()) {
            if (after.empty())
                return;
            std::u16string r = after;
            for (char16_t c : s) {
                r += c;
                r += after;
            }
            s = r;
            return;
        }
        std::u16string r;
        size_t i = 0;
        for (;;) {
            const size_t p = s.find(before, i);
            if (p == std::u16string::npos)
                break;
            r.append(s, i, p - i);
            r += after;
            i = p + before.size();
        }
        r.append(s, i, std::u16string::npos);
        s = r;
    }
    static void replaceRange(std::u16string &s, int pos, int len, const std::u16string &t)
    {
        if (pos < 0 || size_t(pos) > s.size())
            return;
        len = std::min(len, int(s.size()) - pos);
        s.replace(size_t(pos), size_t(len), t);
    }
};

} // namespace

// Long seeded sequences of edits, mirrored on std::u16string. Copies are taken along
// the way and must keep their text while the original is edited; some arguments are
// the edited string itself or a chunk of it.
TEST(ZStringEdit, RandomEditsMatchModel)
{
    const char16_t alphabet[] = {u'a', u'b', u'c', u' ', u'\u00e9', u'\u4e2d'};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        auto text = [&](int maxLen) {
            std::u16string t;
            const int n = pick(0, maxLen);
            for (int i = 0; i < n; ++i)
                t += alphabet[pick(0, 5)];
            return t;
        };

        ZString s;
        std::u16string m;
        std::vector<std::pair<ZString, std::u16string>> copies;
        for (int step = 0; step < 1500; ++step) {
            const int size = int(m.size());
            const int op = pick(0, 15);
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " step " << step << " op " << op);
            switch (op) {
            case 0: {
                const std::u16string t = text(4);
                const int i = pick(-2, size + 3);
                s.insert(i, Z(t));
                Model::insert(m, i, t);
                break;
            }
            case 1: {
                const char16_t c = alphabet[pick(0, 5)];
                const int i = pick(-size - 2, size + 3);
                s.insert(i, ZChar(ushort(c)));
                Model::insertChar(m, i, c);
                break;
            }
            case 2: {
                const std::u16string t = text(5);
                s.append(Z(t));
                m += t;
                break;
            }
            case 3: {
                const std::u16string t = text(3);
                s.prepend(Z(t));
                m.insert(0, t);
                break;
            }
            case 4: {
                const int pos = pick(-size - 2, size + 2);
                const int n = pick(-1, 6);
                s.remove(pos, n);
                Model::remove(m, pos, n);
                break;
            }
            case 5: {
                const std::u16string t = text(2);
                s.remove(Z(t));
                Model::removeText(m, t);
                break;
            }
            case 6: {
                const std::u16string before = text(2);
                const std::u16string after = text(4);
                s.replace(Z(before), Z(after));
                Model::replaceText(m, before, after);
                break;
            }
            case 7: {
                const int pos = pick(-1, size + 1);
                const int len = pick(0, 5);
                const std::u16string t = text(5);
                s.replace(pos, len, Z(t));
                Model::replaceRange(m, pos, len, t);
                break;
            }
            case 8: {
                const char16_t c = alphabet[pick(0, 5)];
                const std::u16string after = text(3);
                s.replace(ZChar(ushort(c)), Z(after));
                Model::replaceText(m, std::u16string(1, c), after);
                break;
            }
            case 9: {
                const char16_t c = alphabet[pick(0, 5)];
                s.remove(ZChar(ushort(c)));
                Model::removeText(m, std::u16string(1, c));
                break;
            }
            case 10: // the string as its own argument
                if (pick(0, 1)) {
                    s.append(s);
                    m += m;
                } else {
                    const int i = pick(0, size);
                    s.insert(i, s);
                    Model::insert(m, i, std::u16string(m));
                }
                break;
            case 11: { // a chunk of the string's own buffer as the argument
                if (!size)
                    break;
                const int from = pick(0, size - 1);
                const int n = pick(1, size - from);
                const std::u16string chunk = m.substr(size_t(from), size_t(n));
                const ZChar *p = s.constData() + from;
                switch (pick(0, 3)) {
                case 0: {
                    const int i = pick(0, size);
                    s.insert(i, p, n);
                    Model::insert(m, i, chunk);
                    break;
                }
                case 1:
                    s.append(p, n);
                    m += chunk;
                    break;
                case 2: {
                    const int pos = pick(0, size);
                    const int len = pick(0, 3);
                    s.replace(pos, len, p, n);
                    Model::replaceRange(m, pos, len, chunk);
                    break;
                }
                default: {
                    const std::u16string before = text(1);
                    s.replace(Z(before).constData(), int(before.size()), p, n);
                    Model::replaceText(m, before, chunk);
                    break;
                }
                }
                break;
            }
            case 12:
                copies.emplace_back(s, m);
                break;
            case 13: {
                const int n = pick(-1, size + 1);
                if (pick(0, 1)) {
                    s.truncate(n);
                    if (n < size)
                        m.resize(size_t(std::max(n, 0)));
                } else {
                    s.chop(n);
                    if (n > 0)
                        m.resize(size_t(std::max(size - n, 0)));
                }
                break;
            }
            case 14: {
                const char16_t a = alphabet[pick(0, 5)];
                const char16_t b = alphabet[pick(0, 5)];
                s.replace(ZChar(ushort(a)), ZChar(ushort(b)));
                for (char16_t &c : m) {
                    if (c == a)
                        c = b;
                }
                break;
            }
            default: {
                const std::u16string t = text(3);
                const std::string latin1(t.begin(), t.end());
                bool ascii = true;
                for (char16_t c : t)
                    ascii = ascii && c < 0x80;
                if (!ascii)
                    break;
                s.append(ZLatin1String(latin1.c_str(), int(latin1.size())));
                m += t;
                break;
            }
            }
            ASSERT_EQ(U(s), m);
            ASSERT_EQ(s.constData()[s.size()].unicode(), 0) << "terminator";
            // Keep the text short enough for the quadratic model.
            if (m.size() > 400) {
                s.truncate(100);
                m.resize(100);
            }
        }
        for (const auto &c : copies)
            EXPECT_EQ(U(c.first), c.second) << "a copy changed with its original";
    }
}

TEST(ZStringEdit, InsertAndAppend)
{
    ZString s = ZString::fromLatin1("ab");
    EXPECT_EQ(U(s.insert(5, ZString::fromLatin1("xy"))), u"ab   xy");
    s = ZString::fromLatin1("ab");
    EXPECT_EQ(U(s.insert(-1, ZChar(ushort('z')))), u"azb");
    EXPECT_EQ(U(s.insert(-1, ZString::fromLatin1("z"))), u"azb") << "string insert ignores negative positions";
    EXPECT_EQ(U(s.insert(-4, ZChar(ushort('q')))), u"azb");
    EXPECT_EQ(U(s.insert(1, ZLatin1String(""))), u"azb");
    EXPECT_EQ(U(s.insert(5, ZLatin1String("\xe9"))), u"azb  \u00e9");

    // Null and empty: appending keeps the distinction.
    struct Case { const char *name; ZString start; int arg; bool isNull; };
    const Case cases[] = {
        {"null + empty string", ZString(), 0, false},
        {"null + null string", ZString(), 1, true},
        {"null + empty latin1", ZString(), 2, false},
        {"null + null latin1", ZString(), 3, true},
        {"null + empty units", ZString(), 4, true},
    };
    for (const Case &c : cases) {
        ZString t = c.start;
        switch (c.arg) {
        case 0: t.append(ZString::fromLatin1("")); break;
        case 1: t.append(ZString()); break;
        case 2: t.append(ZLatin1String("")); break;
        case 3: t.append(ZLatin1String()); break;
        default: t.append(ZString::fromLatin1("x").constData(), 0); break;
        }
        EXPECT_EQ(t.isNull(), c.isNull) << c.name;
        EXPECT_TRUE(t.isEmpty()) << c.name;
    }

    // Appending to a null string shares the argument instead of copying it.
    const ZString text = ZString::fromLatin1("text");
    ZString n;
    n.append(text);
    EXPECT_TRUE(n.isSharedWith(text));
    n += ZChar(ushort('!'));
    EXPECT_EQ(U(text), u"text");
    EXPECT_EQ(U(n), u"text!");

    ZString u8;
    u8 += "\xc3\xa9t\xc3\xa9";
    u8 += 'x';
    u8.prepend("\xe2\x82\xac");
    u8 += ZByteArray("!");
    EXPECT_EQ(U(u8), u"\u20ac\u00e9t\u00e9x!");
}

TEST(ZStringEdit, Remove)
{
    struct Case { int pos; int n; const char16_t *expected; };
    const Case cases[] = {
        {-2, 1, u"abd"}, {4, 1, u"abcd"}, {-5, 1, u"abcd"}, {1, 10, u"a"},
        {0, 0, u"abcd"}, {1, -1, u"abcd"}, {0, 4, u""}, {3, 1, u"abc"},
    };
    for (const Case &c : cases) {
        ZString s = ZString::fromLatin1("abcd");
        EXPECT_EQ(U(s.remove(c.pos, c.n)), c.expected) << c.pos << "," << c.n;
    }

    ZString s = ZString::fromLatin1("aabb");
    EXPECT_EQ(U(s.remove(ZString::fromLatin1("ab"))), u"ab") << "the search restarts at the removal point";
    s = ZString::fromLatin1("aXbxc");
    EXPECT_EQ(U(s.remove(ZChar(ushort('x')), Zo::CaseInsensitive)), u"abc");
    s = ZString::fromLatin1("AbaBA");
    EXPECT_EQ(U(s.remove(ZString::fromLatin1("ab"), Zo::CaseInsensitive)), u"A");
    s = ZString::fromLatin1("abc");
    s.remove(s);
    EXPECT_TRUE(s.isEmpty());
}

TEST(ZStringEdit, ReplaceEdgeCases)
{
    ZString s = ZString::fromLatin1("ab");
    EXPECT_EQ(U(s.replace(ZString(), ZString::fromLatin1("-"))), u"-a-b-");
    ZString null;
    EXPECT_EQ(U(null.replace(ZString::fromLatin1(""), ZString::fromLatin1("-"))), u"-");
    ZString empty = ZString::fromLatin1("");
    EXPECT_EQ(U(empty.replace(ZString::fromLatin1("x"), ZString::fromLatin1("-"))), u"");

    // More than one pass of positions, for every length relation.
    struct Case { const char *before; const char *after; };
    const Case cases[] = {{"a", "xyz"}, {"ab", "z"}, {"ab", "xy"}, {"a", ""}, {"b", "bb"}};
    for (const Case &c : cases) {
        std::u16string m;
        for (int i = 0; i < 3000; ++i)
            m += u"ab";
        ZString t = Z(m);
        const ZString copy = t;
        const std::u16string before(c.before, c.before + strlen(c.before));
        const std::u16string after(c.after, c.after + strlen(c.after));
        t.replace(ZString::fromLatin1(c.before), ZString::fromLatin1(c.after));
        Model::replaceText(m, before, after);
        EXPECT_EQ(U(t), m) << c.before << " -> " << c.after;
        EXPECT_EQ(copy.size(), 6000) << "the shared copy kept its text";
    }

    ZString as(3000, ZChar(ushort('a')));
    as.replace(ZChar(ushort('a')), ZString::fromLatin1("xyz"));
    EXPECT_EQ(as.size(), 9000);
    EXPECT_EQ(U(as.left(6)), u"xyzxyz");
    EXPECT_EQ(U(as.right(3)), u"xyz");

    ZString ci = ZString::fromLatin1("Hello HELLO hello");
    EXPECT_EQ(U(ci.replace(ZString::fromLatin1("hello"), ZString::fromLatin1("bye"), Zo::CaseInsensitive)),
              u"bye bye bye");
    ci = ZString::fromLatin1("aAbB");
    EXPECT_EQ(U(ci.replace(ZChar(ushort('a')), ZChar(ushort('x')), Zo::CaseInsensitive)), u"xxbB");
    EXPECT_EQ(U(ci.replace(ZChar(ushort('B')), ZString::fromLatin1("--"), Zo::CaseInsensitive)), u"xx----");
    ci = ZString::fromLatin1("a.b.c");
    EXPECT_EQ(U(ci.replace(ZLatin1String("."), ZLatin1String("::"))), u"a::b::c");
    EXPECT_EQ(U(ci.replace(ZChar(ushort(':')), ZLatin1String(""))), u"abc");
    EXPECT_EQ(U(ci.replace(ZLatin1String("b"), ZString::fromLatin1("\xe9"))), u"a\u00e9c");

    // Positional forms clamp the length and ignore bad positions.
    ZString p = ZString::fromLatin1("abcdef");
    EXPECT_EQ(U(p.replace(4, 10, ZChar(ushort('X')))), u"abcdX");
    EXPECT_EQ(U(p.replace(6, 0, ZChar(ushort('Y')))), u"abcdX");
    EXPECT_EQ(U(p.replace(5, 0, ZChar(ushort('Y')))), u"abcdXY");
    EXPECT_EQ(U(p.replace(-1, 1, ZChar(ushort('Z')))), u"abcdXY");
    EXPECT_EQ(U(p.replace(1, -3, ZString::fromLatin1("-"))), u"a-bcdXY") << "a negative length replaces nothing";
}

TEST(ZStringEdit, ReplaceWithItsOwnText)
{
    ZString s = ZString::fromLatin1("abcdef");
    s.replace(1, 2, s.constData() + 3, 3);
    EXPECT_EQ(U(s), u"adefdef") << "the text as it stood before the call";

    s = ZString::fromLatin1("abc");
    s.replace(1, 1, s);
    EXPECT_EQ(U(s), u"aabcc");

    s = ZString::fromLatin1("abc");
    s.replace(ZChar(ushort('b')), s);
    EXPECT_EQ(U(s), u"aabcc");

    s = ZString::fromLatin1("xyz");
    s.replace(s, ZString::fromLatin1("-"));
    EXPECT_EQ(U(s), u"-");

    // Before and after taken from the string itself, with enough hits for several passes.
    std::u16string m;
    for (int i = 0; i < 2500; ++i)
        m += u"ab";
    m += u"xyz!";
    s = Z(m);
    const ZChar *self = s.constData();
    s.replace(self, 2, self + 5000, 4);
    Model::replaceText(m, u"ab", u"xyz!");
    EXPECT_EQ(U(s), m);
}

TEST(ZStringEdit, Substrings)
{
    const ZString abc = ZString::fromLatin1("abc");
    struct Case { int pos; int n; const char16_t *expected; bool isNull; bool shares; };
    const Case cases[] = {
        {3, -1, u"", false, false}, {4, -1, u"", true, false}, {-1, 2, u"a", false, false},
        {-5, 2, u"", true, false}, {-1, -1, u"abc", false, true}, {0, 3, u"abc", false, true},
        {1, 1, u"b", false, false}, {1, 100, u"bc", false, false}, {0, -7, u"abc", false, true},
        {-1, 4, u"abc", false, true},
    };
    for (const Case &c : cases) {
        const ZString r = abc.mid(c.pos, c.n);
        EXPECT_EQ(U(r), c.expected) << c.pos << "," << c.n;
        EXPECT_EQ(r.isNull(), c.isNull) << c.pos << "," << c.n;
        EXPECT_EQ(r.isSharedWith(abc), c.shares) << c.pos << "," << c.n;
    }
    EXPECT_TRUE(abc.left(-1).isSharedWith(abc));
    EXPECT_TRUE(abc.right(10).isSharedWith(abc));
    EXPECT_EQ(U(abc.left(2)), u"ab");
    EXPECT_EQ(U(abc.right(2)), u"bc");
    EXPECT_FALSE(abc.left(0).isNull());
    EXPECT_TRUE(ZString().mid(0).isNull());
    EXPECT_TRUE(ZString().left(0).isNull());
}

TEST(ZStringEdit, Section)
{
    typedef ZString::SectionFlags F;
    struct Case { const char *text; const char *sep; int start; int end; F flags; const char16_t *expected; };
    const Case cases[] = {
        {"a,b,c", ",", 1, 1, ZString::NoSectionOptions, u"b"},
        {"a,b,c", ",", 1, 1, ZString::KeepLeadingSeparator | ZString::KeepTrailingSeparator, u",b,"},
        {"a,b,c", ",", -1, -1, ZString::NoSectionOptions, u"c"},
        {"a,b,c", ",", 0, 0, ZString::KeepLeadingSeparator | ZString::KeepTrailingSeparator, u"a,"},
        {"a,b,c", ",", 2, 2, ZString::KeepTrailingSeparator, u"c"},
        {"a,,b", ",", 0, 1, ZString::SkipEmptySections, u"a,,b"},
        {"a,,b", ",", 1, 1, ZString::NoSectionOptions, u""},
        {",,a,,b,,", ",", -1, -1, ZString::SkipEmptySections, u"b"},
        {",,a,,b,,", ",", 0, 0, ZString::SkipEmptySections | ZString::KeepLeadingSeparator, u"a"},
        {"a,,b", ",", -2, -1, ZString::SkipEmptySections, u"a,,b"},
        {"a::b::c", "::", 1, -1, ZString::NoSectionOptions, u"b::c"},
        {"aXbxc", "x", 1, 1, ZString::IgnoreSeparatorCase, u"b"},
        {"aXbxc", "x", 1, 1, ZString::NoSectionOptions, u"c"},
        {"a b", " ", 0, 0, ZString::NoSectionOptions, u"a"},
    };
    for (const Case &c : cases) {
        const ZString s = ZString::fromLatin1(c.text);
        EXPECT_EQ(U(s.section(ZString::fromLatin1(c.sep), c.start, c.end, c.flags)), c.expected)
            << c.text << " [" << c.start << "," << c.end << "] flags " << int(c.flags);
    }
    EXPECT_EQ(U(ZString::fromLatin1("a/b/c").section(ZChar(ushort('/')), 1)), u"b/c");
    EXPECT_TRUE(ZString::fromLatin1("a,b").section(ZString::fromLatin1(","), 5, 6).isNull());
}

TEST(ZStringEdit, TrimmedAndSimplifiedOnUnicodeSpace)
{
    struct Case { const char16_t *in; const char16_t *trimmed; const char16_t *simplified; };
    const Case cases[] = {
        {u"  a \t b  ", u"a \t b", u"a b"},
        {u"\u3000x\u00a0\u00a0y\u2028", u"x\u00a0\u00a0y", u"x y"},
        {u"\u0085a\u2003b\u000b", u"a\u2003b", u"a b"},
        {u"a\u200bb", u"a\u200bb", u"a\u200bb"},   // a zero-width space is no white space
        {u"a  b\nc", u"a  b\nc", u"a b c"},
        {u"x", u"x", u"x"},
    };
    for (const Case &c : cases) {
        const ZString s = Z(c.in);
        EXPECT_EQ(U(s.trimmed()), c.trimmed);
        EXPECT_EQ(U(s.simplified()), c.simplified);
    }

    const ZString ab = ZString::fromLatin1("a b");
    EXPECT_TRUE(ab.simplified().isSharedWith(ab));
    EXPECT_TRUE(ab.trimmed().isSharedWith(ab));
    for (const ZString &blank : {ZString::fromLatin1(" \t "), ZString::fromLatin1("\n")}) {
        EXPECT_TRUE(blank.simplified().isEmpty());
        EXPECT_FALSE(blank.simplified().isNull());
        EXPECT_TRUE(blank.trimmed().isEmpty());
        EXPECT_FALSE(blank.trimmed().isNull());
    }
    EXPECT_TRUE(ZString().trimmed().isNull());
    EXPECT_TRUE(ZString().simplified().isNull());
}

TEST(ZStringEdit, Split)
{
    typedef std::vector<std::u16string> V;
    const ZString comma = ZString::fromLatin1(",");
    struct Case { ZString text; ZString sep; ZString::SplitBehavior b; V expected; };
    const Case cases[] = {
        {ZString::fromLatin1("a,,b"), comma, ZString::KeepEmptySegments, V{u"a", u"", u"b"}},
        {ZString::fromLatin1("a,,b"), comma, ZString::DropEmptySegments, V{u"a", u"b"}},
        {ZString::fromLatin1(",a,"), comma, ZString::KeepEmptySegments, V{u"", u"a", u""}},
        {ZString::fromLatin1(",a,"), comma, ZString::DropEmptySegments, V{u"a"}},
        {ZString::fromLatin1("abc"), ZString(), ZString::KeepEmptySegments, V{u"", u"a", u"b", u"c", u""}},
        {ZString::fromLatin1("abc"), ZString(), ZString::DropEmptySegments, V{u"a", u"b", u"c"}},
        {ZString::fromLatin1("a::b:c"), ZString::fromLatin1("::"), ZString::KeepEmptySegments, V{u"a", u"b:c"}},
        {ZString::fromLatin1(""), comma, ZString::DropEmptySegments, V{}},
        {ZString(), comma, ZString::DropEmptySegments, V{}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parts(c.text.split(c.sep, c.b)), c.expected) << c.text.toStdString();

    const ZStringList fromEmpty = ZString::fromLatin1("").split(comma);
    ASSERT_EQ(fromEmpty.size(), 1);
    EXPECT_FALSE(fromEmpty.at(0).isNull());
    const ZStringList fromNull = ZString().split(comma);
    ASSERT_EQ(fromNull.size(), 1);
    EXPECT_TRUE(fromNull.at(0).isNull());

    const ZString mixed = ZString::fromLatin1("aXbxc");
    EXPECT_EQ(parts(mixed.split(ZString::fromLatin1("x"), ZString::KeepEmptySegments, Zo::CaseInsensitive)),
              (V{u"a", u"b", u"c"}));
    EXPECT_EQ(parts(mixed.split(ZChar(ushort('x')), ZString::KeepEmptySegments, Zo::CaseInsensitive)),
              (V{u"a", u"b", u"c"}));
    EXPECT_EQ(parts(mixed.split(ZChar(ushort('x')))), (V{u"aXb", u"c"}));
    EXPECT_EQ(parts(ZString::fromLatin1(",a,,").split(ZChar(ushort(',')), ZString::DropEmptySegments)),
              (V{u"a"}));

    // A whole-string part shares the string's data.
    const ZString word = ZString::fromLatin1("word");
    EXPECT_TRUE(word.split(comma).at(0).isSharedWith(word));
}

TEST(ZStringEdit, SplitLongTextAgainstModel)
{
    std::mt19937 rng(7);
    std::u16string m;
    for (int i = 0; i < 4000; ++i)
        m += (rng() % 5 == 0) ? u"<sep>" : std::u16string(1, char16_t(u'a' + rng() % 3));
    const ZString s = Z(m);
    std::vector<std::u16string> expected;
    size_t start = 0;
    for (;;) {
        const size_t p = m.find(u"<sep>", start);
        expected.push_back(m.substr(start, p == std::u16string::npos ? std::u16string::npos : p - start));
        if (p == std::u16string::npos)
            break;
        start = p + 5;
    }
    EXPECT_EQ(parts(s.split(ZString::fromLatin1("<sep>"))), expected);
    // Case-insensitive separator over a text long enough for the skip-table search.
    EXPECT_EQ(parts(s.split(ZString::fromLatin1("<SEP>"), ZString::KeepEmptySegments, Zo::CaseInsensitive)),
              expected);
}

TEST(ZStringEdit, Concatenation)
{
    const ZString a = ZString::fromLatin1("ab");
    EXPECT_EQ(U(a + ZString::fromLatin1("cd")), u"abcd");
    EXPECT_EQ(U(a + ZChar(ushort('c'))), u"abc");
    EXPECT_EQ(U(ZChar(ushort('c')) + a), u"cab");
    EXPECT_EQ(U(a + "\xc3\xa9"), u"ab\u00e9");
    EXPECT_EQ(U("\xc3\xa9" + a), u"\u00e9ab");
    EXPECT_EQ(U('x' + a), u"xab");
    EXPECT_EQ(U(a + 'x'), u"abx");
    EXPECT_EQ(U(a), u"ab") << "operands stay unchanged";
    EXPECT_TRUE((ZString() + ZString()).isNull());
}

// Edits of a string over the caller's buffer copy first and never write that buffer.
TEST(ZStringEdit, RawDataIsNeverWritten)
{
    static const char16_t original[] = u"abcabc";
    struct Case { const char *name; void (*edit)(ZString &); const char16_t *expected; };
    const Case cases[] = {
        {"append", [](ZString &s) { s.append(ZChar(ushort('x'))); }, u"abcabcx"},
        {"insert", [](ZString &s) { s.insert(1, ZString::fromLatin1("--")); }, u"a--bcabc"},
        {"remove range", [](ZString &s) { s.remove(1, 2); }, u"aabc"},
        {"remove unit", [](ZString &s) { s.remove(ZChar(ushort('b'))); }, u"acac"},
        {"replace units", [](ZString &s) { s.replace(ZChar(ushort('a')), ZChar(ushort('z'))); }, u"zbczbc"},
        {"replace text", [](ZString &s) { s.replace(ZString::fromLatin1("bc"), ZString::fromLatin1("X")); }, u"aXaX"},
        {"replace longer", [](ZString &s) { s.replace(ZString::fromLatin1("c"), ZString::fromLatin1("CC")); },
         u"abCCabCC"},
        {"replace range", [](ZString &s) { s.replace(0, 3, ZChar(ushort('Q'))); }, u"Qabc"},
    };
    for (const Case &c : cases) {
        char16_t buffer[7];
        std::copy(std::begin(original), std::end(original), buffer);
        ZString s = ZString::fromRawData(reinterpret_cast<const ZChar *>(buffer), 6);
        const ZString copy = s;
        c.edit(s);
        EXPECT_EQ(U(s), c.expected) << c.name;
        EXPECT_EQ(std::u16string(buffer), u"abcabc") << c.name;
        EXPECT_EQ(U(copy), u"abcabc") << c.name;
    }
}

// An exact replacement edits an unshared string in place and builds a new block for a
// shared one; both must give the model's text and leave other owners alone.
TEST(ZStringEdit, ReplaceOwnedAndSharedAgainstModel)
{
    struct Case { const char16_t *text; const char16_t *before; const char16_t *after; };
    const Case cases[] = {
        {u"aaaa", u"aa", u"b"},             // adjacent hits
        {u"aaa", u"aa", u"x"},              // overlapping candidates: only the first counts
        {u"abcab", u"abc", u"Z"},           // a partial hit at the end
        {u"abab", u"ab", u""},              // everything removed
        {u"xyxy", u"xy", u"xy"},            // same text, same length
        {u"abXab", u"ab", u"cd"},           // same length, different text
        {u"a", u"a", u"long replacement"},  // the whole string grows
        {u"--sep----sep--", u"--sep--", u"<>"},       // pattern past the short search
        {u"pre<pattern>mid<pattern>", u"<pattern>", u"[a longer replacement]"},
        {u"nothing here", u"absent", u"x"},
    };
    for (const Case &c : cases) {
        std::u16string expected = c.text;
        Model::replaceText(expected, c.before, c.after);
        for (bool shared : {false, true}) {
            ZString s = Z(c.text);
            ZString other;
            if (shared)
                other = s;
            s.replace(Z(c.before), Z(c.after));
            EXPECT_EQ(U(s), expected) << ZString(Z(c.text)).toStdString() << (shared ? " shared" : " owned");
            EXPECT_FALSE(s.isNull());
            if (shared) {
                EXPECT_EQ(U(other), std::u16string(c.text));
            }
        }
    }

    // Many hits of each length relation, on texts large enough to need the heap for positions.
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round) {
        std::u16string m;
        const int len = 1 + int(rng() % 5000);
        for (int i = 0; i < len; ++i)
            m += char16_t(u'a' + rng() % 3);
        std::u16string before;
        for (int i = 1 + int(rng() % 7); i > 0; --i)
            before += char16_t(u'a' + rng() % 3);
        std::u16string after(size_t(rng() % 9), u'z');
        ZString s = Z(m);
        const ZString keep = (round % 2) ? s : ZString();
        s.replace(Z(before), Z(after));
        const std::u16string original = m;
        Model::replaceText(m, before, after);
        EXPECT_EQ(U(s), m) << "round " << round;
        if (round % 2) {
            EXPECT_EQ(U(keep), original) << "round " << round;
        }
    }
}

TEST(ZStringEdit, ReplaceKeepsReservedRoomAndGivesBackFreedRoom)
{
    // Growth inside reserved room stays in the same block and keeps the reservation.
    ZString s = ZString::fromLatin1("a,b,c");
    s.reserve(100);
    const ZChar *block = s.constData();
    s.replace(ZString::fromLatin1(","), ZString::fromLatin1(" ; "));
    EXPECT_EQ(U(s), u"a ; b ; c");
    EXPECT_EQ(s.constData(), block);
    EXPECT_EQ(s.capacity(), 100);
    s.squeeze();
    EXPECT_EQ(s.capacity(), s.size());

    // A reserved string keeps its room when it shrinks; an unreserved one gives most back.
    for (bool shared : {false, true}) {
        ZString big(6000, ZChar(ushort('a')));
        const ZString other = shared ? big : ZString();
        big.replace(ZString::fromLatin1("aaaaaaaaaa"), ZString::fromLatin1("b"));
        EXPECT_EQ(big.size(), 600);
        EXPECT_LT(big.capacity(), 3000) << (shared ? "shared" : "owned");

        ZString reserved(6000, ZChar(ushort('a')));
        reserved.reserve(6000);
        const ZString other2 = shared ? reserved : ZString();
        reserved.replace(ZString::fromLatin1("aaaaaaaaaa"), ZString());
        EXPECT_TRUE(reserved.isEmpty());
        EXPECT_FALSE(reserved.isNull());
        EXPECT_EQ(reserved.capacity(), 6000) << (shared ? "shared" : "owned");
    }
}

TEST(ZStringEdit, SplitAtUnitAgainstModel)
{
    // Enough parts to grow past any inline storage, with runs of separators at both ends.
    std::mt19937 rng(5);
    std::u16string m = u",,";
    for (int i = 0; i < 3000; ++i)
        m += (rng() % 3 == 0) ? u',' : char16_t(u'a' + rng() % 3);
    m += u",,";
    std::vector<std::u16string> keep;
    std::vector<std::u16string> drop;
    size_t start = 0;
    for (;;) {
        const size_t p = m.find(u',', start);
        const std::u16string part = m.substr(start, p == std::u16string::npos ? std::u16string::npos : p - start);
        keep.push_back(part);
        if (!part.empty())
            drop.push_back(part);
        if (p == std::u16string::npos)
            break;
        start = p + 1;
    }
    const ZString s = Z(m);
    EXPECT_EQ(parts(s.split(ZChar(ushort(',')))), keep);
    EXPECT_EQ(parts(s.split(ZChar(ushort(',')), ZString::DropEmptySegments)), drop);
    EXPECT_EQ(parts(s.split(ZString::fromLatin1(","), ZString::DropEmptySegments)), drop);
    const ZStringList list = s.split(ZChar(ushort(',')));
    ASSERT_GT(list.size(), 2);
    EXPECT_FALSE(list.at(0).isNull()) << "an empty part is empty, not null";
}

TEST(ZStringEdit, SplitAtTextWithOverlapsAgainstModel)
{
    typedef std::vector<std::u16string> V;
    const auto model = [](const std::u16string &m, const std::u16string &sep) {
        V expected;
        size_t start = 0;
        for (;;) {
            const size_t p = m.find(sep, start);
            expected.push_back(m.substr(start, p == std::u16string::npos ? std::u16string::npos : p - start));
            if (p == std::u16string::npos)
                return expected;
            start = p + sep.size();
        }
    };
    struct Case { const char16_t *text; const char16_t *sep; V expected; };
    const Case cases[] = {
        {u"aaa", u"aa", V{u"", u"a"}},
        {u"abab", u"bab", V{u"a", u""}},
        {u"a", u"abc", V{u"a"}},
        {u"xyxy", u"xy", V{u"", u"", u""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parts(Z(c.text).split(Z(c.sep))), c.expected) << ZString(Z(c.text)).toStdString();

    // Texts long enough that hits fall on both sides of any internal window.
    std::mt19937 rng(3);
    std::u16string m;
    for (int i = 0; i < 20000; ++i)
        m += char16_t(u'a' + rng() % 2);
    const ZString s = Z(m);
    for (const std::u16string sep : {u"aa", u"aba", u"abbab", u"bbbbbbbb"})
        EXPECT_EQ(parts(s.split(Z(sep))), model(m, sep)) << ZString(Z(sep)).toStdString();
}
