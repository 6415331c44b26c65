// Token streams compared with libxml2's reader (entities substituted), whole and in pieces.
#include "corelib/xml/zxmlstream.h"
#include "corelib/text/zbytearray.h"

#include "zxmlreadertokens.h"

#include <gtest/gtest.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <vector>

namespace {

// The oracle's tokens in the same notation; adjacent text nodes are joined, since the reader
// gives one token for the text between two pieces of markup.
std::string libxml2Tokens(const std::string &input)
{
    xmlTextReaderPtr r = xmlReaderForMemory(input.data(), int(input.size()), "", nullptr,
                                            XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_DTDATTR);
    if (!r)
        return "no reader";
    std::string out = "SD \n";
    auto s = [](const xmlChar *c) { return c ? std::string(reinterpret_cast<const char *>(c)) : std::string(); };
    std::string pendingText;
    std::string pendingKind;
    auto flush = [&] {
        if (!pendingKind.empty())
            out += pendingKind + " " + pendingText + "\n";
        pendingKind.clear();
        pendingText.clear();
    };
    int ret;
    while ((ret = xmlTextReaderRead(r)) == 1) {
        const int type = xmlTextReaderNodeType(r);
        const std::string ns = s(xmlTextReaderConstNamespaceUri(r));
        const std::string qname = s(xmlTextReaderConstName(r));
        switch (type) {
        case XML_READER_TYPE_ELEMENT: {
            flush();
            std::string line = "SE {" + ns + "}" + qname;
            const bool empty = xmlTextReaderIsEmptyElement(r);
            while (xmlTextReaderMoveToNextAttribute(r) == 1) {
                if (xmlTextReaderIsNamespaceDecl(r))
                    continue;
                line += " {" + s(xmlTextReaderConstNamespaceUri(r)) + "}" + s(xmlTextReaderConstName(r)) + "="
                    + s(xmlTextReaderConstValue(r));
            }
            xmlTextReaderMoveToElement(r);
            out += line + "\n";
            if (empty)
                out += "EE {" + ns + "}" + qname + "\n";
            break;
        }
        case XML_READER_TYPE_END_ELEMENT:
            flush();
            out += "EE {" + ns + "}" + qname + "\n";
            break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: {
            const bool ws = type != XML_READER_TYPE_TEXT;
            if (pendingKind.empty())
                pendingKind = ws ? "WS" : "CH";
            else if (!ws)
                pendingKind = "CH";
            pendingText += s(xmlTextReaderConstValue(r));
            break;
        }
        case XML_READER_TYPE_CDATA:
            flush();
            out += "CD " + s(xmlTextReaderConstValue(r)) + "\n";
            break;
        case XML_READER_TYPE_COMMENT:
            flush();
            out += "CO " + s(xmlTextReaderConstValue(r)) + "\n";
            break;
        case XML_READER_TYPE_PROCESSING_INSTRUCTION:
            flush();
            out += "PI " + qname + " " + s(xmlTextReaderConstValue(r)) + "\n";
            break;
        default:
            break;
        }
    }
    flush();
    xmlFreeTextReader(r);
    return ret == 0 ? out + "ED\n" : out + "libxml2 error\n";
}

// Our tokens, with the declaration's version and encoding, DTD tokens and the trailing
// whitespace of processing instructions left out (the oracle keeps no such nodes).
std::string ourTokens(const std::string &tokens)
{
    std::string out;
    size_t start = 0;
    while (start < tokens.size()) {
        const size_t end = tokens.find('\n', start);
        std::string line = tokens.substr(start, end - start);
        start = end + 1;
        if (line.rfind("SD", 0) == 0)
            line = "SD ";
        else if (line.rfind("DTD", 0) == 0)
            continue;
        for (size_t at; (at = line.find("(default)")) != std::string::npos;)
            line.erase(at, 9);
        out += line + "\n";
    }
    return out;
}

const char *const documents[] = {
    "<a/>",
    "<?xml version='1.0' encoding='UTF-8'?>\n<root>\n  <child attr=\"v\">text</child>\n</root>",
    "<r><![CDATA[x<y]]><!-- c --><?pi data?></r>",
    "<p:a xmlns:p='urn:p' xmlns='urn:d' p:x='1' y='2'><b/><p:c xmlns:p='urn:q'/></p:a>",
    "<a t='&lt;&#65;&#x42;'>x &amp; y &#x263A; z</a>",
    "<!DOCTYPE r [<!ENTITY e 'replaced'><!ENTITY f '<i>in</i>'>]><r>&e; and &f;</r>",
    "<!DOCTYPE r [<!ATTLIST r d CDATA 'def'>]><r/>",
    "<a>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</a>",
    "<a>x\r\ny\rz</a>",
    "<a  b = 'c'   ></a   >",
    "<a>]]&gt;</a>",
    "<!-- before --><a/>",
};

TEST(ZXmlStreamReaderOracle, MatchesLibxml2)
{
    for (const char *doc : documents) {
        SCOPED_TRACE(doc);
        ZXmlStreamReader r{ZByteArray(doc)};
        const std::string whole = xmltest::readAll(r);
        std::string expected = libxml2Tokens(doc);
        EXPECT_EQ(ourTokens(whole), expected);
        EXPECT_EQ(xmltest::readInPieces(doc, [] { return 1; }), whole);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> size(1, 13);
        EXPECT_EQ(xmltest::readInPieces(doc, [&] { return size(random); }), whole);
    }
}

// Names, spaces, comments, CDATA sections and instructions are taken in runs from the decoded
// block when they can be, and unit by unit otherwise (pieces fed one by one, block ends). Both
// must give the same tokens, line numbers and errors.
std::string tokensWithPositions(ZXmlStreamReader &r, const std::string &input, size_t piece)
{
    std::string out;
    size_t fed = 0;
    for (int limit = 1000000; limit > 0; --limit) {
        r.readNext();
        if (r.tokenType() == ZXmlStreamReader::Invalid && r.error() == ZXmlStreamReader::PrematureEnd
            && fed < input.size()) {
            const size_t n = std::min(input.size() - fed, piece);
            r.addData(ZByteArray(input.data() + fed, int(n)));
            fed += n;
            continue;
        }
        out += xmltest::describe(r) + " @" + std::to_string(r.lineNumber()) + "\n";
        if (r.tokenType() == ZXmlStreamReader::Invalid || r.tokenType() == ZXmlStreamReader::EndDocument)
            break;
    }
    return out;
}

std::string randomDocument(std::mt19937 &rng, size_t size, const std::string &flaw)
{
    auto pick = [&](std::initializer_list<const char *> list) { return std::string(list.begin()[rng() % list.size()]); };
    auto name = [&] {
        std::string n = pick({"a", "item", "p:x", "q:long-name.with_parts", "\xC3\xA9t\xC3\xA9", "n0", "_u"});
        for (unsigned k = rng() % 4; k; --k)
            n += pick({"a", "-", ".", "9", "\xC3\xA9"});
        return n;
    };
    auto space = [&] { return pick({" ", "  ", "\n", " \t\n ", "\r\n", "\r", "\n\n  "}); };
    std::string s = "<?xml version='1.0'?>\n<root xmlns:p='urn:p' xmlns:q='urn:q'>";
    std::vector<std::string> open;
    while (s.size() < size) {
        switch (rng() % 8) {
        case 0:
        case 1: {
            const std::string n = name();
            s += "<" + n;
            for (unsigned k = rng() % 3, i = 0; i < k; ++i)
                s += space() + "a" + std::to_string(i) + space().substr(0, rng() % 2) + "=" + "'v" + space() + "'";
            if (rng() % 3 == 0) {
                s += space().substr(0, rng() % 2) + "/>";
            } else {
                s += space().substr(0, rng() % 2) + ">";
                open.push_back(n);
            }
            break;
        }
        case 2:
            if (!open.empty()) {
                s += "</" + open.back() + space().substr(0, rng() % 2) + ">";
                open.pop_back();
            }
            break;
        case 3:
            s += "<!--" + pick({"", " c ", "x-y", "a\nb\r\nc", " - ", "\xE2\x82\xAC"}) + "-->";
            break;
        case 4:
            s += "<![CDATA[" + pick({"", "]", "]]", "x]y", "a\r\nb", "<&>", "] ]>"}) + "]]>";
            break;
        case 5:
            s += "<?pi " + pick({"", "d?", "a\nb", "?x"}) + "?>";
            break;
        default:
            s += pick({"text", " ", "\n", "x &amp; y", "\r\n", "\xF0\x9F\x98\x80"});
            break;
        }
        if (!flaw.empty() && rng() % 200 == 0)
            s += flaw;
    }
    while (!open.empty()) {
        s += "</" + open.back() + ">";
        open.pop_back();
    }
    return s + "</root>";
}

TEST(ZXmlStreamReaderRuns, WholeAndPieceByPieceAgree)
{
    // A flaw inside a name, a comment or a CDATA section ends the document with an error.
    const std::string flaws[] = {"", "<bad\x01name/>", "<!-- \x02 -->", "<![CDATA[\x03]]>", "<!-- -- -->",
                                 "<a:b:c/>", "<p:/>", "<a\xC2\x80/>"};
    std::mt19937 rng(28);
    for (const std::string &flaw : flaws) {
        SCOPED_TRACE(flaw);
        // Larger than a decoded block, so that runs meet block ends.
        const std::string doc = randomDocument(rng, 20000, flaw);
        ZXmlStreamReader whole{ZByteArray(doc.data(), int(doc.size()))};
        const std::string expected = tokensWithPositions(whole, doc, 0);
        EXPECT_NE(expected.find(flaw.empty() ? "ED @" : "ERR "), std::string::npos);
        for (size_t piece : {size_t(1), size_t(7), size_t(4096)}) {
            ZXmlStreamReader r;
            EXPECT_EQ(tokensWithPositions(r, doc, piece), expected) << "pieces of " << piece;
        }
    }
}

} // namespace

namespace {

TEST(ZXmlStreamReaderRuns, TagFaultsAgreeWholeAndPieceByPiece)
{
    // Whole input reads plain tags in one step, one-unit pieces through the parser's
    // character steps: both must stop at the same fault, token and line.
    const std::string flaws[] = {"<e xmlns:p=''/>",
                                 "<e\n u:x='1'/>",
                                 "<e x='1'\n\tx=\"2\"/>",
                                 "<e xmlns:r='urn:p' p:x='1' r:x='2'/>",
                                 "<e x:1='v'/>",
                                 "<p:1e/>",
                                 "<e\n xmlns='http://www.w3.org/2000/xmlns/'/>",
                                 "<e></f\n>",
                                 "<u:e/>",
                                 "<e a='x\"y' b=\"x'y\" c='' d=\"\"\n/><e a='<'/>"};
    std::mt19937 rng(29);
    for (const std::string &flaw : flaws) {
        SCOPED_TRACE(flaw);
        const std::string doc = randomDocument(rng, 12000, flaw);
        ZXmlStreamReader whole{ZByteArray(doc.data(), int(doc.size()))};
        const std::string expected = tokensWithPositions(whole, doc, 0);
        EXPECT_NE(expected.find("ERR "), std::string::npos);
        ZXmlStreamReader r;
        EXPECT_EQ(tokensWithPositions(r, doc, 1), expected);
    }
}

} // namespace

namespace {

// Every token with its line, column and offset: a run of text taken in one step must leave
// the position where the parser's character steps leave it.
std::string tokensWithColumns(ZXmlStreamReader &r, const std::string &input, size_t piece)
{
    std::string out;
    size_t fed = 0;
    for (int limit = 1000000; limit > 0; --limit) {
        r.readNext();
        if (r.tokenType() == ZXmlStreamReader::Invalid && r.error() == ZXmlStreamReader::PrematureEnd
            && fed < input.size()) {
            const size_t n = std::min(input.size() - fed, piece);
            r.addData(ZByteArray(input.data() + fed, int(n)));
            fed += n;
            continue;
        }
        out += xmltest::describe(r) + " @" + std::to_string(r.lineNumber()) + ":" + std::to_string(r.columnNumber())
            + "/" + std::to_string(r.characterOffset()) + "\n";
        if (r.tokenType() == ZXmlStreamReader::Invalid || r.tokenType() == ZXmlStreamReader::EndDocument)
            break;
    }
    return out;
}

TEST(ZXmlStreamReaderRuns, TextRunsAgreeWholeAndPieceByPiece)
{
    // Whole input takes text ending at '<' or '&' in one step; one-unit pieces never hold the
    // markup after the text, so they go through the parser's steps. The second group must be
    // refused by the one-step path and still read the same.
    const char *const bodies[] = {
        // taken in one step
        "plain text", " ", "\n  \t\n", "a", "1", ">", "x>y", "caf\xC3\xA9 \xF0\x9F\x98\x80", "a &amp; b",
        "&amp;after", "&#65;bc", "&#x20; &#10;", "before&lt;", "-=/;:,.?!'\"#%()|+*", "\n\n<b/>\n\n", "<b>in</b> out",
        " \t <b/> x",
        // refused: a ']' that may start "]]>", carriage returns, controls, non-characters
        "]", "a]b", "]]", "x]]y", "]>", "a\rb", "\r\n", "\r", "  \r  \n", "\xEF\xBF\xBE", "a\x01z", "a]]>b", "\n]]>",
        "a\x0b"};
    for (const char *body : bodies) {
        SCOPED_TRACE(body);
        const std::string doc = std::string("<?xml version='1.0'?>\n<r>") + body + "<e/>" + body + "</r>";
        ZXmlStreamReader whole{ZByteArray(doc.data(), int(doc.size()))};
        const std::string expected = tokensWithColumns(whole, doc, 0);
        ZXmlStreamReader r;
        EXPECT_EQ(tokensWithColumns(r, doc, 1), expected);
        EXPECT_NE(expected.find(" @"), std::string::npos);
    }
    // text-heavy documents larger than a block, in random pieces as well
    std::mt19937 rng(30);
    for (const std::string flaw : {"", "]]>", "\x02", "&bogus;", "&#0;"}) {
        SCOPED_TRACE(flaw);
        std::string doc = "<?xml version='1.0'?>\n<root>";
        while (doc.size() < 30000) {
            doc += std::string(bodies[rng() % 17]);
            if (rng() % 5 == 0)
                doc += rng() % 2 ? "<x a='1'>t</x>" : "<!-- c -->";
            if (!flaw.empty() && rng() % 300 == 0)
                doc += flaw;
        }
        doc += "</root>";
        ZXmlStreamReader whole{ZByteArray(doc.data(), int(doc.size()))};
        const std::string expected = tokensWithColumns(whole, doc, 0);
        EXPECT_NE(expected.find(flaw.empty() ? "ED @" : "ERR "), std::string::npos);
        for (size_t piece : {size_t(1), size_t(13), size_t(5000)}) {
            ZXmlStreamReader r;
            EXPECT_EQ(tokensWithColumns(r, doc, piece), expected) << "pieces of " << piece;
        }
    }
}

} // namespace

namespace {

// Each token's line and column as the document itself gives them at the reader's offset (the
// document holds no carriage return), one line per token.
std::string positionsAgainstText(ZXmlStreamReader &r, const std::string &doc)
{
    const ZString units = ZString::fromUtf8(doc.data(), int(doc.size()));
    std::string out;
    for (int limit = 100000; limit > 0; --limit) {
        r.readNext();
        const int offset = int(r.characterOffset());
        int line = 1;
        int lineStart = 0;
        for (int i = 0; i < offset && i < units.size(); ++i) {
            if (units.at(i) == ZLatin1Char('\n')) {
                ++line;
                lineStart = i + 1;
            }
        }
        if (r.lineNumber() != line || r.columnNumber() != offset - lineStart)
            out += xmltest::describe(r) + " @" + std::to_string(r.lineNumber()) + ":"
                + std::to_string(r.columnNumber()) + " where the text gives " + std::to_string(line) + ":"
                + std::to_string(offset - lineStart) + "\n";
        if (r.tokenType() == ZXmlStreamReader::Invalid || r.tokenType() == ZXmlStreamReader::EndDocument)
            break;
    }
    return out;
}

TEST(ZXmlStreamReaderRuns, SectionsAgreeWholeAndPieceByPiece)
{
    // Whole input takes comments and CDATA sections in one step; one-unit pieces go through
    // the parser's steps. The second group must be refused by the one-step path. Read whole,
    // the lines and columns must be those of the text.
    const char *const sections[] = {
        // taken in one step
        "<!---->", "<!-- c -->", "<!--a-b-->", "<!---x-->", "<!--\n\n-->", "<!--\t<&>]]>-->",
        "<!--caf\xC3\xA9 \xF0\x9F\x98\x80-->", "<![CDATA[]]>", "<![CDATA[x]]>", "<![CDATA[]]]>", "<![CDATA[]]]]>",
        "<![CDATA[a]b]]c]]>", "<![CDATA[] ]>]]>", "<![CDATA[<a>&amp;\n\t--]]>", "<![CDATA[\xC3\xA9\n]]>",
        // refused: "--" inside, a comment ending in "--->", controls, carriage returns, non-characters,
        // keywords that are not a section
        "<!-- -- -->", "<!-- a --->", "<!--a--b-->", "<!--\r\n-->", "<!--\x01-->", "<!--\xEF\xBF\xBE-->",
        "<![CDATA[\r]]>", "<![CDATA[\x02]]>", "<![CDATA[\xEF\xBF\xBF]]>", "<![cdata[x]]>", "<![CDATA x]]>",
        "<!-x-->", "<!>", "<!DOCTYPE r>"};
    for (const char *section : sections) {
        SCOPED_TRACE(section);
        const std::string doc = std::string("<?xml version='1.0'?>\n") + section + "\n<r>" + section + "<e/>\n"
            + section + "</r>";
        ZXmlStreamReader whole{ZByteArray(doc.data(), int(doc.size()))};
        const std::string expected = tokensWithPositions(whole, doc, 0);
        EXPECT_NE(expected.find(" @"), std::string::npos);
        ZXmlStreamReader r;
        EXPECT_EQ(tokensWithPositions(r, doc, 1), expected);
        if (doc.find('\r') == std::string::npos) {
            ZXmlStreamReader again{ZByteArray(doc.data(), int(doc.size()))};
            EXPECT_EQ(positionsAgainstText(again, doc), "");
        }
    }
    // sections that meet the end of a decoded block, and pieces that split "-->" and "]]>"
    std::mt19937 rng(31);
    std::string doc = "<?xml version='1.0'?>\n<root>";
    while (doc.size() < 40000) {
        doc += sections[rng() % 15];
        doc += std::string(rng() % 7, rng() % 2 ? ' ' : '\n');
        if (rng() % 4 == 0)
            doc += "<x a='1'>t</x>";
    }
    doc += "</root>";
    ZXmlStreamReader whole{ZByteArray(doc.data(), int(doc.size()))};
    const std::string expected = tokensWithPositions(whole, doc, 0);
    EXPECT_NE(expected.find("ED @"), std::string::npos);
    for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(4099)}) {
        ZXmlStreamReader r;
        EXPECT_EQ(tokensWithPositions(r, doc, piece), expected) << "pieces of " << piece;
    }
    ZXmlStreamReader again{ZByteArray(doc.data(), int(doc.size()))};
    EXPECT_EQ(positionsAgainstText(again, doc), "");
}

TEST(ZXmlStreamReaderRuns, NamesCheckedAlikeWholeAndPieceByPiece)
{
    // Plain ASCII names skip the name check when read whole; the others are checked as
    // always. Each must be accepted or refused as the table says, and read the same whole and
    // unit by unit, with and without namespace processing.
    const struct
    {
        const char *tag;
        bool validWithNamespaces;
        bool validWithout;
    } cases[] = {{"<a/>", true, true},
                 {"<_a-b.c9/>", true, true},
                 {"<p:x xmlns:p='u'/>", true, true},
                 {"<p:_x xmlns:p='u'/>", true, true},
                 {"<e a.b-c='1' _d='2' p:q='3' xmlns:p='u'/>", true, true},
                 {"<p:1x xmlns:p='u'/>", false, false},
                 {"<p:-x xmlns:p='u'/>", false, false},
                 {"<p:.x xmlns:p='u'/>", false, false},
                 {"<e p:1='v' xmlns:p='u'/>", false, true},
                 {"<e p:-a='v' xmlns:p='u'/>", false, true},
                 {"<\xC3\xA9t\xC3\xA9/>", true, true},
                 {"<e \xC3\xA9='1'/>", true, true},
                 {"<p:\xC3\xA9 xmlns:p='u'/>", true, true},
                 {"<\xC3\xA9:x xmlns:\xC3\xA9='u'/>", true, true},
                 {"<a\xCC\x80/>", true, true},
                 {"<\xCC\x80/>", false, false},
                 {"<e p:\xCC\x80='v' xmlns:p='u'/>", false, true},
                 {"<e \xE2\x80\xBF='1'/>", false, false}};
    for (const auto &c : cases) {
        for (bool namespaces : {true, false}) {
            SCOPED_TRACE(std::string(c.tag) + (namespaces ? " with namespaces" : " without"));
            const std::string doc = std::string("<?xml version='1.0'?>\n<r>") + c.tag + "</r>";
            ZXmlStreamReader whole{ZByteArray(doc.data(), int(doc.size()))};
            whole.setNamespaceProcessing(namespaces);
            const std::string expected = tokensWithColumns(whole, doc, 0);
            const bool valid = namespaces ? c.validWithNamespaces : c.validWithout;
            EXPECT_EQ(expected.find(valid ? "ED @" : "Invalid XML name.") != std::string::npos, true) << expected;
            ZXmlStreamReader r;
            r.setNamespaceProcessing(namespaces);
            EXPECT_EQ(tokensWithColumns(r, doc, 1), expected);
        }
    }
}

} // namespace
