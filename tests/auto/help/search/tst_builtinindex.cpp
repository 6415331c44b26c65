#include "corelib/io/zdatastream.h"
#include "corelib/io/zfile.h"
#include "corelib/text/zbytearray.h"
#include "help/zhelpsearchindexreader_default_p.h"
#include "help/zhelpsearchindexwriter_default_p.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fts = fulltextsearch::std;

namespace {

ZString L(const char *s) { return ZString::fromUtf8(s); }

std::vector<std::string> words(const ZString &text)
{
    std::vector<std::string> out;
    fts::extractWords(text, [&](const ZString &w) { out.push_back(w.toStdString()); }, [] { return false; });
    return out;
}

class IndexFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string tmpl = "/tmp/zohelpbuiltin-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    ZString folder() const { return ZString::fromStdString(dir); }
    ZByteArray read(const ZString &path) const
    {
        ZFile f(path);
        return f.open(ZIODevice::ReadOnly) ? f.readAll() : ZByteArray();
    }
    std::string dir;
};

TEST(BuiltinIndexWords, ExtractionSkipsMarkupReferencesAndShortWords)
{
    const std::string seventy(70, 'x');
    struct Case
    {
        ZString text;
        std::vector<std::string> expected;
    } cases[] = {
        { L("a b cd"), { "cd" } },
        { L("a&amp;b"), {} },
        { L("ab&amp;cd"), { "ab", "cd" } },
        { L("ab>cd"), { "ab", "cd" } },
        { L("<p class=\"x\">word</p>"), { "word" } },
        { L("stray & hidden text; Shown_Here"), { "stray", "shown_here" } },
        { L("Grüße ΚΑΛΗ 42x"), { "grüße", "καλη", "42x" } },
        { ZString::fromStdString(seventy + " z"), { std::string(63, 'x'), std::string(6, 'x') } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(words(c.text), c.expected) << c.text.toStdString();
}

TEST(BuiltinIndexWords, ExtractionStopsWhenCancelled)
{
    int calls = 0;
    std::vector<std::string> seen;
    const bool done = fts::extractWords(L("one two three four"), [&](const ZString &w) { seen.push_back(w.toStdString()); },
                                        [&] { return ++calls > 5; });
    EXPECT_FALSE(done);
    EXPECT_EQ(seen, std::vector<std::string>{ "one" });
}

TEST(BuiltinIndexWriter, NamespaceListsCompareWholeNames)
{
    struct Case
    {
        const char *list, *ns, *added, *removed;
    } cases[] = {
        { "", "manual", "manual|", "" },
        { "manual.2|", "manual", "manual.2|manual|", "manual.2|" },
        { "manual|manual.2|", "manual", "manual|manual.2|", "manual.2|" },
        { "a|Manual|", "manual", "a|Manual|manual|", "a|Manual|" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fts::withNamespaceAdded(L(c.list), L(c.ns)), L(c.added)) << c.list;
        EXPECT_EQ(fts::withNamespaceRemoved(L(c.list), L(c.ns)), L(c.removed)) << c.list;
    }
}

TEST_F(IndexFolder, FilePairNamesAndBigEndianLayout)
{
    EXPECT_EQ(fts::termFilePath(L("/i"), L("manual.1"), L("user@1")), L("/i/indexdb40.manual.1@user@1"));
    EXPECT_EQ(fts::documentFilePath(L("/i"), L("manual.1"), ZString()), L("/i/indexdoc40.manual.1@"));

    fts::IndexFileWriter writer(folder());
    writer.setIndexFiles(L("ns"), L(""));
    writer.addTerm(L("ab"), 0);
    writer.addTerm(L("ab"), 0);
    writer.addTerm(L("ab"), 2);
    writer.addTerm(L("amp"), 0);
    writer.addTerm(L("nbsp"), 1);
    writer.addDocument(L("T"), L("u"));
    writer.addDocument(L("T1"), L("v"));
    writer.addDocument(L("T2"), L("w"));
    ASSERT_TRUE(writer.writeIndexFiles());

    const ZByteArray terms = read(folder() + L("/indexdb40.ns@"));
    const char expectedTerms[] = { 0, 0, 0, 4, 0, 'a', 0, 'b', // term
                                   0, 0, 0, 2, 0, 0, 0, 2,     // both counts
                                   0, 0, 0, 2, 0, 2, 0, 1 };   // (0, 2), (2, 1)
    EXPECT_EQ(terms, ZByteArray(expectedTerms, int(sizeof expectedTerms)));
    const ZByteArray docs = read(folder() + L("/indexdoc40.ns@"));
    const char firstDoc[] = { 0, 0, 0, 2, 0, 'T', 0, 0, 0, 2, 0, 'u' };
    EXPECT_EQ(docs.left(int(sizeof firstDoc)), ZByteArray(firstDoc, int(sizeof firstDoc)));

    writer.removeIndexFiles();
    EXPECT_FALSE(ZFile::exists(folder() + L("/indexdb40.ns@")));
    EXPECT_FALSE(ZFile::exists(folder() + L("/indexdoc40.ns@")));
}

TEST_F(IndexFolder, WriterReportsAFolderItCannotWrite)
{
    fts::IndexFileWriter writer(folder() + L("/missing"));
    writer.setIndexFiles(L("ns"), L("a"));
    writer.addTerm(L("ab"), 0);
    writer.addDocument(L("T"), L("u"));
    EXPECT_FALSE(writer.writeIndexFiles());
}

TEST(BuiltinIndexWriter, FrequenciesSaturate)
{
    fts::IndexFileWriter writer(L("/nowhere"));
    for (int i = 0; i < 40000; ++i)
        writer.addTerm(L("ab"), 5);
    writer.addTerm(L("ab"), 6);
    const fts::TermEntry *entry = writer.terms().value(L("ab"));
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->postings.size(), 2);
    EXPECT_EQ(entry->postings.at(0).frequency, 32767);
    EXPECT_EQ(entry->postings.at(1).documentNumber, 6);
    EXPECT_EQ(entry->postings.at(1).frequency, 1);
}

// Term and document file bytes, built as the format lays them out.
struct Bytes
{
    ZByteArray data;
    ZDataStream out{ &data, ZIODevice::WriteOnly };
};

ZByteArray termRecord(const char *term, std::vector<std::pair<int, int>> postings, zint32 signedCount = -2,
                      zuint32 count = 0xFFFFFFFFu)
{
    Bytes b;
    b.out << L(term) << (signedCount == -2 ? zint32(postings.size()) : signedCount)
          << (count == 0xFFFFFFFFu ? zuint32(postings.size()) : count);
    for (auto p : postings)
        b.out << zint16(p.first) << zint16(p.second);
    return b.data;
}

ZByteArray documentRecords(int n)
{
    Bytes b;
    for (int i = 0; i < n; ++i)
        b.out << ZString::number(i) << (L("zohelp://ns/d/") + ZString::number(i) + L(".html"));
    return b.data;
}

TEST(BuiltinIndexReading, DamagedPairsAreRefused)
{
    const ZByteArray good = termRecord("ab", { { 0, 1 }, { 2, 3 } });
    struct Case
    {
        const char *what;
        ZByteArray terms;
        ZByteArray docs;
        bool readable;
    } cases[] = {
        { "whole", ZByteArray(good).append(termRecord("cd", { { 1, 1 } })), documentRecords(3), true },
        { "no terms", ZByteArray(), documentRecords(3), false },
        { "no documents", good, ZByteArray(), false },
        { "posting count beyond the data", termRecord("ab", { { 0, 1 } }, 1, 0x7FFFFFFF), documentRecords(3), false },
        { "record cut short", good.left(good.size() - 1), documentRecords(3), false },
        { "term length beyond the data", ZByteArray("\x7f\xff\xff\xf0", 4), documentRecords(3), false },
        { "document number without a record", termRecord("ab", { { 3, 1 } }), documentRecords(3), false },
        { "negative document number", termRecord("ab", { { -1, 1 } }), documentRecords(3), false },
        { "document record cut short", good, documentRecords(3).left(10), false },
    };
    for (const Case &c : cases) {
        fts::TermTable terms;
        fts::DocumentRecords docs;
        EXPECT_EQ(fts::readIndexData(c.terms, c.docs, &terms, &docs), c.readable) << c.what;
        if (c.readable) {
            EXPECT_EQ(terms.size(), 2) << c.what;
            EXPECT_EQ(docs.size(), 3) << c.what;
            ASSERT_NE(terms.value(L("ab")), nullptr);
            EXPECT_EQ(terms.value(L("ab"))->postings.at(1).frequency, 3);
        } else {
            EXPECT_TRUE(terms.isEmpty()) << c.what;
            EXPECT_TRUE(docs.isEmpty()) << c.what;
        }
        fts::discardTermTable(&terms);
    }
}

TEST(BuiltinIndexReader, WildcardSegmentsAndMatches)
{
    const std::vector<std::pair<const char *, ZStringList>> segments = {
        { "he*lo", { L("he"), L("*"), L("lo") } }, { "*lo", { L("*"), L("lo") } },
        { "he*", { L("he"), L("*") } },            { "a**b", { L("a"), L("*"), L("b") } },
        { "*", { L("*") } },
    };
    for (const auto &s : segments)
        EXPECT_EQ(fts::Reader::wildcardSegments(L(s.first)), s.second) << s.first;

    fts::TermTable table;
    for (const char *t : { "help", "hello", "yellow", "halo" })
        table.insert(L(t), new fts::TermEntry(zint16(0)));
    const std::vector<std::pair<const char *, std::vector<std::string>>> matches = {
        { "he*", { "hello", "help" } }, { "*lo", { "hello", "halo" } }, { "h*p", { "help" } },
        { "he*lo", { "hello" } },       { "*", { "halo", "hello", "help", "yellow" } },
        { "x*", {} },
    };
    for (const auto &m : matches) {
        std::vector<std::string> got;
        for (const ZString &t : fts::Reader::wildcardMatches(L(m.first), table))
            got.push_back(t.toStdString());
        std::sort(got.begin(), got.end());
        std::vector<std::string> expected = m.second;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << m.first;
    }
    fts::discardTermTable(&table);
}

TEST(BuiltinIndexReader, SplitSearchText)
{
    struct Case
    {
        const char *text;
        bool ok;
        ZStringList terms, phrases;
        const char *warning;
    } cases[] = {
        { "foo-bar", true, { L("foo"), L("bar") }, {}, "" },
        { "  Foo   BAR ", true, { L("foo"), L("bar") }, {}, "" },
        { "'foo bar'", true, { L("foo"), L("bar") }, { L("foo bar") }, "" },
        { "`Foo Bar` baz", true, { L("foo"), L("bar"), L("baz") }, { L("foo bar") }, "" },
        { "x a b y", true, { L("x"), L("b"), L("y") }, {}, "" },
        { "say \"hi", false, {}, {}, "Full Text Search, the closing quotation mark is missing." },
        { "\"he* there\"", false, {}, {}, "Full Text Search, using a wildcard within phrases is not allowed." },
    };
    for (const Case &c : cases) {
        ZoTest::WarningCapture warnings;
        fts::Reader reader;
        ZStringList terms, phrases, phraseWords;
        EXPECT_EQ(reader.splitSearchTerm(L(c.text), &terms, &phrases, &phraseWords), c.ok) << c.text;
        EXPECT_EQ(warnings.last(), c.warning) << c.text;
        if (c.ok) {
            EXPECT_EQ(terms, c.terms) << c.text;
            EXPECT_EQ(phrases, c.phrases) << c.text;
        }
    }
}

// One pair: foo in documents 1 (2 times) and 4 (5 times), bar in 4 (once) and 7 (3 times).
class RankedPair : public IndexFolder
{
protected:
    void SetUp() override
    {
        IndexFolder::SetUp();
        fts::IndexFileWriter writer(folder());
        writer.setIndexFiles(L("ns"), L("a@b"));
        const std::vector<std::pair<int, int>> foo = { { 1, 2 }, { 4, 5 } }, bar = { { 4, 1 }, { 7, 3 } };
        for (auto p : foo)
            for (int i = 0; i < p.second; ++i)
                writer.addTerm(L("foo"), p.first);
        for (auto p : bar)
            for (int i = 0; i < p.second; ++i)
                writer.addTerm(L("bar"), p.first);
        for (int i = 0; i < 8; ++i)
            writer.addDocument(L("title ") + ZString::number(i), L("url") + ZString::number(i));
        ASSERT_TRUE(writer.writeIndexFiles());
        reader.setIndexFolder(folder());
        reader.setIndexFiles(L("ns"), L("a@b"));
        ASSERT_TRUE(reader.loadIndexFiles());
        reader.restrictToAttributes({});
        ASSERT_TRUE(reader.hasSearchableIndexes());
    }
    std::vector<std::pair<int, int>> search(const char *text)
    {
        ZStringList terms, phrases, phraseWords;
        EXPECT_TRUE(reader.splitSearchTerm(L(text), &terms, &phrases, &phraseWords));
        reader.searchTerms(terms);
        std::vector<std::pair<int, int>> out;
        for (const fts::DocumentHit &h : reader.rankedHits()) {
            EXPECT_EQ(h.url, L("url") + ZString::number(h.documentNumber));
            out.emplace_back(h.documentNumber, h.frequency);
        }
        return out;
    }
    fts::Reader reader;
};

TEST_F(RankedPair, TermsIntersectAndRankByFrequency)
{
    using Hits = std::vector<std::pair<int, int>>;
    EXPECT_EQ(search("foo bar"), (Hits{ { 4, 6 } }));
    EXPECT_EQ(search("foo"), (Hits{ { 4, 5 }, { 1, 2 } }));
    EXPECT_EQ(search("foo zzzz"), (Hits{ { 4, 5 }, { 1, 2 } }));
    EXPECT_EQ(search("BAR"), (Hits{ { 7, 3 }, { 4, 1 } }));
    // A wildcard merges its terms' postings, each document once.
    const Hits any = search("*");
    EXPECT_EQ(any.size(), 3u);
}

TEST_F(RankedPair, FilterAttributesSelectPairsIgnoringCase)
{
    reader.restrictToAttributes({ L("A"), L("b") });
    EXPECT_TRUE(reader.hasSearchableIndexes());
    reader.restrictToAttributes({ L("c") });
    EXPECT_FALSE(reader.hasSearchableIndexes());
    // A pair already loaded is kept, even after its files are gone.
    std::filesystem::remove_all(dir + "/indexdb40.ns@a@b");
    EXPECT_TRUE(reader.loadIndexFiles());
}

TEST(BuiltinIndexReader, PhrasesNeedAdjacentWords)
{
    struct Case
    {
        const char *document;
        bool matches;
    } cases[] = {
        { "<p>Read the help here</p>", true },
        { "the x help", true },            // a one-letter word is no word
        { "the other help", false },
        { "help the", false },
        { "the <b>help</b>", true },
        { "", false },
    };
    for (const Case &c : cases) {
        fts::Reader reader;
        const ZByteArray data(c.document);
        EXPECT_EQ(reader.matchesPhrases({ L("the help") }, { L("the"), L("help") }, data), c.matches)
            << c.document;
    }
    fts::Reader reader;
    EXPECT_FALSE(reader.matchesPhrases({ L("the help"), L("read me") },
                                       { L("the"), L("help"), L("read"), L("me") }, ZByteArray("read the help")));
    EXPECT_TRUE(reader.matchesPhrases({ L("the help"), L("read me") },
                                      { L("the"), L("help"), L("read"), L("me") }, ZByteArray("read me the help")));
}

} // namespace
