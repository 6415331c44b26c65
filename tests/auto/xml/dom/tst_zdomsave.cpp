// Writing trees back as XML: layout, escaping, encodings, and output that stays well-formed.
#include "xml/dom/zdom.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/io/zbuffer.h"
#include "corelib/io/ztextstream.h"
#include "corelib/text/zbytearray.h"
#include "shared/childprocess.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

extern char **environ;

namespace {

std::string S(const ZString &s) { return s.toStdString(); }
ZString L(const char *s) { return ZString::fromUtf8(s); }

std::string saved(const ZDomNode &n, int indent)
{
    ZString out;
    ZTextStream s(&out, ZIODevice::WriteOnly);
    n.save(s, indent);
    s.flush();
    return S(out);
}

// xmllint's verdict on bytes: empty when well-formed, its complaint otherwise.
std::string xmllintProblem(const ZByteArray &bytes, const char *option = "--noout", std::string *output = nullptr)
{
    char path[] = "/tmp/zdomsave-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0)
        return "mkstemp failed";
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    int status = 0;
    std::string out = runChild({ "/usr/bin/xmllint", option, path }, environ, &status);
    ::unlink(path);
    if (output)
        *output = out;
    if (!written)
        return "write failed";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : "xmllint rejected it";
}

bool haveXmllint() { return ::access("/usr/bin/xmllint", X_OK) == 0; }

TEST(ZDomSave, LayoutOfElementsTextAndComments)
{
    ZDomDocument doc;
    ASSERT_TRUE(doc.setContent(L("<r><e>t</e><f/>mixed<g/><!--c-->tail<!--d--></r>")));
    // Nothing is indented after text, and no line break goes before text.
    EXPECT_EQ(S(doc.toString(1)), "<r>\n <e>t</e>\n <f/>mixed<g/>\n <!--c-->tail<!--d-->\n</r>\n");
    // Comments break their line whatever the indent.
    EXPECT_EQ(S(doc.toString(-1)), "<r><e>t</e><f/>mixed<g/><!--c-->tail<!--d-->\n</r>");
    EXPECT_EQ(S(doc.toString(0)), "<r>\n<e>t</e>\n<f/>mixed<g/>\n<!--c-->tail<!--d-->\n</r>\n");

    // Neither may a processing instruction put a line break into the text after it.
    ZDomDocument pi;
    ASSERT_TRUE(pi.setContent(L("<r>a<?p?>b<?q d?><e/></r>")));
    EXPECT_EQ(S(pi.toString(-1)), "<r>a<?p ?>b<?q d?>\n<e/></r>");
    ZDomDocument back;
    ASSERT_TRUE(back.setContent(pi.toString(1)));
    EXPECT_EQ(back.documentElement().text(), L("ab"));

    ZDomElement lone = doc.createElement(L("x"));
    EXPECT_EQ(saved(lone, 1), " <x/>\n");
    EXPECT_EQ(saved(lone, 4), "    <x/>\n");
    EXPECT_EQ(saved(lone, -1), "<x/>");
}

TEST(ZDomSave, Escaping)
{
    ZDomDocument doc;
    ZDomElement e = doc.createElement(L("e"));
    doc.appendChild(e);
    e.appendChild(doc.createTextNode(L("a]]>b \"q\" <&> x\n\ty\r")));
    e.setAttribute(L("v"), L("l\nt\tc\r\"<&'"));
    EXPECT_EQ(saved(e, -1), "<e v=\"l&#xa;t&#x9;c&#xd;&quot;&lt;&amp;'\">a]]&gt;b \"q\" &lt;&amp;> x\n\ty&#xd;</e>");

    ZDomDocumentFragment f = doc.createDocumentFragment();
    f.appendChild(doc.createTextNode(L("\"q\"")));
    EXPECT_EQ(saved(f, 1), "&quot;q&quot;");
}

TEST(ZDomSave, DataThatWouldEndItsMarkupIsDefused)
{
    ZDomDocument doc;
    ZDomElement r = doc.createElement(L("r"));
    doc.appendChild(r);
    r.appendChild(doc.createCDATASection(L("a]]>b]]>")));
    r.appendChild(doc.createComment(L("x--y---z-")));
    r.appendChild(doc.createProcessingInstruction(L("pi"), L("a?>b")));

    ZoTest::WarningCapture warnings;
    const ZString out = doc.toString(-1);
    EXPECT_EQ(S(out), "<r><![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]><!--x- -y- - -z- -->\n<?pi a? >b?>\n</r>");
    EXPECT_EQ(warnings.located().size(), 2u) << "the lossy rewrites are reported, the CDATA split is not";

    // The split CDATA section reads back as the same characters.
    ZDomDocument back;
    ASSERT_TRUE(back.setContent(out));
    EXPECT_EQ(back.documentElement().text(), L("a]]>b]]>"));
    if (haveXmllint()) {
        EXPECT_EQ(xmllintProblem(out.toUtf8()), "");
    }
}

TEST(ZDomSave, InvalidDataPolicyOutputIsWellFormed)
{
    if (!haveXmllint())
        GTEST_SKIP() << "xmllint is not installed";
    using P = ZDomImplementation;
    struct Case
    {
        const char *what;
        const char *input;
        P::InvalidDataPolicy policy;
        bool wellFormed;   // an invalid name kept as it is cannot be
    } cases[] = {
        { "name", "1 bad<name", P::KeepInvalidData, false },
        { "name", "1 bad<name", P::StripInvalidData, true },
        { "name", "1 bad<name", P::RejectInvalidData, true },
        { "comment", "a--b-", P::KeepInvalidData, true },
        { "comment", "a--b-", P::StripInvalidData, true },
        { "comment", "a--b-", P::RejectInvalidData, true },
        { "cdata", "]]>x]]>", P::KeepInvalidData, true },
        { "cdata", "]]>x]]>", P::StripInvalidData, true },
        { "cdata", "]]>x]]>", P::RejectInvalidData, true },
        { "pi", "x?>y", P::KeepInvalidData, true },
        { "pi", "x?>y", P::StripInvalidData, true },
        { "pi", "x?>y", P::RejectInvalidData, true },
    };
    ZoTest::WarningCapture quiet;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " '" + c.input + "' policy " + std::to_string(c.policy));
        P::setInvalidDataPolicy(c.policy);
        ZDomDocument doc;
        ZDomElement r = doc.createElement(L("r"));
        doc.appendChild(r);
        const std::string what = c.what;
        ZDomNode n;
        if (what == "name")
            n = doc.createElement(L(c.input));
        else if (what == "comment")
            n = doc.createComment(L(c.input));
        else if (what == "cdata")
            n = doc.createCDATASection(L(c.input));
        else
            n = doc.createProcessingInstruction(L("t"), L(c.input));
        P::setInvalidDataPolicy(P::KeepInvalidData);
        EXPECT_EQ(n.isNull(), c.policy == P::RejectInvalidData);
        r.appendChild(n);
        const ZByteArray out = doc.toByteArray();
        EXPECT_EQ(xmllintProblem(out).empty(), c.wellFormed) << out.constData();
    }
}

TEST(ZDomSave, NamespaceDeclarations)
{
    ZDomDocument doc;
    ZDomElement e = doc.createElementNS(L("urn:e"), L("p:e"));
    doc.appendChild(e);
    e.setAttributeNS(L("urn:a"), L("q:x"), L("1"));
    e.setAttributeNS(L("urn:a"), L("q:y"), L("2"));
    e.setAttributeNS(L("urn:e"), L("p:z"), L("3"));
    ZDomElement child = doc.createElementNS(L("urn:e"), L("p:c"));
    e.appendChild(child);
    EXPECT_EQ(S(doc.toString(-1)),
              "<p:e xmlns:p=\"urn:e\" q:x=\"1\" xmlns:q=\"urn:a\" q:y=\"2\" p:z=\"3\">"
              "<p:c xmlns:p=\"urn:e\"/></p:e>");

    // A namespaced attribute without a prefix gets a generated one that is free on the element.
    ZDomElement g = doc.createElementNS(L("urn:d"), L("ns1:g"));
    g.setAttributeNS(L("urn:k"), L("k"), L("v"));
    g.setAttributeNS(L("urn:k2"), L("k2"), L("w"));
    g.setAttributeNS(L(""), L("plain"), L("p"));
    EXPECT_EQ(saved(g, -1), "<ns1:g xmlns:ns1=\"urn:d\" ns2:k=\"v\" xmlns:ns2=\"urn:k\" "
                            "ns3:k2=\"w\" xmlns:ns3=\"urn:k2\" plain=\"p\"/>");
    // xmllint checks the namespace constraints too: every prefix written is declared.
    if (haveXmllint()) {
        doc.documentElement().appendChild(g);
        EXPECT_EQ(xmllintProblem(doc.toByteArray()), "");
    }
}

TEST(ZDomSave, DoctypeNotationsAndEntities)
{
    ZDomDocument doc;
    ASSERT_TRUE(doc.setContent(L("<!DOCTYPE r PUBLIC \"-//it's//EN\" 'r.dtd' [<!NOTATION n PUBLIC '-//N//EN'>"
                                 "<!ENTITY u SYSTEM 'u.bin' NDATA n>]><r/>")));
    EXPECT_EQ(S(doc.toString()),
              "<!DOCTYPE r PUBLIC \"-//it's//EN\" 'r.dtd' [\n<!NOTATION n PUBLIC '-//N//EN'>\n"
              "<!ENTITY u SYSTEM 'u.bin' NDATA n>\n]>\n<r/>\n");

    ZDomDocumentType t = doc.doctype();
    ZDomDocument other;
    ASSERT_TRUE(other.setContent(L("<!DOCTYPE x [<!ENTITY e SYSTEM 'e'>]><x/>")));
    ZDomNode copy = other.doctype().entities().namedItem(L("e")).cloneNode();
    EXPECT_EQ(saved(t.notations().item(0), 1), "<!NOTATION n PUBLIC '-//N//EN'>\n");
    EXPECT_EQ(saved(copy, 1), "<!ENTITY e SYSTEM 'e'>\n");
}

TEST(ZDomSave, EncodingFromTheDeclaration)
{
    ZDomDocument doc;
    const ZString text = L("<?xml version='1.0' encoding='ISO-8859-1'?><r a='\xe2\x82\xac'>\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80</r>");
    ASSERT_TRUE(doc.setContent(text));
    ZByteArray bytes;
    ZBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(ZIODevice::WriteOnly));
    {
        ZTextStream s(&buffer);
        s.setCodec("UTF-8");
        doc.save(s, 1);
        s.flush();
        ASSERT_NE(s.codec(), nullptr);
        EXPECT_EQ(s.codec()->name(), ZByteArray("ISO-8859-1"));
    }
    EXPECT_EQ(std::string(bytes.constData(), size_t(bytes.size())),
              "<?xml version='1.0' encoding='ISO-8859-1'?>\n<r a=\"&#x20ac;\">\xe9&#x20ac;&#x1f600;</r>\n");

    // Read back, the same characters.
    ZDomDocument back;
    ASSERT_TRUE(back.setContent(bytes));
    EXPECT_EQ(back.documentElement().text(), L("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"));
    EXPECT_EQ(back.documentElement().attribute(L("a")), L("\xe2\x82\xac"));

    // toByteArray is UTF-8 whatever the declaration says.
    const ZByteArray utf8 = doc.toByteArray();
    EXPECT_NE(utf8.indexOf("\xc3\xa9"), -1);
    EXPECT_FALSE(utf8.contains('\xe9'));
}

TEST(ZDomSave, RoundTripsInEveryEncoding)
{
    const char *body = "<r x='\xe2\x82\xac&amp;'>\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 &lt;<c/></r>";
    for (const char *codec : { "UTF-8", "UTF-16", "ISO-8859-1" }) {
        SCOPED_TRACE(codec);
        ZDomDocument doc;
        ASSERT_TRUE(doc.setContent(L(body)));
        ZByteArray bytes;
        ZBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(ZIODevice::WriteOnly));
        {
            ZTextStream s(&buffer);
            s.setCodec(codec);
            doc.save(s, 2, ZDomNode::EncodingFromStream);
        }
        buffer.close();
        ZDomDocument back;
        ZString err;
        ASSERT_TRUE(back.setContent(bytes, &err)) << S(err);
        EXPECT_EQ(back.documentElement().text(), doc.documentElement().text());
        EXPECT_EQ(back.documentElement().attribute(L("x")), L("\xe2\x82\xac&"));
        if (std::string(codec) == "ISO-8859-1") {
            EXPECT_NE(bytes.indexOf("&#x1f600;"), -1) << "one reference for the whole character";
            EXPECT_NE(bytes.indexOf("&#x20ac;"), -1);
        }
        if (haveXmllint()) {
            EXPECT_EQ(xmllintProblem(bytes), "");
        }
    }
}

TEST(ZDomSave, EncodingFromStreamDropsWhatCameBeforeTheDeclaration)
{
    ZDomDocument doc;
    ASSERT_TRUE(doc.setContent(L("<?xml version='1.0'?><!DOCTYPE r><r/>")));
    doc.insertBefore(doc.createComment(L("lost")), ZDomNode());
    ZString out;
    ZTextStream s(&out, ZIODevice::WriteOnly);
    s.setCodec("UTF-8");
    doc.save(s, 1, ZDomNode::EncodingFromStream);
    s.flush();
    EXPECT_EQ(S(out), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n");
}

TEST(ZDomSave, AttributesAndNodesOnTheirOwn)
{
    ZDomDocument doc;
    ZDomAttr a = doc.createAttributeNS(L("urn:a"), L("p:a"));
    a.setValue(L("v\n"));
    EXPECT_EQ(saved(a, 1), "p:a=\"v&#xa;\" xmlns:p=\"urn:a\"");
    ZDomAttr plain = doc.createAttribute(L("b"));
    plain.setValue(L("1"));
    EXPECT_EQ(saved(plain, 1), "b=\"1\"");
    EXPECT_EQ(saved(doc.createEntityReference(L("ent")), 1), "&ent;");
    ZString out;
    ZTextStream s(&out, ZIODevice::WriteOnly);
    s << doc.createElement(L("op"));
    s.flush();
    EXPECT_EQ(S(out), " <op/>\n");
}

} // namespace
