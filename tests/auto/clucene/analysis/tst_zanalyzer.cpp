#include "clucene/zanalyzer_p.h"
#include "clucene/zreader_p.h"
#include "clucene/ztoken_p.h"

#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

ZString L1(const char *s) { return ZString::fromLatin1(s); }

struct Tok {
    std::wstring text;
    int start, end, increment;
    std::wstring type;
    bool operator==(const Tok &o) const
    {
        return text == o.text && start == o.start && end == o.end && increment == o.increment
            && type == o.type;
    }
};

std::wstring engineText(const ZString &s)
{
    return std::unique_ptr<ZCLuceneChar[]>(toEngineString(s)).get();
}

std::vector<Tok> ours(const ZCLuceneAnalyzer &analyzer, const char *field, const ZString &text)
{
    ZCLuceneStringReader reader(text);
    ZCLuceneTokenStream stream = analyzer.tokenStream(L1(field), reader);
    ZCLuceneToken token;
    std::vector<Tok> out;
    while (stream.next(token))
        out.push_back({engineText(token.termText()), token.startOffset(), token.endOffset(),
                       token.positionIncrement(), engineText(token.type())});
    stream.close();
    return out;
}

std::vector<Tok> theirs(lucene::analysis::Analyzer &analyzer, const wchar_t *field,
                        const ZString &text)
{
    std::unique_ptr<ZCLuceneChar[]> chars(toEngineString(text));
    lucene::util::StringReader reader(chars.get());
    std::unique_ptr<lucene::analysis::TokenStream> stream(analyzer.tokenStream(field, &reader));
    lucene::analysis::Token t;
    std::vector<Tok> out;
    while (stream->next(&t))
        out.push_back({t.termBuffer(), t.startOffset(), t.endOffset(), t.getPositionIncrement(),
                       t.type()});
    stream->close();
    return out;
}

std::vector<std::wstring> texts(const std::vector<Tok> &tokens)
{
    std::vector<std::wstring> out;
    for (const Tok &t : tokens)
        out.push_back(t.text);
    return out;
}

} // namespace

TEST(ZCLuceneAnalyzer, EveryAnalyzerGivesTheEnginesTokens)
{
    const ZString samples[] = {
        ZString::fromUtf8("The Quick brown FOX jumped over the lazy dog's back, at 10:30."),
        ZString::fromUtf8("Die Stra\xC3\x9F" "e \xC3\xBC" "ber dem Flu\xC3\x9F ist sch\xC3\xB6n"),
        ZString::fromUtf8("\xCE\x97 \xCE\xB3\xCE\xBB\xCF\x8E\xCF\x83\xCF\x83\xCE\xB1 \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC"),
        ZString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87\xE6\xA3\x80\xE7\xB4\xA2 \xF0\x9F\x98\x80 \xF0\xA0\x80\x8B\xF0\xA0\x80\x8C ok"),
        ZString::fromUtf8("mail me: someone@example.org, I.B.M. and AT&T"),
    };
    struct Case {
        const char *name;
        std::function<ZCLuceneAnalyzer()> ours;
        std::function<lucene::analysis::Analyzer *()> engine;
    };
    const Case cases[] = {
        {"standard", [] { return ZCLuceneStandardAnalyzer(); },
         [] { return new lucene::analysis::standard::StandardAnalyzer(); }},
        {"whitespace", [] { return ZCLuceneWhitespaceAnalyzer(); },
         [] { return new lucene::analysis::WhitespaceAnalyzer(); }},
        {"simple", [] { return ZCLuceneSimpleAnalyzer(); },
         [] { return new lucene::analysis::SimpleAnalyzer(); }},
        {"stop", [] { return ZCLuceneStopAnalyzer(); },
         [] { return new lucene::analysis::StopAnalyzer(); }},
        {"keyword", [] { return ZCLuceneKeywordAnalyzer(); },
         [] { return new lucene::analysis::KeywordAnalyzer(); }},
    };
    for (const Case &c : cases) {
        const ZCLuceneAnalyzer analyzer = c.ours();
        std::unique_ptr<lucene::analysis::Analyzer> engine(c.engine());
        for (const ZString &text : samples)
            EXPECT_EQ(ours(analyzer, "body", text), theirs(*engine, L"body", text)) << c.name;
        EXPECT_EQ(analyzer.positionIncrementGap(L1("body")), 0);
    }
}

TEST(ZCLuceneAnalyzer, StopWordsComeFromTheGivenListOrTheEnglishTable)
{
    const ZCLuceneStopAnalyzer english;
    const ZStringList table = english.englishStopWords();
    // This engine's table has 33 words: "s" and "t" are not stop words here.
    ZStringList engineTable;
    for (int i = 0; lucene::analysis::StopAnalyzer::ENGLISH_STOP_WORDS[i]; ++i)
        engineTable << fromEngineString(lucene::analysis::StopAnalyzer::ENGLISH_STOP_WORDS[i]);
    EXPECT_EQ(table, engineTable);
    ASSERT_GE(table.size(), 33);
    EXPECT_EQ(table.first(), L1("a"));
    EXPECT_EQ(table.last(), L1("with"));

    const ZString text = L1("THE cat and The hat");
    struct Case { const char *name; ZCLuceneAnalyzer analyzer; std::vector<std::wstring> expected; };
    ZStringList justThe;
    justThe << L1("the");
    const Case cases[] = {
        {"stop list", ZCLuceneStopAnalyzer(justThe), {L"cat", L"and", L"hat"}},
        {"stop default", ZCLuceneStopAnalyzer(), {L"cat", L"hat"}},
        {"standard empty", ZCLuceneStandardAnalyzer(ZStringList()), {L"the", L"cat", L"and", L"the", L"hat"}},
        {"standard list", ZCLuceneStandardAnalyzer(justThe), {L"cat", L"and", L"hat"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(texts(ours(c.analyzer, "f", text)), c.expected) << c.name;
}

TEST(ZCLuceneAnalyzer, CopiesShareOneEngineAnalyzer)
{
    auto *first = new ZCLuceneSimpleAnalyzer;
    ZCLuceneAnalyzer copy(*first);
    EXPECT_EQ(ZCLuceneAnalyzerAccess::record(copy)->analyzer(),
              ZCLuceneAnalyzerAccess::record(*first)->analyzer());
    delete first;
    EXPECT_EQ(texts(ours(copy, "f", L1("Two Words"))), (std::vector<std::wstring>{L"two", L"words"}));
}

TEST(ZCLuceneAnalyzer, PerFieldAnalyzerPicksByFieldAndOwnsWhatItIsGiven)
{
    // Every handle and engine analyzer given over is released exactly once (ASan checks).
    auto *perField = new ZCLucenePerFieldAnalyzerWrapper(new ZCLuceneWhitespaceAnalyzer);
    perField->addAnalyzer(L1("id"), new ZCLuceneKeywordAnalyzer);
    ZCLuceneAnalyzer copy(*perField);
    EXPECT_EQ(ours(*perField, "id", L1("two words")).size(), 1u);
    EXPECT_EQ(ours(*perField, "body", L1("two words")).size(), 2u);
    delete perField;
    EXPECT_EQ(ours(copy, "id", L1("two words")).size(), 1u);
}
