#include <testlib/ztest.h>
#include <corelib/kernel/zobject.h>
#include <corelib/text/zstring.h>
#include <corelib/text/zstringlist.h>

// The function under test: words are runs of non-space characters.
inline int wordCount(const ZString &text)
{
    return text.simplified().isEmpty() ? 0 : text.simplified().split(ZLatin1Char(' ')).size();
}

class tst_WordCount : public ZObject
{
    Z_OBJECT
private Z_SLOTS:
    void count_data()
    {
        ZTest::addColumn<ZString>("text");
        ZTest::addColumn<int>("words");
        ZTest::newRow("empty") << ZString() << 0;
        ZTest::newRow("spaces only") << ZString::fromLatin1("   ") << 0;
        ZTest::newRow("one") << ZString::fromLatin1("word") << 1;
        ZTest::newRow("padded") << ZString::fromLatin1("  two  words ") << 2;
    }
    void count()
    {
        ZFETCH(ZString, text);
        ZFETCH(int, words);
        ZCOMPARE(wordCount(text), words);
    }
};
