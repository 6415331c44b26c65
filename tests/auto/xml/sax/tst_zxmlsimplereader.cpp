#include "recorder.h"

#include "shared/messagecapture.h"

#include <gtest/gtest.h>

using Events = std::vector<std::string>;

namespace {
const char wsFeature[] = "http://zo.dev/xml/features/report-whitespace-only-CharData";
const char boundsFeature[] = "http://zo-project.org/xml/features/report-start-end-entity";
}

TEST(ZXmlSimpleReader, ReportsADocumentInOrder)
{
    const ParseResult r = parseText(zs(
        "<?xml version=\"1.0\" encoding='UTF-8' standalone='yes'?>\n"
        "<!-- c --><?pi  some data?>"
        "<p:doc xmlns:p='urn:p' xmlns='urn:d' a='1' p:b='&lt;&#x41;&#66;'>"
        "t&amp;<e/><![CDATA[x<]]]><q:f xmlns:q='urn:q'/></p:doc><?end?> "));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.events, Events({
        "startDocument",
        "pi xml version='1.0' encoding='UTF-8' standalone='yes'",
        "comment  c ",
        "pi pi some data",
        "startPrefix p=urn:p",
        "startPrefix =urn:d",
        "start {urn:p}doc p:doc [a {}a=1] [p:b {urn:p}b=<AB]",
        "chars t&",
        "start {urn:d}e e",
        "end {urn:d}e e",
        "startCDATA",
        "chars x<]",
        "endCDATA",
        "startPrefix q=urn:q",
        "start {urn:q}f q:f",
        "end {urn:q}f q:f",
        "endPrefix q",
        "end {urn:p}doc p:doc",
        "endPrefix p",
        "pi end ",
        "endDocument",
    }));
}

TEST(ZXmlSimpleReader, NamespaceFeatures)
{
    const ZString doc = zs("<a xmlns:p='urn:p' p:x='1' y='2'/>");
    EXPECT_EQ(parseText(doc).events[2], "start {}a a [p:x {urn:p}x=1] [y {}y=2]");
    const ParseResult prefixes = parseText(doc, 0, [](ZXmlSimpleReader &r) {
        r.setFeature(zs("http://xml.org/sax/features/namespace-prefixes"), true);
    });
    EXPECT_EQ(prefixes.events[2],
              "start {}a a [xmlns:p {http://www.w3.org/2000/xmlns/}p=urn:p] [p:x {urn:p}x=1] [y {}y=2]");
    const ParseResult off = parseText(doc, 0, [](ZXmlSimpleReader &r) {
        r.setFeature(zs("http://xml.org/sax/features/namespaces"), false);
    });
    EXPECT_EQ(off.events, Events({ "startDocument", "start {} a [xmlns:p {}=urn:p] [p:x {}=1] [y {}=2]",
                                   "end {} a", "endDocument" }));
    // A prefixed attribute before the declaration of its prefix has no namespace.
    EXPECT_EQ(parseText(zs("<a p:x='1' xmlns:p='urn:p'/>")).events[2], "start {}a a [p:x {}x=1]");
}

TEST(ZXmlSimpleReader, DefaultNamespaceEndIsNeverReported)
{
    const ParseResult r = parseText(zs("<a xmlns='urn:d'><b/></a>"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.events, Events({ "startDocument", "startPrefix =urn:d", "start {urn:d}a a", "start {urn:d}b b",
                                 "end {urn:d}b b", "end {urn:d}a a", "endDocument" }));
}

TEST(ZXmlSimpleReader, WhitespaceOnlyText)
{
    const ZString doc = zs("<a> <b/>\n</a>");
    EXPECT_EQ(parseText(doc).events, Events({ "startDocument", "start {}a a", "chars  ", "start {}b b",
                                              "end {}b b", "chars \n", "end {}a a", "endDocument" }));
    const ParseResult quiet = parseText(doc, 0, [](ZXmlSimpleReader &r) { r.setFeature(zs(wsFeature), false); });
    EXPECT_EQ(quiet.events, Events({ "startDocument", "start {}a a", "start {}b b", "end {}b b", "end {}a a",
                                     "endDocument" }));
}

TEST(ZXmlSimpleReader, CdataEdges)
{
    EXPECT_EQ(parseText(zs("<a><![CDATA[]]></a>")).events,
              Events({ "startDocument", "start {}a a", "startCDATA", "chars ", "endCDATA", "end {}a a", "endDocument" }));
    EXPECT_EQ(parseText(zs("<a>]]<b/></a>")).events[2], "chars ]]");
}

struct ErrorCase {
    const char *doc;
    const char *message;
    int line;
    int column;
};

TEST(ZXmlSimpleReader, ErrorsCarryMessageLineAndColumn)
{
    const ErrorCase cases[] = {
        { "", "unexpected end of file", 1, 1 },
        { "<a>", "unexpected end of file", 1, 4 },
        { " <?xml version='1.0'?><a/>", "invalid name for processing instruction", 1, 7 },
        { "<a><?XML x?></a>", "invalid name for processing instruction", 1, 9 },
        { "<?xml version='1.0' standalone='maybe'?><a/>", "wrong value for standalone declaration", 1, 39 },
        { "<?xml encoding='UTF-8' version='1.0'?><a/>", "version expected while reading the XML declaration", 1, 23 },
        { "<?xml version='1.0' foo='x'?><a/>", "encoding declaration or standalone declaration expected while reading the XML declaration", 1, 28 },
        { "<a>]]></a>", "error occurred while parsing content", 1, 6 },
        { "<a></b>", "tag mismatch", 1, 7 },
        { "<a>&#X41;</a>", "error occurred while parsing reference", 1, 6 },
        { "<a>&#x110000;</a>", "error occurred while parsing reference", 1, 13 },
        { "<a><!-- a -- b --></a>", "error occurred while parsing comment", 1, 13 },
        { "<a x='<'/>", "unexpected character", 1, 7 },
        { "<a/><b/>", "unexpected character", 1, 6 },
        { "<!DOCTYPE a><!DOCTYPE a><a/>", "more than one document type definition", 1, 15 },
        { "<a>\r\nx\ry\nz<</a>", "error occurred while parsing content", 4, 3 },
    };
    for (const ErrorCase &c : cases) {
        const ParseResult r = parseText(zs(c.doc));
        EXPECT_FALSE(r.ok) << c.doc;
        EXPECT_EQ(r.error, c.message) << c.doc;
        EXPECT_EQ(r.line, c.line) << c.doc;
        EXPECT_EQ(r.column, c.column) << c.doc;
    }
}

TEST(ZXmlSimpleReader, HandlerAnswerFalseStopsWithItsErrorString)
{
    ZXmlSimpleReader reader;
    Recorder rec;
    rec.attach(reader);
    rec.stopAt = "start {}b";
    ZXmlInputSource source;
    source.setData(zs("<a>\n  <b/><c/></a>"));
    EXPECT_FALSE(reader.parse(source));
    EXPECT_EQ(rec.error, "error triggered by consumer");
    EXPECT_EQ(rec.errorLine, 2);
    EXPECT_EQ(rec.events.back(), "start {}b b");
    // A new parse starts afresh with the same handlers.
    rec.stopAt.clear();
    rec.events.clear();
    source.setData(zs("<x/>"));
    EXPECT_TRUE(reader.parse(source));
    EXPECT_EQ(rec.events, Events({ "startDocument", "start {}x x", "end {}x x", "endDocument" }));
}

TEST(ZXmlSimpleReader, FeaturesAndProperties)
{
    ZXmlSimpleReader reader;
    bool ok = false;
    EXPECT_TRUE(reader.feature(zs("http://xml.org/sax/features/namespaces"), &ok));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(reader.feature(zs("http://xml.org/sax/features/namespace-prefixes"), &ok));
    // Both of the maker's domains name the same feature.
    reader.setFeature(zs("http://zo-project.org/xml/features/report-whitespace-only-CharData"), false);
    EXPECT_FALSE(reader.feature(zs(wsFeature)));
    EXPECT_TRUE(reader.hasFeature(zs(boundsFeature)));
    {
        ZoTest::WarningCapture capture;
        EXPECT_FALSE(reader.feature(zs("urn:nothing"), &ok));
        EXPECT_FALSE(ok);
        EXPECT_EQ(capture.last(), "Unknown feature urn:nothing");
    }
    EXPECT_FALSE(reader.hasFeature(zs("urn:nothing")));
    EXPECT_EQ(reader.property(zs("x"), &ok), nullptr);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(reader.hasProperty(zs("x")));
}

TEST(ZXmlSimpleReader, IncrementalParsingGivesTheSameEvents)
{
    const char *docs[] = {
        "<?xml version='1.0'?><!DOCTYPE d [<!ENTITY e 'v<i/>w'><!ATTLIST d a CDATA '&e2;'>]>"
        "<d a='x&lt;y'>t&e;u<![CDATA[c]]]]><!--k--><?p q?>&#x1F600;&unknown;</d><!--after-->",
        "<a xmlns:p='urn:p'>\r\n<p:b p:c='1'>text</p:b>\n</a>\n",
        "<a>]]]<b>x</b></a>",
    };
    for (const char *doc : docs) {
        const ParseResult whole = parseText(zs(doc));
        ASSERT_TRUE(whole.ok) << doc << ": " << whole.error;
        for (int piece : { 1, 2, 3, 7 }) {
            const ParseResult split = parseText(zs(doc), piece);
            EXPECT_TRUE(split.ok) << doc << " in pieces of " << piece << ": " << split.error;
            EXPECT_EQ(split.events, whole.events) << doc << " in pieces of " << piece;
        }
    }
}

TEST(ZXmlSimpleReader, IncrementalEndOfInput)
{
    ZXmlSimpleReader reader;
    Recorder rec;
    rec.attach(reader);
    ZXmlInputSource source;
    source.setData(zs("<a>x"));
    ASSERT_TRUE(reader.parse(&source, true));
    // A run of text ends at the next '<'.
    EXPECT_EQ(rec.events, Events({ "startDocument", "start {}a a" }));
    source.setData(zs("</a>"));
    ASSERT_TRUE(reader.parseContinue());
    EXPECT_EQ(rec.events, Events({ "startDocument", "start {}a a", "chars x", "end {}a a" }))
        << "the document ends only when no more input comes";
    ASSERT_TRUE(reader.parseContinue());
    EXPECT_EQ(rec.events.back(), "endDocument");
    EXPECT_FALSE(reader.parseContinue()) << "a finished parse does not continue";

    // Inside the document element, no more input is an unexpected end.
    source.setData(zs("<a><b>"));
    ASSERT_TRUE(reader.parse(&source, true));
    EXPECT_FALSE(reader.parseContinue());
    EXPECT_EQ(rec.error, "unexpected end of file");
}

TEST(ZXmlSimpleReader, CharacterReferencesBeyondTheBmpGiveSurrogatePairs)
{
    const ParseResult r = parseText(zs("<a>&#x1F600;&#128512;</a>"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.events[2], "chars \xf0\x9f\x98\x80\xf0\x9f\x98\x80");
}

TEST(ZXmlSimpleReader, ANewParseForgetsTheNamespacesOfAFailedOne)
{
    ZXmlSimpleReader reader;
    Recorder rec;
    rec.attach(reader);
    ZXmlInputSource source;
    source.setData(zs("<a xmlns:p='urn:p'><b>"));
    EXPECT_FALSE(reader.parse(source));
    rec.events.clear();
    source.setData(zs("<p:x/>"));
    ASSERT_TRUE(reader.parse(source));
    EXPECT_EQ(rec.events[1], "start {}x p:x");
}

TEST(ZXmlSimpleReader, LocatorFollowsTheReader)
{
    class Positions : public ZXmlDefaultHandler
    {
    public:
        ZXmlLocator *locator = nullptr;
        std::vector<std::pair<int, int>> seen;
        void setDocumentLocator(ZXmlLocator *l) override { locator = l; }
        bool startElement(const ZString &, const ZString &, const ZString &, const ZXmlAttributes &) override
        {
            seen.emplace_back(locator->lineNumber(), locator->columnNumber());
            return true;
        }
    } handler;
    ZXmlSimpleReader reader;
    reader.setContentHandler(&handler);
    ZXmlInputSource source;
    source.setData(zs("<a>\n  <b/></a>"));
    ASSERT_TRUE(reader.parse(source));
    ASSERT_NE(handler.locator, nullptr);
    // One-based, just after the start tag.
    EXPECT_EQ(handler.seen, (std::vector<std::pair<int, int>>{ { 1, 4 }, { 2, 7 } }));

    ZXmlSimpleReader fresh;
    Positions unused;
    fresh.setContentHandler(&unused);
    source.setData(zs("<a/>"));
    ASSERT_TRUE(fresh.parse(source));
    ASSERT_NE(unused.locator, nullptr);
    EXPECT_EQ(unused.locator->lineNumber(), 1);
}

TEST(ZXmlSimpleReader, LineEndsReachTheHandlersAsLineFeeds)
{
    struct Case {
        const char *doc;
        Events events;
    };
    const Case cases[] = {
        { "<a>x\r\ny\rz\n\r\r\nw\r</a>", { "startDocument", "start {}a a", "chars x\ny\nz\n\n\nw\n", "end {}a a", "endDocument" } },
        { "<a b='1\r\n2\r3'/>", { "startDocument", "start {}a a [b {}b=1\n2\n3]", "end {}a a", "endDocument" } },
        { "<a><![CDATA[\r\n]]><!--\r\r\n--><?p x\r\ny?></a>",
          { "startDocument", "start {}a a", "startCDATA", "chars \n", "endCDATA", "comment \n\n", "pi p x\ny", "end {}a a",
            "endDocument" } },
        // A reference stands for the character itself, which is kept.
        { "<a b='&#13;&#10;'>&#13;\r\n&#xD;</a>", { "startDocument", "start {}a a [b {}b=\r\n]", "chars \r\n\r", "end {}a a", "endDocument" } },
        { "<!DOCTYPE a [<!ENTITY e 'p\r\nq'>]><a>&e;</a>",
          { "startDocument", "startDTD a  ", "entity e=p\nq", "endDTD", "start {}a a", "chars p\nq", "end {}a a", "endDocument" } },
    };
    for (const Case &c : cases) {
        for (int piece : { 0, 1, 2, 5 }) {
            const ParseResult r = parseText(zs(c.doc), piece);
            EXPECT_TRUE(r.ok) << c.doc << " in pieces of " << piece << ": " << r.error;
            EXPECT_EQ(r.events, c.events) << c.doc << " in pieces of " << piece;
        }
    }
}

TEST(ZXmlSimpleReader, LineEndsOfBytesAndOfResolvedEntities)
{
    class Resolver : public Recorder
    {
    public:
        bool resolveEntity(const ZString &, const ZString &, ZXmlInputSource *&source) override
        {
            source = new ZXmlInputSource;
            source->setData(zs("<?xml encoding='UTF-8'?>u\r\nv\rw"));
            return true;
        }
    } rec;
    ZXmlSimpleReader reader;
    rec.attach(reader);
    reader.setEntityResolver(&rec);
    // A carriage return at the end of one piece of bytes and its line feed at the start of the next.
    ZXmlInputSource source;
    source.setData(ZByteArray("<!DOCTYPE a [<!ENTITY x SYSTEM 'x.ent'>]><a>1\r"));
    ASSERT_TRUE(reader.parse(&source, true)) << rec.error;
    source.setData(ZByteArray("\n2&x;</a>"));
    ASSERT_TRUE(reader.parseContinue()) << rec.error;
    ASSERT_TRUE(reader.parseContinue()) << rec.error;
    EXPECT_EQ(rec.events, Events({ "startDocument", "startDTD a  ", "extentity x  x.ent", "endDTD", "start {}a a",
                                   "chars 1\n2u\nv\nw", "end {}a a", "endDocument" }));
}
