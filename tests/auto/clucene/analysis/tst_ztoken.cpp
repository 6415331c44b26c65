#include "clucene/zreader_p.h"
#include "clucene/ztoken_p.h"

#include <gtest/gtest.h>

namespace {
ZString L1(const char *s) { return ZString::fromLatin1(s); }
}

TEST(ZCLuceneToken, DefaultAndConstructedTokensReportTheirParts)
{
    const ZCLuceneToken empty;
    EXPECT_EQ(empty.termText(), ZString());
    EXPECT_EQ(empty.type(), L1("word"));
    EXPECT_EQ(empty.positionIncrement(), 1);
    EXPECT_EQ(empty.startOffset(), 0);
    EXPECT_EQ(empty.endOffset(), 0);
    EXPECT_EQ(empty.termTextLength(), 0u);

    const ZCLuceneToken abc(L1("abc"), 2, 5, L1("<ALPHANUM>"));
    EXPECT_EQ(abc.termText(), L1("abc"));
    EXPECT_EQ(abc.termTextLength(), 3u);
    EXPECT_EQ(abc.startOffset(), 2);
    EXPECT_EQ(abc.endOffset(), 5);
    EXPECT_EQ(abc.type(), L1("<ALPHANUM>"));
    EXPECT_GE(abc.bufferLength(), 4u);
}

TEST(ZCLuceneToken, SettersReachEveryCopyAndKeepTheirTexts)
{
    ZCLuceneToken token;
    ZCLuceneToken copy(token);
    copy.setStartOffset(7);
    EXPECT_EQ(token.startOffset(), 7);

    token.setTermText(L1("hello"));
    EXPECT_EQ(copy.termTextLength(), 5u);
    copy.resetTermTextLength();
    EXPECT_EQ(copy.termTextLength(), 5u);
    EXPECT_EQ(copy.termText(), L1("hello"));

    // The engine keeps the type by reference: it must survive the handle that set it.
    {
        ZCLuceneToken setter(token);
        setter.setType(L1("<NUM>"));
    }
    EXPECT_EQ(copy.type(), L1("<NUM>"));

    const unsigned capacity = token.bufferLength();
    token.growBuffer(1);
    EXPECT_EQ(token.bufferLength(), capacity);
    token.growBuffer(capacity + 50);
    EXPECT_GE(token.bufferLength(), capacity + 50);

    token.setPositionIncrement(0);
    EXPECT_EQ(copy.positionIncrement(), 0);
    try {
        token.setPositionIncrement(-1);
        ADD_FAILURE() << "a negative increment was taken";
    } catch (CLuceneError &e) {
        EXPECT_EQ(e.number(), CL_ERR_IllegalArgument);
    }
    EXPECT_EQ(token.positionIncrement(), 0);
}

TEST(ZCLuceneTokenizer, StandardTokenizerMatchesTheEngineAndEndsForGood)
{
    const ZString text = ZString::fromUtf8("The QUICK fox's e-mail: fox@example.org 3.14 \xCE\xB1\xCE\xB2\xCE\xB3");
    ZCLuceneStringReader reader(text);
    ZCLuceneStandardTokenizer tokenizer(reader);
    ZCLuceneToken token;
    std::vector<std::wstring> ours;
    while (tokenizer.next(token))
        ours.push_back(std::unique_ptr<ZCLuceneChar[]>(toEngineString(token.termText())).get());

    std::unique_ptr<ZCLuceneChar[]> engineText(toEngineString(text));
    lucene::util::StringReader direct(engineText.get());
    lucene::analysis::standard::StandardTokenizer engine(&direct, false);
    lucene::analysis::Token t;
    std::vector<std::wstring> theirs;
    while (engine.next(&t))
        theirs.push_back(t.termBuffer());
    EXPECT_EQ(ours, theirs);
    EXPECT_GE(ours.size(), 5u);
    EXPECT_FALSE(tokenizer.next(token));
    EXPECT_FALSE(tokenizer.next(token));
}

TEST(ZCLuceneTokenizer, TokenizerWithoutEngineStreamDoesNothing)
{
    ZCLuceneStringReader reader(L1("a b"));
    ZCLuceneToken token(L1("kept"), 1, 2, L1("word"));
    {
        ZCLuceneTokenizer bare(reader);
        EXPECT_FALSE(bare.next(token));
        bare.close();
    }
    ZCLuceneStandardTokenizer standard(reader);
    EXPECT_FALSE(standard.readApostrophe(L1("x"), token));
    EXPECT_FALSE(standard.readAt(L1("x"), token));
    EXPECT_FALSE(standard.readCompany(L1("x"), token));
    EXPECT_EQ(token.termText(), L1("kept"));
}
