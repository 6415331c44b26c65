#include "corelib/text/ztextboundaryfinder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

typedef ZTextBoundaryFinder F;

ZString str(const std::u16string &s)
{
    return ZString(reinterpret_cast<const ZChar *>(s.data()), int(s.size()));
}

const char *typeName(F::BoundaryType t)
{
    static const char *const names[] = { "grapheme", "word", "sentence", "line" };
    return names[t];
}

struct WalkCase
{
    const char *what;
    F::BoundaryType type;
    std::u16string text;
    std::vector<int> boundaries; // all boundaries from 0 to length, in order
};

const WalkCase walkCases[] = {
    { "two letters", F::Grapheme, u"ab", { 0, 1, 2 } },
    { "combining acute joins its base", F::Grapheme, u"e\u0301x", { 0, 2, 3 } },
    { "CR LF is one cluster", F::Grapheme, u"\r\n", { 0, 2 } },
    { "CR and a letter are two", F::Grapheme, u"\rx", { 0, 1, 2 } },
    { "no boundary inside a surrogate pair", F::Grapheme, u"a\U0001F600b", { 0, 1, 3, 4 } },
    { "apostrophe between letters", F::Word, u"can't stop", { 0, 5, 6, 10 } },
    { "full stop between digits", F::Word, u"3.14", { 0, 4 } },
    { "full stop between letters", F::Word, u"hi.there", { 0, 2, 3, 8 } },
    { "colon is a segment of its own", F::Word, u"a:b", { 0, 1, 2, 3 } },
    { "supplementary letters form one word", F::Word, u"\U00010400\U00010401 x", { 0, 4, 5, 6 } },
    { "upper case after a full stop", F::Sentence, u"Hello. World", { 0, 7, 12 } },
    { "lower case after an abbreviation", F::Sentence, u"etc. and so", { 0, 11 } },
    { "a comma after upper case", F::Sentence, u"USA, Canada", { 0, 11 } },
    { "question mark and a supplementary capital", F::Sentence, u"Hi? \U00010400x", { 0, 4, 7 } },
    { "after the space", F::Line, u"a b", { 0, 2, 3 } },
    { "after LF", F::Line, u"a\nb", { 0, 2, 3 } },
    { "CR LF breaks once, after LF", F::Line, u"a\r\nb", { 0, 3, 4 } },
    { "nothing inside a number", F::Line, u"x $(12.50) y", { 0, 2, 11, 12 } },
    { "nothing inside a number that ends the text", F::Line, u"x $(12", { 0, 2, 6 } },
    { "after a soft hyphen", F::Line, u"co\u00adop", { 0, 3, 5 } },
    { "ideographs, not inside their pairs", F::Line, u"\U00020000\U00020001", { 0, 2, 4 } },
};

} // namespace

TEST(ZTextBoundaryFinder, walksForwardAndBackward)
{
    for (const WalkCase &c : walkCases) {
        SCOPED_TRACE(std::string(typeName(c.type)) + ": " + c.what);
        F finder(c.type, str(c.text));
        ASSERT_TRUE(finder.isValid());
        EXPECT_EQ(c.type, finder.type());
        const int length = int(c.text.size());

        std::vector<int> forward = { finder.position() };
        while (finder.position() < length)
            forward.push_back(finder.toNextBoundary());
        EXPECT_EQ(c.boundaries, forward);
        EXPECT_EQ(-1, finder.toNextBoundary()) << "past the end";
        EXPECT_EQ(-1, finder.position());

        finder.toEnd();
        std::vector<int> backward = { finder.position() };
        while (finder.position() > 0)
            backward.insert(backward.begin(), finder.toPreviousBoundary());
        EXPECT_EQ(c.boundaries, backward);
        EXPECT_EQ(-1, finder.toPreviousBoundary()) << "before the start";

        const std::set<int> at(c.boundaries.begin(), c.boundaries.end());
        for (int p = 0; p <= length; ++p) {
            finder.setPosition(p);
            EXPECT_EQ(at.count(p) == 1, finder.isAtBoundary()) << "at " << p;
            EXPECT_EQ(at.count(p) == 1, finder.boundaryReasons() != F::NotAtBoundary) << "at " << p;
        }
    }
}

TEST(ZTextBoundaryFinder, boundaryReasons)
{
    const int Break = F::BreakOpportunity, Start = F::StartOfItem, End = F::EndOfItem,
              Mandatory = F::MandatoryBreak, Hyphen = F::SoftHyphen;
    const struct {
        F::BoundaryType type;
        std::u16string text;
        int position;
        int reasons;
    } cases[] = {
        { F::Grapheme, u"ab", 0, Break | Start },
        { F::Grapheme, u"ab", 1, Break | Start | End },
        { F::Grapheme, u"ab", 2, Break | End },
        { F::Grapheme, u"e\u0301", 1, 0 },
        { F::Sentence, u"Hello. World", 7, Break | Start | End },
        { F::Sentence, u"Hello. World", 12, Break | End },
        { F::Word, u"can't stop", 0, Break | Start },
        { F::Word, u"can't stop", 3, 0 },
        { F::Word, u"can't stop", 5, Break | End },
        { F::Word, u"can't stop", 6, Break | Start },
        { F::Word, u"can't stop", 10, Break | End },
        { F::Word, u"a, b", 2, Break },
        { F::Line, u"a b", 0, Break | Mandatory | Start },
        { F::Line, u"a b", 1, 0 },
        { F::Line, u"a b", 2, Break },
        { F::Line, u"a b", 3, Break | Mandatory | End },
        { F::Line, u"a\nb", 2, Break | Mandatory | Start | End },
        { F::Line, u"co\u00adop", 3, Break | Hyphen },
    };
    for (const auto &c : cases) {
        F finder(c.type, str(c.text));
        finder.setPosition(c.position);
        EXPECT_EQ(c.reasons, int(finder.boundaryReasons()))
            << typeName(c.type) << " at " << c.position << " of " << finder.string().toUtf8().constData();
    }
}

TEST(ZTextBoundaryFinder, invalidFindersAndPositionsOutside)
{
    const ZChar text[] = { ZChar('a'), ZChar('b') };
    F invalid[] = { F(), F(F::Word, ZString()), F(F::Line, ZString(u8"")),
                    F(F::Grapheme, nullptr, 4), F(F::Grapheme, text, 0) };
    for (F &finder : invalid) {
        EXPECT_FALSE(finder.isValid());
        EXPECT_EQ(-1, finder.toNextBoundary());
        finder.toStart();
        EXPECT_EQ(-1, finder.toPreviousBoundary());
        finder.toStart();
        EXPECT_FALSE(finder.isAtBoundary());
        EXPECT_EQ(0, int(finder.boundaryReasons()));
        EXPECT_TRUE(finder.string().isEmpty());
    }

    F finder(F::Line, str(u"a b"));
    finder.setPosition(-5);
    EXPECT_EQ(0, finder.position());
    finder.setPosition(100);
    EXPECT_EQ(3, finder.position());
    EXPECT_EQ(-1, finder.toNextBoundary());
    // -1 stays until the position is set again.
    EXPECT_FALSE(finder.isAtBoundary());
    EXPECT_EQ(0, int(finder.boundaryReasons()));
    EXPECT_EQ(-1, finder.toNextBoundary());
    EXPECT_EQ(-1, finder.toPreviousBoundary());
    finder.toStart();
    EXPECT_EQ(2, finder.toNextBoundary());
}

TEST(ZTextBoundaryFinder, callerBufferAndCopies)
{
    const std::u16string units = u"one two";
    const ZChar *chars = reinterpret_cast<const ZChar *>(units.data());
    const int length = int(units.size());

    uchar buffer[8];
    std::memset(buffer, 0, sizeof buffer);
    F finder(F::Word, chars, length, buffer, sizeof buffer);
    ASSERT_TRUE(finder.isValid());
    EXPECT_NE(0, buffer[0]) << "the attributes go into the caller's buffer";
    EXPECT_EQ(ZString(chars, length), finder.string());

    // A copy owns its attributes: it survives the caller's buffer being reused.
    F copy(finder);
    F assigned(F::Line, str(u"x"));
    assigned = finder;
    std::memset(buffer, 0, sizeof buffer);
    for (F *f : { &copy, &assigned }) {
        f->toStart();
        EXPECT_EQ(3, f->toNextBoundary());
        EXPECT_EQ(4, f->toNextBoundary());
        EXPECT_EQ(F::Word, f->type());
    }

    // Too small a buffer is left alone and the finder allocates its own.
    uchar small[7];
    std::memset(small, 0, sizeof small);
    F own(F::Word, chars, length, small, sizeof small);
    EXPECT_EQ(0, std::memcmp(small, "\0\0\0\0\0\0\0", sizeof small));
    EXPECT_EQ(3, own.toNextBoundary());

    // Assigning into a finder that borrowed a buffer leaves that buffer alone.
    uchar borrowed[8];
    std::memset(borrowed, 0, sizeof borrowed);
    F borrower(F::Grapheme, chars, length, borrowed, sizeof borrowed);
    const std::vector<uchar> before(borrowed, borrowed + sizeof borrowed);
    borrower = F(F::Sentence, str(u"Hi. There is more text here"));
    EXPECT_EQ(before, std::vector<uchar>(borrowed, borrowed + sizeof borrowed));
    EXPECT_EQ(4, borrower.toNextBoundary());

    // Assigning an invalid finder drops the attributes; self-assignment keeps them.
    assigned = assigned;
    EXPECT_TRUE(assigned.isValid());
    assigned = F();
    EXPECT_FALSE(assigned.isValid());
    EXPECT_EQ(-1, assigned.toNextBoundary());
}

TEST(ZTextBoundaryFinder, stringIsSharedWhenMadeFromOne)
{
    const ZString text = str(u"shared text");
    F finder(F::Sentence, text);
    EXPECT_TRUE(finder.string().isSharedWith(text));
    F copy = finder;
    EXPECT_TRUE(copy.string().isSharedWith(text));
}
