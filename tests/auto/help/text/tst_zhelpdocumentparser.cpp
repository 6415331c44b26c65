#include "corelib/text/zbytearray.h"
#include "help/zhelpdocumentparser_p.h"
#include "help/zhelpentities_p.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

ZString L(const char *s) { return ZString::fromUtf8(s); }

ZString plain(const std::string &text)
{
    return ZHelpDocumentParser(ZString(), ZByteArray(text.data(), int(text.size()))).plainText();
}

struct ExtractCase
{
    const char *input;
    const char *output;
};

class PlainText : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(PlainText, Extracts)
{
    EXPECT_EQ(plain(GetParam().input), L(GetParam().output)) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainText, ::testing::Values(
    ExtractCase{ "<p>Hello World</p>", "hello world " },
    ExtractCase{ "ab<br>cd", "ab cd" },
    ExtractCase{ "a<br>cd", "acd" },
    ExtractCase{ "<b>a</b><i>b</i>", "ab" },
    ExtractCase{ "Fish &amp; Chips", "fish & chips" },
    ExtractCase{ "&AMP;", "&" },
    ExtractCase{ "&amp;", "&" },
    ExtractCase{ "&Amp;x", " x" },
    ExtractCase{ "&#65;&#x42;&#X43;", "ABC" },
    ExtractCase{ "&#150;", "\xe2\x80\x93" },
    ExtractCase{ "&#x1D11E;", "\xf0\x9d\x84\x9e" },
    ExtractCase{ "AT&T rules; ok", "at  ok" },
    ExtractCase{ "x&#;y;z", "x y;z" },
    ExtractCase{ "&thetasym;", "\xcf\x91" },
    ExtractCase{ "&abcdefghi;", " " },
    ExtractCase{ "a > b", "a > b" },
    ExtractCase{ "<!-- a > b -->c", " b -->c" },
    ExtractCase{ "x &amp", "x &" },
    ExtractCase{ "one\ntwo", "one two" },
    ExtractCase{ "\n\n", "" },
    ExtractCase{ "", "" },
    // Code points with no character give the replacement character.
    ExtractCase{ "&#x110000;", "\xef\xbf\xbd" },
    ExtractCase{ "&#0;", "\xef\xbf\xbd" },
    ExtractCase{ "&#xD800;", "\xef\xbf\xbd" },
    ExtractCase{ "&#x81;", "\xc2\x81" },
    ExtractCase{ "&percnt;&apos;", "%'" },
    ExtractCase{ "&#4294967296;", " " }));

struct DecodeCase
{
    const char *name;
    std::string bytes;
    const char *text;
};

class DecodeText : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeText, UsesDeclaredCharset)
{
    const std::string &b = GetParam().bytes;
    EXPECT_EQ(ZHelpDocumentParser::decodeText(ZByteArray(b.data(), int(b.size()))),
              L(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeText, ::testing::Values(
    DecodeCase{ "Latin1ByXml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\xe4", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\xc3\xa4" },
    DecodeCase{ "ShiftJisByMeta", "<meta charset=shift_jis>\x93\xfa", "<meta charset=shift_jis>\xe6\x97\xa5" },
    DecodeCase{ "DefaultUtf8", "\xc3\xa4", "\xc3\xa4" },
    DecodeCase{ "UnknownCharsetReadsUtf8", "<meta charset=no-such-set>\xc3\xa4\xff", "<meta charset=no-such-set>\xc3\xa4\xef\xbf\xbd" }),
    [](const ::testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

TEST(ZHelpDocumentParser, EmptyDataGivesNullText)
{
    EXPECT_TRUE(ZHelpDocumentParser(L("u"), ZByteArray()).text().isNull());
}

// Python's table of the HTML 4.01 references, plus the six names help pages add.
std::map<std::string, unsigned> pythonEntities()
{
    std::map<std::string, unsigned> table;
    FILE *p = popen("python3 -c 'import html.entities as e\n"
                    "for n, c in e.name2codepoint.items(): print(n, c)'", "r");
    char name[64];
    unsigned code;
    while (p && std::fscanf(p, "%63s %u", name, &code) == 2)
        table[name] = code;
    if (p)
        pclose(p);
    table.insert({ { "AMP", 0x26 }, { "GT", 0x3E }, { "LT", 0x3C }, { "QUOT", 0x22 },
                   { "apos", 0x27 }, { "percnt", 0x25 } });
    return table;
}

TEST(ZHelpNamedEntities, EqualPythonsTablePlusSixRows)
{
    const std::map<std::string, unsigned> expected = pythonEntities();
    ASSERT_EQ(expected.size(), 258u);
    ASSERT_EQ(zHelpNamedEntityCount, 258);
    // std::map orders by bytes as the table must.
    int i = 0;
    for (const auto &row : expected) {
        EXPECT_STREQ(zHelpNamedEntities[i].name, row.first.c_str());
        EXPECT_EQ(zHelpNamedEntities[i].code, row.second) << row.first;
        EXPECT_EQ(ZHelpHtml::lookupNamedEntity(L(row.first.c_str())).unicode(), row.second);
        ++i;
    }
    EXPECT_TRUE(ZHelpHtml::lookupNamedEntity(L("Amp")).isNull());
    EXPECT_TRUE(ZHelpHtml::lookupNamedEntity(L("zwnjx")).isNull());
    EXPECT_TRUE(ZHelpHtml::lookupNamedEntity(ZString()).isNull());
}

} // namespace

namespace {

std::string readAll(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    std::string out;
    char buf[4096];
    size_t n;
    while (f && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    if (f)
        std::fclose(f);
    return out;
}

std::vector<std::string> splitNul(const std::string &s)
{
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == '\0')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// The rules written again in Python, on random markup made of the pieces that matter.
TEST(ZHelpDocumentParser, MatchesPythonRulesOnRandomMarkup)
{
    char tmpl[] = "/tmp/zohelptext-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string cmd = "python3 " ZO_TEST_DATA_DIR "/help/plaintext.py " + dir + "/in " + dir
        + "/out 3000 11 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pclose(p), 0);
    const std::vector<std::string> inputs = splitNul(readAll(dir + "/in"));
    const std::vector<std::string> outputs = splitNul(readAll(dir + "/out"));
    ASSERT_EQ(inputs.size(), 3000u);
    ASSERT_EQ(outputs.size(), inputs.size());
    int mismatches = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const ZString ours = plain(inputs[i]);
        if (ours != ZString::fromUtf8(outputs[i].data(), int(outputs[i].size())) && ++mismatches <= 5)
            ADD_FAILURE() << "input: " << inputs[i] << "\nours: " << ours.toStdString()
                          << "\npython: " << outputs[i];
    }
    EXPECT_EQ(mismatches, 0);
    std::remove((dir + "/in").c_str());
    std::remove((dir + "/out").c_str());
    rmdir(dir.c_str());
}

} // namespace
