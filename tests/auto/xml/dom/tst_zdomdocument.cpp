// Building documents: create operations, loading through the SAX reader, import, deep trees.
#include "xml/dom/zdom.h"
#include "xml/sax/zxmlinputsource.h"
#include "xml/sax/zxmlsimplereader.h"

#include "corelib/io/zbuffer.h"
#include "corelib/text/zbytearray.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string S(const ZString &s) { return s.toStdString(); }
ZString L(const char *s) { return ZString::fromUtf8(s); }

TEST(ZDomDocument, NullHandleBecomesADocumentOnFirstCreate)
{
    ZDomDocument doc;
    EXPECT_TRUE(doc.documentElement().isNull());
    EXPECT_TRUE(doc.isNull()) << "reading does not create";
    ZDomElement a = doc.createElement(L("a"));
    EXPECT_FALSE(doc.isNull());
    EXPECT_EQ(a.ownerDocument(), doc);
    EXPECT_EQ(doc.nodeType(), ZDomNode::NodeDocument);
    EXPECT_EQ(doc.nodeName(), L("#document"));

    ZoTest::WarningCapture warnings;
    EXPECT_TRUE(doc.elementById(L("x")).isNull());
    EXPECT_EQ(warnings.last(), "elementById() is not implemented and will always return a null node.");
}

TEST(ZDomDocument, LoadsTreeWithPositionsAndNoWhitespaceText)
{
    ZDomDocument doc;
    const char *xml = "<?xml version='1.0'?>\n<r a='1'>\n  <e>text &amp; more</e>\n"
                      "  <!--c--><?pi data?><![CDATA[<raw>]]>\n</r>\n";
    ZString err;
    ASSERT_TRUE(doc.setContent(ZByteArray(xml), &err)) << S(err);
    ZDomNode decl = doc.firstChild();
    ASSERT_TRUE(decl.isProcessingInstruction());
    EXPECT_EQ(decl.nodeName(), L("xml"));
    EXPECT_EQ(S(decl.nodeValue()), "version='1.0'");

    ZDomElement r = doc.documentElement();
    EXPECT_EQ(r.attribute(L("a")), L("1"));
    ZDomNodeList kids = r.childNodes();
    ASSERT_EQ(kids.length(), 4) << "no whitespace-only text nodes";
    EXPECT_EQ(kids.item(0).toElement().text(), L("text & more"));
    EXPECT_EQ(kids.item(1).nodeValue(), L("c"));
    EXPECT_EQ(kids.item(2).nodeName(), L("pi"));
    EXPECT_EQ(kids.item(3).nodeType(), ZDomNode::NodeCDataSection);
    EXPECT_EQ(kids.item(3).nodeValue(), L("<raw>"));

    EXPECT_EQ(r.lineNumber(), 2);
    EXPECT_GT(r.columnNumber(), 0);
    EXPECT_EQ(kids.item(0).lineNumber(), 3);
    EXPECT_EQ(r.attributeNode(L("a")).lineNumber(), -1) << "attributes get no position";
    EXPECT_EQ(r.cloneNode().lineNumber(), -1);
}

TEST(ZDomDocument, NamespaceProcessingOnAndOff)
{
    const ZString xml = L("<p:e xmlns:p='urn:u' p:a='1' b='2'/>");
    ZDomDocument on;
    ASSERT_TRUE(on.setContent(xml, true));
    ZDomElement e = on.documentElement();
    EXPECT_EQ(e.prefix(), L("p"));
    EXPECT_EQ(e.tagName(), L("e"));
    EXPECT_EQ(e.localName(), L("e"));
    EXPECT_EQ(e.namespaceURI(), L("urn:u"));
    EXPECT_EQ(e.attributeNS(L("urn:u"), L("a")), L("1"));
    EXPECT_FALSE(e.hasAttribute(L("xmlns:p"))) << "declarations are not attributes with namespaces on";

    ZDomDocument off;
    ASSERT_TRUE(off.setContent(xml, false));
    ZDomElement f = off.documentElement();
    EXPECT_EQ(f.tagName(), L("p:e"));
    EXPECT_TRUE(f.prefix().isNull());
    EXPECT_TRUE(f.namespaceURI().isNull());
    EXPECT_TRUE(f.localName().isNull());
    EXPECT_EQ(f.attribute(L("xmlns:p")), L("urn:u"));
    EXPECT_EQ(f.attribute(L("p:a")), L("1"));
}

TEST(ZDomDocument, FailedLoadReportsWhereAndKeepsWhatWasBuilt)
{
    struct Case
    {
        const char *xml;
        int line;
        int column;
    } cases[] = {
        { "<a>\n<b></c></a>", 2, 0 },
        { "<a>\n  <b/>\n  <", 3, 0 },
        { "", 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        ZDomDocument doc;
        ZString msg;
        int line = -7, column = -7;
        EXPECT_FALSE(doc.setContent(L(c.xml), &msg, &line, &column));
        EXPECT_FALSE(msg.isEmpty());
        if (c.line) {
            EXPECT_EQ(line, c.line);
            EXPECT_GT(column, 0);
            EXPECT_EQ(doc.documentElement().tagName(), L("a"));
            EXPECT_FALSE(doc.documentElement().firstChildElement(L("b")).isNull());
        }
    }
    // Null outputs are skipped.
    ZDomDocument doc;
    EXPECT_FALSE(doc.setContent(L("<a>"), nullptr, nullptr, nullptr));
}

TEST(ZDomDocument, DoctypeNotationsAndEntities)
{
    ZDomDocument doc;
    const char *xml = "<!DOCTYPE r PUBLIC '-//Z//DTD R//EN' 'r.dtd' [\n"
                      "<!NOTATION gif PUBLIC '-//Z//GIF//EN'>\n"
                      "<!ENTITY pic SYSTEM 'p.gif' NDATA gif>\n"
                      "<!ENTITY ext SYSTEM 'ext.xml'>\n"
                      "<!ENTITY in 'inner'>\n"
                      "]><r>&in;</r>";
    ASSERT_TRUE(doc.setContent(L(xml)));
    ZDomDocumentType t = doc.doctype();
    EXPECT_EQ(t.name(), L("r"));
    EXPECT_EQ(t.publicId(), L("-//Z//DTD R//EN"));
    EXPECT_EQ(t.systemId(), L("r.dtd"));
    EXPECT_TRUE(t.internalSubset().isNull());
    EXPECT_EQ(t.notations().namedItem(L("gif")).toNotation().publicId(), L("-//Z//GIF//EN"));
    EXPECT_EQ(t.entities().namedItem(L("pic")).toEntity().notationName(), L("gif"));
    EXPECT_TRUE(t.entities().namedItem(L("ext")).toEntity().notationName().isNull());
    EXPECT_EQ(doc.documentElement().text(), L("inner"));
    EXPECT_EQ(t.entities().namedItem(L("ext")).lineNumber(), -1);
    EXPECT_TRUE(t.parentNode() == doc);
    EXPECT_NE(doc.firstChild(), t) << "the type is not among the document's children";
}

TEST(ZDomDocument, CallerReaderKeepsItsFeatures)
{
    ZXmlSimpleReader reader;
    reader.setFeature(L("http://zo-project.org/xml/features/report-whitespace-only-CharData"), true);
    ZXmlInputSource source;
    source.setData(L("<a> <b/> </a>"));
    ZDomDocument doc;
    ASSERT_TRUE(doc.setContent(&source, &reader));
    EXPECT_EQ(doc.documentElement().childNodes().length(), 3);
    EXPECT_EQ(doc.documentElement().firstChild().nodeValue(), L(" "));
    // The reader no longer points at the handler, which is gone.
    EXPECT_EQ(reader.contentHandler(), nullptr);
}

TEST(ZDomDocument, SourcesOfEveryKind)
{
    const ZByteArray utf16("\xff\xfe<\0a\0/\0>\0", 10);
    ZDomDocument fromBytes;
    ASSERT_TRUE(fromBytes.setContent(utf16));
    EXPECT_EQ(fromBytes.documentElement().tagName(), L("a"));

    ZBuffer buffer;
    buffer.setData(ZByteArray("<dev x='\xc3\xa9'/>"));
    ASSERT_TRUE(buffer.open(ZIODevice::ReadOnly));
    ZDomDocument fromDevice;
    ASSERT_TRUE(fromDevice.setContent(&buffer));
    EXPECT_EQ(S(fromDevice.documentElement().attribute(L("x"))), "\xc3\xa9");

    ZXmlInputSource source;
    source.setData(L("<p:s xmlns:p='urn:s'/>"));
    ZDomDocument fromSource;
    ASSERT_TRUE(fromSource.setContent(&source, true));
    EXPECT_EQ(fromSource.documentElement().namespaceURI(), L("urn:s"));
}

TEST(ZDomDocument, RefusedNamesFailTheLoadAndRefusedTextIsSkipped)
{
    ZDomImplementation::setInvalidDataPolicy(ZDomImplementation::RejectInvalidData);
    ZDomDocument doc;
    ZString msg;
    // Character references make text the reader accepts but the policy refuses.
    const bool ok = doc.setContent(L("<a>x&#1;y<!--c--><b/></a>"), &msg);
    ZDomImplementation::setInvalidDataPolicy(ZDomImplementation::KeepInvalidData);
    if (ok) {
        EXPECT_EQ(doc.documentElement().text(), L("")) << "the refused text was skipped";
        EXPECT_FALSE(doc.documentElement().firstChildElement(L("b")).isNull());
    } else {
        ADD_FAILURE() << "refused text must be skipped, not fail the load: " << S(msg);
    }
}

TEST(ZDomDocument, ImportNode)
{
    ZDomDocument src;
    ASSERT_TRUE(src.setContent(L("<!DOCTYPE r [<!ENTITY e 'v'>]><r a='1'><c>t</c></r>")));
    ZDomDocument dst;
    dst.createElement(L("init"));

    ZDomNode shallow = dst.importNode(src.documentElement(), false);
    EXPECT_EQ(shallow.ownerDocument(), dst);
    EXPECT_FALSE(shallow.hasChildNodes());
    EXPECT_EQ(shallow.toElement().attribute(L("a")), L("1"));
    EXPECT_EQ(dst.importNode(src.documentElement(), true).toElement().text(), L("t"));

    ZDomAttr a = src.documentElement().attributeNode(L("a"));
    ZDomNode ia = dst.importNode(a, false);
    EXPECT_EQ(ia.nodeValue(), L("1"));
    EXPECT_TRUE(ia.hasChildNodes()) << "attributes always come with their text";
    EXPECT_TRUE(ia.parentNode().isNull());

    ZDomEntityReference ref = src.createEntityReference(L("e"));
    ref.appendChild(src.createTextNode(L("v")));
    EXPECT_FALSE(dst.importNode(ref, true).hasChildNodes());
    EXPECT_TRUE(dst.importNode(src, true).isNull());
    EXPECT_TRUE(dst.importNode(src.doctype(), true).isNull());
    EXPECT_TRUE(dst.importNode(ZDomNode(), true).isNull());
}

TEST(ZDomDocument, CloneOfADocument)
{
    ZDomDocument doc;
    ASSERT_TRUE(doc.setContent(L("<!DOCTYPE r [<!NOTATION n SYSTEM 'n'>]><r><a/></r>")));
    ZDomDocument copy = doc.cloneNode(true).toDocument();
    ASSERT_FALSE(copy.isNull());
    EXPECT_NE(copy.doctype(), doc.doctype());
    EXPECT_EQ(copy.doctype().name(), L("r"));
    EXPECT_EQ(copy.doctype().notations().length(), 1);
    EXPECT_EQ(copy.documentElement().firstChildElement().tagName(), L("a"));
    EXPECT_NE(copy.implementation(), doc.implementation());
    copy.documentElement().appendChild(copy.createElement(L("b")));
    EXPECT_EQ(doc.documentElement().childNodes().length(), 1);
}

// A document nested a million levels deep loads, clones, saves and goes away without
// running out of stack.
TEST(ZDomDocument, MillionLevelsDeep)
{
    const int depth = 1000000;
    ZByteArray xml;
    xml.reserve(depth * 7 + 16);
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    xml += "x";
    for (int i = 0; i < depth; ++i)
        xml += "</a>";
    ZDomDocument doc;
    ZString err;
    ASSERT_TRUE(doc.setContent(xml, &err)) << S(err);

    ZDomNode deepest = doc.documentElement();
    int levels = 0;
    while (deepest.firstChild().isElement()) {
        deepest = deepest.firstChild();
        ++levels;
    }
    EXPECT_EQ(levels, depth - 1);
    EXPECT_EQ(deepest.firstChild().nodeValue(), L("x"));
    EXPECT_EQ(doc.documentElement().text(), L("x"));

    ZDomNode copy = doc.documentElement().cloneNode(true);
    EXPECT_EQ(copy.toElement().text(), L("x"));

    const ZByteArray out = doc.toByteArray(-1);
    EXPECT_EQ(out, xml);
    EXPECT_EQ(doc.elementsByTagName(L("a")).length(), depth);

    // The deepest node outlives the tree and still knows its own content.
    copy.clear();
    doc.clear();
    EXPECT_EQ(deepest.firstChild().nodeValue(), L("x"));
    EXPECT_TRUE(deepest.parentNode().isNull());
}

} // namespace
