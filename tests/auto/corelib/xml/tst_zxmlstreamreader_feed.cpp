// Token streams compared with libxml2's reader (entities substituted), whole and in pieces.
#include "corelib/xml/zxmlstream.h"
#include "corelib/text/zbytearray.h"

#include "zxmlreadertokens.h"

#include <gtest/gtest.h>
#include <libxml/xmlreader.h>

#include <random>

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

} // namespace
