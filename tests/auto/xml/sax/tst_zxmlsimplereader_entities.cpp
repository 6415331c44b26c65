#include "recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using Events = std::vector<std::string>;

namespace {
const char sizeMessagePrefix[] = "The XML entity \"";
const char boundsFeature[] = "http://zo.dev/xml/features/report-start-end-entity";

// Hands out a fixed text for one system identifier.
class Resolver : public ZXmlDefaultHandler
{
public:
    std::string system;
    ZByteArray bytes;
    bool refuse = false;
    bool resolveEntity(const ZString &, const ZString &systemId, ZXmlInputSource *&ret) override
    {
        ret = nullptr;
        if (refuse)
            return false;
        if (u8(systemId) == system) {
            ret = new ZXmlInputSource;
            ret->setData(bytes);
        }
        return true;
    }
    ZString errorString() const override { return zs("resolver refused"); }
};

ParseResult parseWithResolver(const char *doc, Resolver &resolver)
{
    ZXmlSimpleReader reader;
    Recorder rec;
    rec.attach(reader);
    reader.setEntityResolver(&resolver);
    ZXmlInputSource source;
    source.setData(zs(doc));
    ParseResult r;
    r.ok = reader.parse(source);
    r.events = rec.events;
    r.error = rec.error;
    return r;
}
} // namespace

TEST(ZXmlSimpleReaderDtd, DeclarationsAreReportedBetweenStartAndEndOfTheDtd)
{
    const ParseResult r = parseText(zs(
        "<!DOCTYPE d PUBLIC 'pub' \"sys\" [\n"
        "  <!ELEMENT d (a|(b,c)*)+> <!ELEMENT a (#PCDATA|b)*> <!ELEMENT b EMPTY>\n"
        "  <!ATTLIST d x CDATA #IMPLIED y (p|q) 'p' z NOTATION (n) #FIXED 'n'>\n"
        "  <!NOTATION n PUBLIC 'npub'>\n"
        "  <!ENTITY u SYSTEM 'u.bin' NDATA n>\n"
        "  <!ENTITY ext PUBLIC 'ep' 'e.xml'>\n"
        "  <!ENTITY % pe 'x'>\n"
        "  <!ENTITY e 'one &#38;amp; &lt; &e2;'>\n"
        "  <!ENTITY e 'second'>\n"
        "  <!-- c --><?p d?>\n"
        "]><d/>"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.events, Events({
        "startDocument",
        "startDTD d pub sys",
        "attdecl d x|||",
        "attdecl d y|||",
        "attdecl d z|||",
        "notation n npub ",
        "unparsed u  u.bin n",
        "extentity ext ep e.xml",
        "entity %pe=x",
        "entity e=one &amp; &lt; &e2;",
        "comment  c ",
        "pi p d",
        "endDTD",
        "start {}d d",
        "end {}d d",
        "endDocument",
    }));
    // Without an internal subset both ends come at the '>'.
    EXPECT_EQ(parseText(zs("<!DOCTYPE d SYSTEM 's'><d/>")).events[1], "startDTD d  s");
    EXPECT_EQ(parseText(zs("<!DOCTYPE d SYSTEM 's'><d/>")).events[2], "endDTD");
}

TEST(ZXmlSimpleReaderDtd, EntityReferencesByContext)
{
    struct Case {
        const char *doc;
        Events events; // between startDocument and endDocument, DTD events left out
        const char *error;
    };
    const char *dtd = "<!DOCTYPE d [<!ENTITY q 'say \"hi\"'><!ENTITY lt2 '&lt;'><!ENTITY el '<i>in</i>'>"
                      "<!ENTITY ext SYSTEM 'e.xml'><!NOTATION n SYSTEM 'n'><!ENTITY un SYSTEM 'u' NDATA n>]>";
    const Case cases[] = {
        { "<d a=\"&q;\"/>", { "start {}d d [a {}a=say \"hi\"]", "end {}d d" }, "" },
        { "<d>&lt2;&el;</d>", { "start {}d d", "chars <", "start {}i i", "chars in", "end {}i i", "end {}d d" }, "" },
        { "<d>x&nope;y</d>", { "start {}d d", "chars x", "skipped nope", "chars y", "end {}d d" }, "" },
        { "<d>&ext;</d>", { "start {}d d", "skipped ext", "end {}d d" }, "" },
        { "<d a='&ext;'/>", {}, "external parsed general entity reference not allowed in attribute value" },
        { "<d>&un;</d>", {}, "unparsed entity reference in wrong context" },
        { "<d a='&un;'/>", {}, "unparsed entity reference in wrong context" },
    };
    for (const Case &c : cases) {
        const ParseResult r = parseText(zs(dtd) + zs(c.doc));
        Events body;
        bool inDtd = false;
        for (const std::string &e : r.events) {
            if (e.rfind("startDTD", 0) == 0)
                inDtd = true;
            else if (e == "endDTD")
                inDtd = false;
            else if (!inDtd && e != "startDocument" && e != "endDocument")
                body.push_back(e);
        }
        if (*c.error) {
            EXPECT_FALSE(r.ok) << c.doc;
            EXPECT_EQ(r.error, c.error) << c.doc;
        } else {
            EXPECT_TRUE(r.ok) << c.doc << ": " << r.error;
            EXPECT_EQ(body, c.events) << c.doc;
        }
    }
}

TEST(ZXmlSimpleReaderDtd, SkippedEntityInContentIsFlagged)
{
    ZXmlSimpleReader reader;
    Recorder rec;
    rec.attach(reader);
    ZXmlInputSource source;
    source.setData(zs("<d>&nope;</d>"));
    ASSERT_TRUE(reader.parse(source));
    EXPECT_TRUE(rec.skippedInContent);
    EXPECT_FALSE(reader.skippedEntityInContent()) << "only while the handler runs";
    source.setData(zs("<d a='&nope;'/>"));
    ASSERT_TRUE(reader.parse(source));
    EXPECT_FALSE(rec.skippedInContent);
}

TEST(ZXmlSimpleReaderDtd, EntityBoundsAreReportedWhenAsked)
{
    const ParseResult r = parseText(zs("<!DOCTYPE d [<!ENTITY e 'in<b/>'>]><d>a&e;z</d>"), 0,
                                    [](ZXmlSimpleReader &reader) { reader.setFeature(zs(boundsFeature), true); });
    ASSERT_TRUE(r.ok) << r.error;
    const Events tail(r.events.begin() + 4, r.events.end());
    EXPECT_EQ(tail, Events({ "start {}d d", "chars a", "startEntity e", "chars in", "start {}b b", "end {}b b",
                             "endEntity e", "chars z", "end {}d d", "endDocument" }));
}

TEST(ZXmlSimpleReaderDtd, ExternalEntitiesComeOnlyThroughTheResolver)
{
    const char *doc = "<!DOCTYPE d [<!ENTITY ext SYSTEM 'e.xml'>]><d>&ext;</d>";
    Resolver resolver;
    resolver.system = "e.xml";
    resolver.bytes = ZByteArray("<?xml version='1.0' encoding='UTF-8'?><x>from outside</x>");
    ParseResult r = parseWithResolver(doc, resolver);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NE(std::find(r.events.begin(), r.events.end(), "chars from outside"), r.events.end());

    resolver.bytes = ZByteArray("<?xml encoding='UTF-8' version='1.0'?><x/>");
    r = parseWithResolver(doc, resolver);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "error in the text declaration of an external entity");

    resolver.refuse = true;
    r = parseWithResolver(doc, resolver);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "resolver refused");
}

TEST(ZXmlSimpleReaderDtd, ParameterEntityLimit)
{
    const ParseResult three = parseText(zs("<!DOCTYPE d [<!ENTITY % a 'x'><!ENTITY % b 'x'><!ENTITY % c 'x'>]><d/>"));
    EXPECT_TRUE(three.ok) << three.error;
    const ParseResult more = parseText(
        zs("<!DOCTYPE d [<!ENTITY % a 'x'><!ENTITY % b 'x'><!ENTITY % c 'x'><!ELEMENT d ANY>]><d/>"));
    EXPECT_FALSE(more.ok);
    EXPECT_EQ(more.error, "DTD parsing exceeded recursion limit of 2.");
    // A parameter entity's text is read as declarations.
    const ParseResult pe = parseText(zs("<!DOCTYPE d [<!ENTITY % decl '<!ENTITY g \"v\">'>%decl;]><d>&g;</d>"));
    ASSERT_TRUE(pe.ok) << pe.error;
    EXPECT_EQ(pe.events[pe.events.size() - 3], "chars v");
}

TEST(ZXmlSimpleReaderDtd, RecursiveEntitiesFail)
{
    for (const char *doc : { "<!DOCTYPE d [<!ENTITY e 'x&e;'>]><d>&e;</d>",
                             "<!DOCTYPE d [<!ENTITY a '&b;'><!ENTITY b '&a;'>]><d>&a;</d>",
                             "<!DOCTYPE d [<!ENTITY a '&b;'><!ENTITY b '&a;'>]><d x='&a;'/>" }) {
        const ParseResult r = parseText(zs(doc));
        EXPECT_FALSE(r.ok) << doc;
        EXPECT_EQ(r.error, "recursive entities") << doc;
    }
}

TEST(ZXmlSimpleReaderHostile, BillionLaughsFailsAtDeclaration)
{
    std::string doc = "<!DOCTYPE d [<!ENTITY l0 'lol'>";
    for (int level = 1; level <= 9; ++level) {
        doc += "<!ENTITY l" + std::to_string(level) + " '";
        for (int i = 0; i < 10; ++i)
            doc += "&l" + std::to_string(level - 1) + ";";
        doc += "'>";
    }
    doc += "]><d>&l9;</d>";
    const ParseResult r = parseText(zs(doc.c_str()));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "The XML entity \"l3\" expands to a string that is too large to process (3000 characters > 1024).");
}

TEST(ZXmlSimpleReaderHostile, EveryDeclarationOrderOfABombFails)
{
    // Five levels, each ten times the one below: 10^5 characters from the top.
    std::vector<int> order = { 0, 1, 2, 3, 4 };
    int orders = 0;
    do {
        std::string doc = "<!DOCTYPE d [";
        for (int level : order) {
            doc += "<!ENTITY b" + std::to_string(level) + " '";
            for (int i = 0; i < 10; ++i)
                doc += level == 0 ? std::string("abcdefghij") : "&b" + std::to_string(level - 1) + ";";
            doc += "'>";
        }
        doc += "]><d>&b4;</d>";
        const ParseResult r = parseText(zs(doc.c_str()));
        ++orders;
        EXPECT_FALSE(r.ok) << doc;
        EXPECT_EQ(r.error.rfind(sizeMessagePrefix, 0), 0u) << doc << ": " << r.error;
        EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "start {}d d") == 0 || r.events.size() < 20, true);
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 120);
}

TEST(ZXmlSimpleReaderHostile, QuadraticBlowUpHitsTheDocumentCap)
{
    std::string doc = "<!DOCTYPE d [<!ENTITY k '" + std::string(1000, 'k') + "'>]><d>";
    for (int i = 0; i < 100000; ++i)
        doc += "&k;";
    doc += "</d>";
    ZXmlSimpleReader reader;
    Recorder rec;
    rec.attach(reader);
    ZXmlInputSource source;
    source.setData(zs(doc.c_str()));
    EXPECT_FALSE(reader.parse(source));
    EXPECT_EQ(rec.error, "The XML entity \"k\" expands to a string that is too large to process (1049000 characters > 1048576).");

    // The cap is settable.
    reader.setEntityExpansionLimit(2500);
    source.setData(zs("<!DOCTYPE d [<!ENTITY k 'kkkkkkkkkk'>]><d>&k;&k;</d>"));
    EXPECT_TRUE(reader.parse(source)) << rec.error;
    reader.setEntityExpansionLimit(15);
    source.reset();
    EXPECT_FALSE(reader.parse(source));
    EXPECT_EQ(rec.error, "The XML entity \"k\" expands to a string that is too large to process (20 characters > 15).");
}

TEST(ZXmlSimpleReaderHostile, DeepStructuresDoNotUseTheNativeStack)
{
    const int groups = 100000;
    std::string dtd = "<!DOCTYPE d [\n<!ELEMENT d " + std::string(groups, '(') + "a" + std::string(groups, ')') + ">]><d/>";
    const ParseResult r = parseText(zs(dtd.c_str()));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "DTD parsing exceeded recursion limit of 256.");
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(r.column, 12 + 257) << "at the group that goes too deep";

    const int depth = 1000000;
    std::string deep;
    deep.reserve(size_t(depth) * 7 + 16);
    for (int i = 0; i < depth; ++i)
        deep += "<e>";
    for (int i = 0; i < depth; ++i)
        deep += "</e>";
    ZXmlSimpleReader reader;
    ZXmlDefaultHandler handler;
    reader.setContentHandler(&handler);
    ZXmlInputSource source;
    source.setData(zs(deep.c_str()));
    EXPECT_TRUE(reader.parse(source));
}

TEST(ZXmlSimpleReaderHostile, HugeAttributeValueInPieces)
{
    const int size = 100 * 1024 * 1024;
    const int piece = 1024 * 1024;
    class Measure : public ZXmlDefaultHandler
    {
    public:
        int length = -1;
        bool startElement(const ZString &, const ZString &, const ZString &, const ZXmlAttributes &atts) override
        {
            length = atts.value(0).size();
            return true;
        }
    } handler;
    ZXmlSimpleReader reader;
    reader.setContentHandler(&handler);
    ZXmlInputSource source;
    source.setData(zs("<d a='"));
    ASSERT_TRUE(reader.parse(&source, true));
    const ZString chunk(piece, ZLatin1Char('v'));
    for (int sent = 0; sent < size; sent += piece) {
        source.setData(chunk);
        ASSERT_TRUE(reader.parseContinue());
    }
    source.setData(zs("'/>"));
    ASSERT_TRUE(reader.parseContinue());
    ASSERT_TRUE(reader.parseContinue());
    EXPECT_EQ(handler.length, size);
}
