#include "corelib/xml/zxmlstream.h"
#include "corelib/io/zbuffer.h"
#include "corelib/text/zbytearray.h"

#include "zxmlreadertokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using xmltest::readAll;
using xmltest::str;

namespace {

std::string readString(const std::string &input)
{
    ZXmlStreamReader r{ZByteArray(input.data(), int(input.size()))};
    return readAll(r);
}

struct TokenCase
{
    const char *name;
    const char *input;
    const char *tokens;
    // After the root element the end of the input ends the document, so markup that
    // follows the root in a later piece is not part of it.
    bool piecewise = true;
};

// Accepted documents and the tokens they give.
const TokenCase tokenCases[] = {
    {"empty element", "<a/>", "SD  \nSE {}a\nEE {}a\nED\n"},
    {"declaration", "<?xml version='1.0' encoding=\"UTF-8\" standalone='yes'?><a/>",
     "SD 1.0 UTF-8\nSE {}a\nEE {}a\nED\n"},
    {"text and whitespace", "<a> <b>x y</b>\n</a>",
     "SD  \nSE {}a\nWS  \nSE {}b\nCH x y\nEE {}b\nWS \n\nEE {}a\nED\n"},
    {"attributes", "<a x='1' y=\"2\"/>", "SD  \nSE {}a {}x=1 {}y=2\nEE {}a\nED\n"},
    {"attribute whitespace becomes spaces", "<a x='1\t2\n3'/>", "SD  \nSE {}a {}x=1 2 3\nEE {}a\nED\n"},
    {"namespaces", "<p:a xmlns:p='urn:p' xmlns='urn:d'><b p:x='1'/></p:a>",
     "SD  \nSE {urn:p}p:a\nSE {urn:d}b {urn:p}p:x=1\nEE {urn:d}b\nEE {urn:p}p:a\nED\n"},
    {"comment", "<a><!-- c - d --></a>", "SD  \nSE {}a\nCO  c - d \nEE {}a\nED\n"},
    {"cdata", "<a><![CDATA[<x>]]]]></a>", "SD  \nSE {}a\nCD <x>]]\nEE {}a\nED\n"},
    {"processing instructions", "<?pi  data here ?><a><?e?></a>",
     "SD  \nPI pi data here \nSE {}a\nPI e \nEE {}a\nED\n"},
    {"character references", "<a>&#x41;&#66;&#x1F600;&#60;b/></a>", "SD  \nSE {}a\nCH AB\xF0\x9F\x98\x80<b/>\nEE {}a\nED\n"},
    {"predefined entities", "<a t='&lt;&amp;'>&lt;&gt;&amp;&apos;&quot;</a>",
     "SD  \nSE {}a {}t=<&\nCH <>&'\"\nEE {}a\nED\n"},
    {"single bracket and greater", "<a>]>x]</a>", "SD  \nSE {}a\nCH ]>x]\nEE {}a\nED\n"},
    {"carriage returns fold", "<a>x\r\ny\rz</a>", "SD  \nSE {}a\nCH x\ny\nz\nEE {}a\nED\n"},
    {"misc after root", "<a/><!--c--> <?p?>", "SD  \nSE {}a\nEE {}a\nCO c\nPI p \nED\n", false},
    {"doctype", "<!DOCTYPE a><a/>", "SD  \nDTD a <!DOCTYPE a>\nSE {}a\nEE {}a\nED\n"},
    {"markup-like text through references", "<a>&#38;lt;</a>", "SD  \nSE {}a\nCH &lt;\nEE {}a\nED\n"},
};

class TokenStream : public ::testing::TestWithParam<TokenCase>
{
};

TEST_P(TokenStream, WholeInput)
{
    EXPECT_EQ(readString(GetParam().input), GetParam().tokens);
}

// Pieces of any size, split anywhere, give the same tokens as the whole input.
TEST_P(TokenStream, OneBytePieces)
{
    if (!GetParam().piecewise)
        return;
    EXPECT_EQ(xmltest::readInPieces(GetParam().input, [] { return 1; }), GetParam().tokens);
}

TEST_P(TokenStream, RandomPieces)
{
    if (!GetParam().piecewise)
        return;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> size(1, 7);
        EXPECT_EQ(xmltest::readInPieces(GetParam().input, [&] { return size(random); }), GetParam().tokens)
            << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(ZXmlStreamReader, TokenStream, ::testing::ValuesIn(tokenCases),
                         [](const ::testing::TestParamInfo<TokenCase> &info) {
                             std::string n;
                             for (const char *p = info.param.name; *p; ++p)
                                 n += isalnum(uchar(*p)) ? *p : '_';
                             return n;
                         });

struct ErrorCase
{
    const char *input;
    const char *message;
};

// Each reachable message of the grammar and its checks.
const ErrorCase errorCases[] = {
    {"<?xml version='1.1'?><a/>", "Unsupported XML version."},
    {"<?xml version='1 .0'?><a/>", "Invalid XML version string."},
    {"<?xml version='1.0' standalone='yes' encoding='UTF-8'?><a/>",
     "The standalone pseudo attribute must appear after the encoding."},
    {"<?xml version='1.0' standalone='maybe'?><a/>", "Standalone accepts only yes or no."},
    {"<?xml version='1.0' other='x'?><a/>", "Invalid attribute in XML declaration."},
    {"<?xml version='1.0' encoding='1x'?><a/>", "1x is an invalid encoding name."},
    {"<?xml version='1.0' encoding='no-such-codec'?><a/>", "Encoding no-such-codec is unsupported"},
    {"<a/><?xml version='1.0'?>", "XML declaration not at start of document."},
    {"<a><?XmL x?></a>", "XML declaration not at start of document."},
    {"<a><?xml?></a>", "Invalid processing instruction name."},
    {"<a><?p\xC2\xB2 x?></a>", "p\xC2\xB2 is an invalid processing instruction name."},
    {"<a><?p:q x?></a>", "Expected ' ' or '?', but got ':'."},
    {"<a/><b/>", "Extra content at end of document."},
    {"<a></b>", "Opening and ending tag mismatch."},
    {"<a>x]]>y</a>", "Sequence ']]>' not allowed in content."},
    {"<a><!-- \x01 --></a>", "Invalid XML character."},
    {"<a>&#X41;</a>", "Invalid character reference."},
    {"<a>&#0;</a>", "Invalid character reference."},
    {"<a>&#x0x41;</a>", "Invalid character reference."},
    {"<a>&#xD800;</a>", "Invalid character reference."},
    {"<a>&#1114112;</a>", "Invalid character reference."},
    {"<a>&#99999999999999999999;</a>", "Invalid character reference."},
    {"<a><!-- x -- y --></a>", "Expected '>', but got ' '."},
    {"<a x='1'y='2'/>", "Expected '>' or '/', but got '[a-zA-Z]'."},
    {"<a>\xEF\xBF\xBE</a>", "Unexpected ''."},
    {"<a:b:c/>", "Expected '>' or '/', but got ':'."},
    {"<$a/>", "Invalid XML name."},
    {"<a$b/>", "Expected '>' or '/', but got '[a-zA-Z]'."},
    {"<a x='\x01'/>", "Unexpected ''."},
    {"<!DOCTYPE a PUBLIC '\t' 'x'><a/>", "\t is an invalid PUBLIC identifier."},
    {"<a>\x01</a>", "Expected '<' or '<?xml', but got ''."},
};

TEST(ZXmlStreamReader, ErrorMessages)
{
    for (const ErrorCase &c : errorCases) {
        SCOPED_TRACE(c.input);
        ZXmlStreamReader r{ZByteArray(c.input)};
        while (!r.atEnd() && r.readNext() != ZXmlStreamReader::Invalid) {
        }
        EXPECT_EQ(r.error(), ZXmlStreamReader::NotWellFormed);
        EXPECT_EQ(str(r.errorString()), c.message);
        // the error is sticky
        EXPECT_EQ(r.readNext(), ZXmlStreamReader::Invalid);
        EXPECT_EQ(str(r.errorString()), c.message);
    }
}

// U+0000 is a control like any other: rejected where it stands, never taken for the end of input.
TEST(ZXmlStreamReader, NulCharacterIsNotWellFormed)
{
    const char *const cases[] = {
        "<a>x@y</a>", "<a x='@'/>", "<a@/>", "<a><!--@--></a>", "<a><?p @?></a>",
        "<a><![CDATA[@]]></a>", "<a/><!---->@", "<!DOCTYPE a [@]><a/>", "<a>\r@</a>",
    };
    for (const char *c : cases) {
        std::string doc = c;
        std::replace(doc.begin(), doc.end(), '@', '\0');
        SCOPED_TRACE(c);
        const ZByteArray bytes(doc.data(), int(doc.size()));
        {
            ZXmlStreamReader r{bytes};
            while (!r.atEnd() && r.readNext() != ZXmlStreamReader::Invalid) {
            }
            EXPECT_EQ(r.error(), ZXmlStreamReader::NotWellFormed) << str(r.errorString());
        }
        // in pieces the document ends with its root element, so trailing markup is never read
        if (doc.find("<a/><!---->") == 0)
            continue;
        {
            ZXmlStreamReader r;
            for (char b : doc) {
                r.addData(ZByteArray(&b, 1));
                while (!r.atEnd() && r.readNext() != ZXmlStreamReader::Invalid) {
                }
                if (r.error() != ZXmlStreamReader::PrematureEnd)
                    break;
            }
            EXPECT_EQ(r.error(), ZXmlStreamReader::NotWellFormed) << "fed byte by byte: " << str(r.errorString());
        }
    }
    // also when the decoder yields it from a wider encoding
    const char16_t utf16[] = u"<a>x\0y</a>";
    ZXmlStreamReader r{ZByteArray(reinterpret_cast<const char *>(utf16), int(sizeof(utf16) - 2))};
    while (!r.atEnd() && r.readNext() != ZXmlStreamReader::Invalid) {
    }
    EXPECT_EQ(r.error(), ZXmlStreamReader::NotWellFormed) << str(r.errorString());
}

TEST(ZXmlStreamReader, TokenStrings)
{
    const char *const names[] = {"NoToken", "Invalid", "StartDocument", "EndDocument", "StartElement", "EndElement",
                                 "Characters", "Comment", "DTD", "EntityReference", "ProcessingInstruction"};
    ZXmlStreamReader r{ZByteArray("<!DOCTYPE a><?p?><a>&e;<!--c--></a>")};
    EXPECT_EQ(str(r.tokenString()), "NoToken");
    std::vector<ZXmlStreamReader::TokenType> seen;
    while (!r.atEnd()) {
        r.readNext();
        EXPECT_EQ(str(r.tokenString()), names[r.tokenType()]);
        seen.push_back(r.tokenType());
    }
    EXPECT_EQ(seen.back(), ZXmlStreamReader::Invalid); // &e; is not declared
    EXPECT_EQ(str(r.errorString()), "Entity 'e' not declared.");
}

TEST(ZXmlStreamReader, PrematureEndResumes)
{
    ZXmlStreamReader r;
    EXPECT_EQ(r.readNext(), ZXmlStreamReader::Invalid);
    EXPECT_EQ(r.error(), ZXmlStreamReader::PrematureEnd);
    EXPECT_EQ(str(r.errorString()), "Premature end of document.");
    r.addData(ZByteArray("<a/>"));
    EXPECT_EQ(readAll(r), "SD  \nSE {}a\nEE {}a\nED\n");
    EXPECT_TRUE(r.atEnd());
    // the parser has accepted and starts over: without more input that is a premature end
    EXPECT_EQ(r.readNext(), ZXmlStreamReader::Invalid);
    EXPECT_EQ(r.error(), ZXmlStreamReader::PrematureEnd);
}

TEST(ZXmlStreamReader, EndOfInputBeforeRootClosesIsPremature)
{
    for (const char *input : {"<a>", "<a>text", "<a x='1", "<a><!-- c", "<a><![CDATA[x", "<a><?p d", "<a><b",
                              "<?xml version='1.0'?>", "<!DOCTYPE a [", "<a>&amp"}) {
        SCOPED_TRACE(input);
        ZXmlStreamReader r{ZByteArray(input)};
        std::string out = readAll(r);
        EXPECT_EQ(r.error(), ZXmlStreamReader::PrematureEnd) << out;
    }
}

TEST(ZXmlStreamReader, AtEndAfterPrematureEndTellsWhetherBytesWait)
{
    ZXmlStreamReader r{ZByteArray("<aa>")};
    while (r.readNext() != ZXmlStreamReader::Invalid) {
    }
    EXPECT_TRUE(r.atEnd());
    r.addData(ZByteArray("</aa>"));
    EXPECT_FALSE(r.atEnd());
    EXPECT_EQ(r.readNext(), ZXmlStreamReader::EndElement);
}

TEST(ZXmlStreamReader, EmptyElementHalves)
{
    ZXmlStreamReader r{ZByteArray("<p:a xmlns:p='urn:x' k='v'/>")};
    r.readNext();
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::StartElement);
    EXPECT_EQ(str(r.prefix()), "p");
    EXPECT_EQ(r.attributes().size(), 1);
    EXPECT_EQ(r.namespaceDeclarations().size(), 1);
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::EndElement);
    EXPECT_EQ(str(r.name()), "a");
    EXPECT_EQ(str(r.qualifiedName()), "p:a");
    EXPECT_EQ(str(r.namespaceUri()), "urn:x");
    EXPECT_TRUE(r.prefix().isEmpty());
    EXPECT_TRUE(r.attributes().isEmpty());
    EXPECT_TRUE(r.namespaceDeclarations().isEmpty());
}

TEST(ZXmlStreamReader, ReadElementText)
{
    const struct {
        ZXmlStreamReader::ReadElementTextBehaviour behaviour;
        const char *text;
        ZXmlStreamReader::Error error;
    } cases[] = {
        {ZXmlStreamReader::FailOnChildElement, "x", ZXmlStreamReader::UnexpectedElement},
        {ZXmlStreamReader::IncludeChildText, "xzy", ZXmlStreamReader::NoError},
        {ZXmlStreamReader::SkipChildren, "xy", ZXmlStreamReader::NoError},
    };
    for (const auto &c : cases) {
        ZXmlStreamReader r{ZByteArray("<r><a>x<b>z</b><!--c-->y</a></r>")};
        r.readNext();
        EXPECT_TRUE(r.readElementText().isNull()); // not at a start element: reads nothing
        EXPECT_TRUE(r.isStartDocument());
        r.readNext();
        ASSERT_EQ(r.readNext(), ZXmlStreamReader::StartElement);
        EXPECT_EQ(str(r.name()), "a");
        EXPECT_EQ(str(r.readElementText(c.behaviour)), c.text);
        EXPECT_EQ(r.error(), c.error);
        if (c.error == ZXmlStreamReader::NoError) {
            EXPECT_TRUE(r.isEndElement());
            EXPECT_EQ(str(r.name()), "a");
        } else {
            EXPECT_EQ(str(r.errorString()), "Expected character data.");
        }
    }
}

TEST(ZXmlStreamReader, NavigationHelpers)
{
    ZXmlStreamReader r{ZByteArray("<r>t<a><b/><c>x</c></a><d/></r>")};
    ASSERT_TRUE(r.readNextStartElement());
    EXPECT_EQ(str(r.name()), "r");
    ASSERT_TRUE(r.readNextStartElement());
    EXPECT_EQ(str(r.name()), "a");
    r.skipCurrentElement();
    EXPECT_TRUE(r.isEndElement());
    EXPECT_EQ(str(r.name()), "a");
    ASSERT_TRUE(r.readNextStartElement());
    EXPECT_EQ(str(r.name()), "d");
    EXPECT_FALSE(r.readNextStartElement()); // the end of d
    EXPECT_FALSE(r.readNextStartElement()); // the end of r
}

TEST(ZXmlStreamReader, RaiseError)
{
    ZXmlStreamReader r{ZByteArray("<a/>")};
    r.readNext();
    r.raiseError();
    EXPECT_EQ(r.error(), ZXmlStreamReader::UserError);
    EXPECT_EQ(str(r.errorString()), "Invalid document.");
    EXPECT_EQ(r.readNext(), ZXmlStreamReader::Invalid);
    r.raiseError(ZString::fromLatin1("mine"));
    EXPECT_EQ(str(r.errorString()), "mine");
}

TEST(ZXmlStreamReader, LinesColumnsAndOffsets)
{
    ZXmlStreamReader r{ZByteArray("<a>x\ny<b/>\r\n<c/></a>")};
    r.readNext();
    r.readNext(); // <a>
    EXPECT_EQ(r.lineNumber(), 1);
    EXPECT_EQ(r.columnNumber(), 3);
    EXPECT_EQ(r.characterOffset(), 3);
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::Characters); // x\ny, stops before <b/>
    // the '<' that ended the text has been taken from the input (and pushed back)
    EXPECT_EQ(r.lineNumber(), 2);
    EXPECT_EQ(r.columnNumber(), 2);
    EXPECT_EQ(r.characterOffset(), 7);
    r.readNext(); // <b/>
    r.readNext();
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::Characters); // CR LF counts once
    EXPECT_EQ(str(r.text()), "\n");
    EXPECT_EQ(r.lineNumber(), 3);
    EXPECT_EQ(r.columnNumber(), 1);
    EXPECT_EQ(r.characterOffset(), 13);
}

TEST(ZXmlStreamReader, Encodings)
{
    const std::u16string text = u"<?xml version='1.0'?><a t='\u00e9'>\u20ac\U0001F600</a>";
    const std::string expected = "SD 1.0 \nSE {}a {}t=\xC3\xA9\nCH \xE2\x82\xAC\xF0\x9F\x98\x80\nEE {}a\nED\n";
    auto encode = [&](bool bigEndian, int width, bool bom) {
        std::string out;
        std::u32string wide;
        for (size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            if (c >= 0xd800 && c < 0xdc00) {
                c = 0x10000 + ((c - 0xd800) << 10) + (text[i + 1] - 0xdc00);
                ++i;
            }
            wide += c;
        }
        auto put = [&](uint v, int bytes) {
            for (int k = 0; k < bytes; ++k)
                out += char(bigEndian ? (v >> (8 * (bytes - 1 - k))) & 0xff : (v >> (8 * k)) & 0xff);
        };
        if (bom)
            put(0xfeff, width);
        for (char32_t c : wide) {
            if (width == 4) {
                put(uint(c), 4);
            } else if (c >= 0x10000) {
                put(0xd800 + ((c - 0x10000) >> 10), 2);
                put(0xdc00 + ((c - 0x10000) & 0x3ff), 2);
            } else {
                put(uint(c), 2);
            }
        }
        return out;
    };
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"UTF-8", "<?xml version='1.0'?><a t='\xC3\xA9'>\xE2\x82\xAC\xF0\x9F\x98\x80</a>"},
        {"UTF-8 BOM", "\xEF\xBB\xBF<?xml version='1.0'?><a t='\xC3\xA9'>\xE2\x82\xAC\xF0\x9F\x98\x80</a>"},
        {"UTF-16LE", encode(false, 2, false)},
        {"UTF-16BE", encode(true, 2, false)},
        {"UTF-16LE BOM", encode(false, 2, true)},
        {"UTF-16BE BOM", encode(true, 2, true)},
        {"UTF-32LE", encode(false, 4, false)},
        {"UTF-32BE", encode(true, 4, false)},
        {"UTF-32LE BOM", encode(false, 4, true)},
        {"UTF-32BE BOM", encode(true, 4, true)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readString(c.bytes), expected);
    }
}

TEST(ZXmlStreamReader, DeclaredLegacyEncoding)
{
    EXPECT_EQ(readString("<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9\xFF</a>"),
              "SD 1.0 ISO-8859-1\nSE {}a\nCH \xC3\xA9\xC3\xBF\nEE {}a\nED\n");
    // text input keeps its encoding whatever the declaration says
    ZXmlStreamReader t(ZString::fromUtf8("<?xml version='1.0' encoding='ISO-8859-1'?><a>\xC3\xA9</a>"));
    EXPECT_EQ(readAll(t), "SD 1.0 ISO-8859-1\nSE {}a\nCH \xC3\xA9\nEE {}a\nED\n");
}

TEST(ZXmlStreamReader, SixteenBitFormKeptOverDeclaration)
{
    // "UTF-16" names the family; the byte order found from the first bytes stays in force
    const std::string decl = "<?xml version='1.0' encoding='UTF-16'?><a>\xE9</a>";
    for (bool bigEndian : {false, true}) {
        std::string bytes;
        for (char c : decl) {
            const char pair[2] = {bigEndian ? '\0' : c, bigEndian ? c : '\0'};
            bytes.append(pair, 2);
        }
        EXPECT_EQ(readString(bytes), "SD 1.0 UTF-16\nSE {}a\nCH \xC3\xA9\nEE {}a\nED\n") << bigEndian;
    }
}

TEST(ZXmlStreamReader, NothingBeforeFourBytes)
{
    ZXmlStreamReader r;
    for (char c : std::string("<a/")) {
        r.addData(ZByteArray(&c, 1));
        EXPECT_EQ(r.readNext(), ZXmlStreamReader::Invalid);
        EXPECT_EQ(r.error(), ZXmlStreamReader::PrematureEnd);
        EXPECT_EQ(r.characterOffset(), 0);
    }
    r.addData(ZByteArray(">"));
    EXPECT_EQ(readAll(r), "SD  \nSE {}a\nEE {}a\nED\n");
}

TEST(ZXmlStreamReader, BadlyEncodedContent)
{
    EXPECT_EQ(readString("<a>\xC3\x28</a>"),
              "SD  \nERR 3 Encountered incorrectly encoded content.\n");
}

TEST(ZXmlStreamReader, DeviceInput)
{
    ZByteArray data("<a>");
    data += ZByteArray(20000, 'x');
    data += "</a>";
    ZBuffer buffer(&data);
    buffer.open(ZIODevice::ReadOnly);
    ZXmlStreamReader r(&buffer);
    EXPECT_EQ(r.device(), &buffer);
    r.readNext();
    r.readNext();
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::Characters);
    EXPECT_EQ(r.text().size(), 20000);
    EXPECT_EQ(r.readNext(), ZXmlStreamReader::EndElement);
    EXPECT_EQ(r.readNext(), ZXmlStreamReader::EndDocument);
    EXPECT_TRUE(r.atEnd());
}

TEST(ZXmlStreamReader, LargeByteInputAcrossBlocks)
{
    // blocks of 8192 bytes cut two-byte characters apart; a CR LF pair also straddles one
    std::string doc = "<a>";
    for (int i = 0; i < 20000; ++i)
        doc += "\xC3\xA9";
    doc += "</a>";
    doc.insert(16383, "\r\n"); // byte 16384 starts the third block
    ZXmlStreamReader r{ZByteArray(doc.data(), int(doc.size()))};
    r.readNext();
    r.readNext();
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::Characters);
    const ZString text = r.text().toString();
    EXPECT_EQ(text.size(), 20001);
    EXPECT_EQ(text.count(ZChar(ushort(0xe9))), 20000);
    EXPECT_EQ(r.lineNumber(), 2);
    EXPECT_EQ(r.readNext(), ZXmlStreamReader::EndElement);
    EXPECT_EQ(r.readNext(), ZXmlStreamReader::EndDocument);
}

TEST(ZXmlStreamReader, ClearAndReuse)
{
    ZXmlStreamReader r{ZByteArray("<!DOCTYPE a [<!ENTITY e 'one'>]><a>&e;")};
    while (r.readNext() != ZXmlStreamReader::Invalid) {
    }
    r.clear();
    EXPECT_EQ(r.tokenType(), ZXmlStreamReader::NoToken);
    EXPECT_EQ(r.error(), ZXmlStreamReader::NoError);
    r.addData(ZByteArray("<a>&e;</a>"));
    // the previous document's entity is gone
    EXPECT_EQ(readAll(r), "SD  \nSE {}a\nERR 3 Entity 'e' not declared.\n");
}

TEST(ZXmlStreamReader, DeepNestingFailsFast)
{
    std::string deep;
    const int depth = 1000000;
    deep.reserve(size_t(depth) * 3);
    for (int i = 0; i < depth; ++i)
        deep += "<a>";
    ZXmlStreamReader r{ZByteArray(deep.data(), int(deep.size()))};
    int starts = 0;
    while (r.readNext() == ZXmlStreamReader::StartElement || r.isStartDocument())
        starts += r.isStartElement();
    EXPECT_EQ(r.error(), ZXmlStreamReader::NotWellFormed);
    EXPECT_EQ(str(r.errorString()), "Document nested too deeply.");
    EXPECT_LT(starts, 100000);

    std::string groups = "<!DOCTYPE a [<!ELEMENT a " + std::string(1000000, '(');
    ZXmlStreamReader g{ZByteArray(groups.data(), int(groups.size()))};
    while (g.readNext() != ZXmlStreamReader::Invalid) {
    }
    EXPECT_EQ(str(g.errorString()), "Document nested too deeply.");
}

TEST(ZXmlStreamReader, ValueTypes)
{
    const ZXmlStreamAttribute q(ZString::fromLatin1("p:n"), ZString::fromLatin1("v"));
    EXPECT_EQ(str(q.name()), "n");
    EXPECT_EQ(str(q.prefix()), "p");
    EXPECT_TRUE(q.namespaceUri().isNull());
    const ZXmlStreamAttribute plain(ZString::fromLatin1("n"), ZString::fromLatin1("v"));
    EXPECT_EQ(str(plain.prefix()), "");
    const ZXmlStreamAttribute ns(ZString(), ZString::fromLatin1("p:n"), ZString::fromLatin1("v"));
    // equal values, null URIs and equal qualified names, built in different ways
    EXPECT_EQ(q, ns);
    const ZXmlStreamAttribute other(ZString::fromLatin1("urn:x"), ZString::fromLatin1("n"), ZString::fromLatin1("v"));
    EXPECT_NE(other, q);
    EXPECT_FALSE(q.isDefault());

    ZXmlStreamAttributes list;
    list.append(ZString::fromLatin1("urn:x"), ZString::fromLatin1("n"), ZString::fromLatin1("1"));
    list.append(ZString::fromLatin1("k"), ZString::fromLatin1("2"));
    list.append(ZString::fromLatin1("urn:x"), ZString::fromLatin1("n"), ZString::fromLatin1("3"));
    EXPECT_EQ(str(list.value(ZString::fromLatin1("urn:x"), ZString::fromLatin1("n"))), "1");
    EXPECT_EQ(str(list.value(ZLatin1String("urn:x"), ZLatin1String("n"))), "1");
    EXPECT_EQ(str(list.value(ZLatin1String("k"))), "2");
    EXPECT_TRUE(list.hasAttribute(ZLatin1String("k")));
    EXPECT_FALSE(list.hasAttribute(ZString::fromLatin1("urn:y"), ZString::fromLatin1("n")));
    EXPECT_TRUE(list.value(ZLatin1String("missing")).isNull());

    // copies outlive the reader's buffers
    ZXmlStreamAttributes kept;
    {
        ZXmlStreamReader r{ZByteArray("<a x='long value'/>")};
        r.readNext();
        r.readNext();
        kept = r.attributes();
    }
    EXPECT_EQ(str(kept.value(ZLatin1String("x"))), "long value");

    const ZXmlStreamNamespaceDeclaration d1(ZString::fromLatin1("p"), ZString::fromLatin1("urn:p"));
    ZXmlStreamNamespaceDeclaration d2;
    EXPECT_NE(d1, d2);
    d2 = d1;
    EXPECT_EQ(d1, d2);
}

TEST(ZXmlStreamReader, AddDataWithDeviceIsIgnored)
{
    ZByteArray data("<a/>");
    ZBuffer buffer(&data);
    buffer.open(ZIODevice::ReadOnly);
    ZXmlStreamReader r(&buffer);
    r.addData(ZByteArray("<b/>"));
    EXPECT_EQ(readAll(r), "SD  \nSE {}a\nEE {}a\nED\n");
}

TEST(ZXmlStreamReader, ExtraNamespaceDeclarations)
{
    ZXmlStreamReader r{ZByteArray("<p:a><p:b/></p:a>")};
    r.addExtraNamespaceDeclaration(ZXmlStreamNamespaceDeclaration(ZString::fromLatin1("p"), ZString::fromLatin1("urn:p")));
    EXPECT_EQ(readAll(r), "SD  \nSE {urn:p}p:a\nSE {urn:p}p:b\nEE {urn:p}p:b\nEE {urn:p}p:a\nED\n");
    // a reset drops them
    r.clear();
    r.addData(ZByteArray("<p:a/>"));
    EXPECT_EQ(readAll(r), "SD  \nERR 3 Namespace prefix 'p' not declared\n");
}

} // namespace
