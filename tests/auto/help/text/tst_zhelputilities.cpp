#include "corelib/text/zbytearray.h"
#include "help/zhelputilities.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

ZString L(const char *s) { return ZString::fromUtf8(s); }

TEST(ZHelpUtilities, ConnectionNamesCountPerNameAndWrapAt16Bits)
{
    int owner = 0;
    const ZString address = ZString::number(zulonglong(zuintptr(&owner)));
    EXPECT_EQ(ZHelpUtilities::makeConnectionName(L("First"), &owner), L("First-") + address + L("-1"));
    EXPECT_EQ(ZHelpUtilities::makeConnectionName(L("First"), &owner), L("First-") + address + L("-2"));
    EXPECT_EQ(ZHelpUtilities::makeConnectionName(L("Second"), &owner), L("Second-") + address + L("-1"));
    // A name holding a marker is taken literally.
    EXPECT_EQ(ZHelpUtilities::makeConnectionName(L("x%2"), nullptr), L("x%2-0-1"));

    ZString last;
    for (int i = 0; i < 65536; ++i)
        last = ZHelpUtilities::makeConnectionName(L("Wrap"), nullptr);
    EXPECT_EQ(last, L("Wrap-0-0"));
    EXPECT_EQ(ZHelpUtilities::makeConnectionName(L("Wrap"), nullptr), L("Wrap-0-1"));
}

TEST(ZHelpUtilities, ConnectionNamesFromManyThreadsAreUnique)
{
    const int threads = 4;
    const int perThread = 500;
    std::vector<std::vector<ZString>> names(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&names, t] {
            for (int i = 0; i < perThread; ++i)
                names[t].push_back(ZHelpUtilities::makeConnectionName(L("Threads"), nullptr));
        });
    }
    for (std::thread &w : workers)
        w.join();
    std::set<std::string> all;
    for (const auto &list : names)
        for (const ZString &n : list)
            all.insert(n.toStdString());
    EXPECT_EQ(all.size(), size_t(threads * perThread));
    EXPECT_TRUE(all.count("Threads-0-2000"));
}

struct TitleCase
{
    const char *html;
    const char *title;
};

class TitleFromHtml : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleFromHtml, Extracts)
{
    EXPECT_EQ(ZHelpUtilities::titleFromHtml(L(GetParam().html)), L(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(Cases, TitleFromHtml, ::testing::Values(
    TitleCase{ "", "Untitled" },
    TitleCase{ "<html><title>Never closed", "Untitled" },
    TitleCase{ "<TITLE>A &amp; B</TITLE>", "A & B" },
    TitleCase{ "<title></title>", "Untitled" },
    TitleCase{ "<title>Plain words here</title>", "Plain words here" },
    TitleCase{ "<title>  spaced  </title>", "  spaced  " },
    TitleCase{ "</title><title>Reversed</title>", "Untitled" },
    // A title element with attributes has no "<title>": no title.
    TitleCase{ "<html><title lang=\"en\">Attributes</title>", "Untitled" },
    TitleCase{ "<title>The <b>bold</b> word</title>", "The bold word" },
    TitleCase{ "<title>&Auml;rger &#x263A; &euro;5</title>", "\xc3\x84rger \xe2\x98\xba \xe2\x82\xac" "5" },
    TitleCase{ "<title>AT&T</title>", "AT&T" },
    TitleCase{ "<title>a < b</title>", "a < b" }));

struct CharsetCase
{
    const char *name;
    std::string data;
    const char *charset;
};

class CharsetOfData : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(CharsetOfData, Finds)
{
    const std::string &d = GetParam().data;
    EXPECT_EQ(ZHelpUtilities::charsetOfData(ZByteArray(d.data(), int(d.size()))),
              L(GetParam().charset));
}

INSTANTIATE_TEST_SUITE_P(Cases, CharsetOfData, ::testing::Values(
    CharsetCase{ "XmlDeclaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<html/>", "ISO-8859-1" },
    CharsetCase{ "XmlAfterBlanks", "  \n<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><p/>", "Shift_JIS" },
    CharsetCase{ "TwoDigitVersionFallsBackToMeta",
                 "<?xml version=\"1.10\" encoding=\"ISO-8859-1\"?><meta charset=koi8-r />", "koi8-r" },
    CharsetCase{ "TwoSpacesFallBack", "<?xml version=\"1.0\"  encoding=\"ISO-8859-1\"?>", "utf-8" },
    CharsetCase{ "MetaContentLowerCased",
                 "<html><META http-equiv=\"Content-Type\" content=\"text/html; charset=Windows-1252\">",
                 "windows-1252" },
    CharsetCase{ "MetaAtFirstByte", "<meta charset=latin1 >", "latin1" },
    CharsetCase{ "QuotedValueSkipsToNextMeta",
                 "<meta charset=\"utf-16\"><meta content=\"charset=iso-8859-15\">", "iso-8859-15" },
    CharsetCase{ "MetaWithoutClosingEndsSearch", "<meta charset=big5", "utf-8" },
    CharsetCase{ "Nothing", "<html><body>x</body></html>", "utf-8" },
    CharsetCase{ "Empty", "", "utf-8" },
    CharsetCase{ "BeyondFirstThousandBytes",
                 std::string(1000, ' ') + "<meta charset=latin1>", "utf-8" },
    CharsetCase{ "TagCutAtThousandBytes",
                 std::string(980, ' ') + "<meta charset=latin1>", "utf-8" }),
    [](const ::testing::TestParamInfo<CharsetCase> &info) { return std::string(info.param.name); });

} // namespace
