// XML stream reader: document type declarations, entities, attribute defaults and
// normalisation, the entity resolver, expansion limits and the reset of DTD state.

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/xml/zxmlstream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string str(const ZString &s)
{
    const ZByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

std::string str(const ZStringRef &s) { return str(s.toString()); }

// One line per token: "SE name [attr=value ...]", "EE name", "CH text", "ER name",
// "DTD", "CO text", "PI target"; the error message ends the list.
std::string describe(ZXmlStreamReader &r)
{
    std::string out;
    for (int guard = 0; guard < 10000; ++guard) {
        const ZXmlStreamReader::TokenType t = r.readNext();
        std::string line;
        switch (t) {
        case ZXmlStreamReader::StartDocument:
            continue;
        case ZXmlStreamReader::EndDocument:
            return out;
        case ZXmlStreamReader::StartElement: {
            line = "SE " + str(r.qualifiedName());
            for (const ZXmlStreamAttribute &a : r.attributes()) {
                line += " " + str(a.qualifiedName()) + "=" + str(a.value());
                if (a.isDefault())
                    line += "(d)";
            }
            break;
        }
        case ZXmlStreamReader::EndElement: line = "EE " + str(r.qualifiedName()); break;
        case ZXmlStreamReader::Characters: line = "CH " + str(r.text()); break;
        case ZXmlStreamReader::EntityReference: line = "ER " + str(r.name()); break;
        case ZXmlStreamReader::DTD: line = "DTD"; break;
        case ZXmlStreamReader::Comment: line = "CO " + str(r.text()); break;
        case ZXmlStreamReader::ProcessingInstruction: line = "PI " + str(r.processingInstructionTarget()); break;
        default: break;
        }
        if (t == ZXmlStreamReader::Invalid) {
            out += out.empty() ? "" : " | ";
            out += (r.error() == ZXmlStreamReader::PrematureEnd ? "premature: " : "error: ")
                + str(r.errorString());
            return out;
        }
        if (!out.empty())
            out += " | ";
        out += line;
    }
    return out;
}

std::string describe(const char *xml, bool namespaces = true)
{
    ZXmlStreamReader r{ZByteArray(xml)};
    r.setNamespaceProcessing(namespaces);
    return describe(r);
}

struct Case
{
    const char *what;
    const char *xml;
    const char *tokens;
};

void runCases(const std::vector<Case> &cases, bool namespaces = true)
{
    for (const Case &c : cases)
        EXPECT_EQ(describe(c.xml, namespaces), c.tokens) << c.what << "\n" << c.xml;
}

} // namespace

TEST(ZXmlStreamDtd, EntitiesInContent)
{
    runCases({
        {"predefined entities are text, never markup",
         "<d>a&lt;b&gt;&amp;&apos;&quot;</d>", "SE d | CH a<b>&'\" | EE d"},
        {"an internal entity with markup gives its elements",
         "<!DOCTYPE d [<!ENTITY e 'x<b>y</b>z'>]><d>&e;</d>",
         "DTD | SE d | CH x | SE b | CH y | EE b | CH z | EE d"},
        {"an entity refers to another, expanded where used",
         "<!DOCTYPE d [<!ENTITY a 'A&b;'><!ENTITY b 'B'>]><d>&a;&a;</d>", "DTD | SE d | CH ABAB | EE d"},
        {"a character reference in the value is markup once the entity is used",
         "<!DOCTYPE d [<!ENTITY e '&#60;b/>'>]><d>&e;</d>", "DTD | SE d | SE b | EE b | EE d"},
        {"a doubly escaped reference stays text",
         "<!DOCTYPE d [<!ENTITY e '&#38;#60;'>]><d>&e;</d>", "DTD | SE d | CH < | EE d"},
        {"the first declaration of a name counts",
         "<!DOCTYPE d [<!ENTITY e 'one'><!ENTITY e 'two'>]><d>&e;</d>", "DTD | SE d | CH one | EE d"},
        {"the predefined entities cannot be redeclared away",
         "<!DOCTYPE d [<!ENTITY lt '&#38;#60;'>]><d>&lt;</d>", "DTD | SE d | CH < | EE d"},
        {"an internal parameter entity declares a general one",
         "<!DOCTYPE d [<!ENTITY % p \"<!ENTITY e 'pe'>\"> %p;]><d>&e;</d>", "DTD | SE d | CH pe | EE d"},
        {"an empty entity",
         "<!DOCTYPE d [<!ENTITY e ''>]><d>a&e;b</d>", "DTD | SE d | CH ab | EE d"},
        {"a DOCTYPE inside an element is a DTD token",
         "<d><!DOCTYPE x [<!ENTITY e 'in'>]>&e;</d>", "SE d | DTD | CH in | EE d"},
    });
}

TEST(ZXmlStreamDtd, EntityErrors)
{
    runCases({
        {"unbalanced replacement text", "<!DOCTYPE d [<!ENTITY e '<b>'>]><d>&e;</d>",
         "DTD | SE d | error: Invalid entity value."},
        {"direct recursion", "<!DOCTYPE d [<!ENTITY e 'x&e;'>]><d>&e;</d>",
         "DTD | SE d | error: Recursive entity detected."},
        {"indirect recursion", "<!DOCTYPE d [<!ENTITY a '&b;'><!ENTITY b '&a;'>]><d>&a;</d>",
         "DTD | SE d | error: Recursive entity detected."},
        {"undeclared without a DTD", "<d>&x;</d>", "SE d | error: Entity 'x' not declared."},
        {"undeclared in a standalone document with an external subset",
         "<?xml version='1.0' standalone='yes'?><!DOCTYPE d SYSTEM 'd.dtd'><d>&x;</d>",
         "DTD | SE d | error: Entity 'x' not declared."},
        {"unparsed entity in content",
         "<!DOCTYPE d [<!NOTATION n SYSTEM 'n'><!ENTITY e SYSTEM 'e.bin' NDATA n>]><d>&e;</d>",
         "DTD | SE d | error: Reference to unparsed entity 'e'."},
        {"external entity in an attribute",
         "<!DOCTYPE d [<!ENTITY e SYSTEM 'e.xml'>]><d a='&e;'/>",
         "DTD | error: Reference to external entity 'e' in attribute value."},
        {"'<' reaches an attribute value through an entity",
         "<!DOCTYPE d [<!ENTITY e '&#60;'>]><d a='&e;'/>", "DTD | error: Invalid entity value."},
        {"undeclared in an attribute", "<d a='&x;'/>", "error: Entity 'x' not declared."},
        {"NDATA on a parameter entity", "<!DOCTYPE d [<!ENTITY % p SYSTEM 'p' NDATA n>]><d/>",
         "error: NDATA in parameter entity declaration."},
        {"undeclared parameter entity", "<!DOCTYPE d [%p;]><d/>", "error: Entity 'p' not declared."},
        // U+00D7 is no name character; the scanner takes every unit above 0x7F into a name.
        {"bad entity name in a declaration", "<!DOCTYPE d [<!ENTITY a\xc3\x97 'x'>]><d/>",
         "error: Invalid XML name."},
        {"bad parameter entity name", "<!DOCTYPE d [<!ENTITY % a\xc3\x97 'x'>]><d/>",
         "error: Invalid XML name."},
        {"bad entity name in a reference", "<d>&a\xc3\x97;</d>", "SE d | error: Invalid XML name."},
        {"bad entity name in an attribute", "<d a='&a\xc3\x97;'/>", "error: Invalid XML name."},
        {"bad DTD name", "<!DOCTYPE d\xc3\x97><d/>", "error: Invalid XML name."},
        {"bad attribute name", "<d a\xc3\x97='1'/>", "error: Invalid XML name."},
        {"bad attribute name in an ATTLIST", "<!DOCTYPE d [<!ATTLIST d a\xc3\x97 CDATA #IMPLIED>]><d/>",
         "error: Invalid XML name."},
        {"bad element name in an ATTLIST", "<!DOCTYPE d [<!ATTLIST d\xc3\x97 a CDATA #IMPLIED>]><d/>",
         "error: Invalid XML name."},
        {"bad notation name", "<!DOCTYPE d [<!NOTATION n\xc3\x97 SYSTEM 'n'>]><d/>", "error: Invalid XML name."},
        {"a colon ends an entity name", "<!DOCTYPE d [<!ENTITY a:b 'x'>]><d/>", "error: Expected ' ', but got ':'."},
    });
}

TEST(ZXmlStreamDtd, UnexpandedReferencesBecomeTokens)
{
    runCases({
        {"undeclared with an external subset: a token",
         "<!DOCTYPE d SYSTEM 'd.dtd'><d>a&x;b</d>", "DTD | SE d | CH a | ER x | CH b | EE d"},
        {"a declared external parsed entity is not fetched but reported",
         "<!DOCTYPE d [<!ENTITY e SYSTEM 'e.xml'>]><d>&e;</d>", "DTD | SE d | ER e | EE d"},
        {"after an external parameter entity, undeclared names are tokens",
         "<!DOCTYPE d [<!ENTITY % p SYSTEM 'p.dtd'>%p;]><d>&x;</d>", "DTD | SE d | ER x | EE d"},
        {"after an external parameter entity, later declarations are ignored",
         "<!DOCTYPE d [<!ENTITY % p SYSTEM 'p.dtd'>%p;<!ENTITY e 'late'><!ATTLIST d a CDATA 'x'>]>"
         "<d>&e;</d>",
         "DTD | SE d | ER e | EE d"},
        {"undeclared in an attribute with an external subset stays as written",
         "<!DOCTYPE d SYSTEM 'd.dtd'><d a='1&x;2'/>", "DTD | SE d a=1&x;2 | EE d"},
    });
}

TEST(ZXmlStreamDtd, EntitiesInAttributes)
{
    runCases({
        {"predefined", "<d a='&lt;&amp;&quot;'/>", "SE d a=<&\" | EE d"},
        {"internal: a line feed of the replacement text becomes a space",
         "<!DOCTYPE d [<!ENTITY e 'v&#10;w'>]><d a='x&e;y'/>", "DTD | SE d a=xv wy | EE d"},
        {"a character reference written in the value stays as it is",
         "<d a='x&#10;y'/>", "SE d a=x\ny | EE d"},
        {"nested", "<!DOCTYPE d [<!ENTITY a '[&b;]'><!ENTITY b 'B'>]><d a='&a;'/>",
         "DTD | SE d a=[B] | EE d"},
        {"recursion", "<!DOCTYPE d [<!ENTITY a '&a;'>]><d a='&a;'/>",
         "DTD | error: Recursive entity detected."},
    });
}

TEST(ZXmlStreamDtd, AttributeDefaultsAndNormalisation)
{
    runCases({
        {"a default appears when the attribute is not written",
         "<!DOCTYPE d [<!ATTLIST d a CDATA 'x' b CDATA #IMPLIED c CDATA #REQUIRED>]><d/>",
         "DTD | SE d a=x(d) | EE d"},
        {"a written attribute hides its default",
         "<!DOCTYPE d [<!ATTLIST d a CDATA 'x'>]><d a='y'/>", "DTD | SE d a=y | EE d"},
        {"an empty default is a default", "<!DOCTYPE d [<!ATTLIST d a CDATA ''>]><d/>",
         "DTD | SE d a=(d) | EE d"},
        {"#FIXED gives its value", "<!DOCTYPE d [<!ATTLIST d a CDATA #FIXED 'f'>]><d/>",
         "DTD | SE d a=f(d) | EE d"},
        {"defaults belong to their element only",
         "<!DOCTYPE d [<!ATTLIST e a CDATA 'x'>]><d><e/></d>", "DTD | SE d | SE e a=x(d) | EE e | EE d"},
        {"the first declaration of an attribute counts",
         "<!DOCTYPE d [<!ATTLIST d a CDATA 'one'><!ATTLIST d a CDATA 'two' b CDATA 'b'>]><d/>",
         "DTD | SE d a=one(d) b=b(d) | EE d"},
        {"a non-CDATA value is collapsed and trimmed",
         "<!DOCTYPE d [<!ATTLIST d a NMTOKENS #IMPLIED>]><d a='  x   y  '/>", "DTD | SE d a=x y | EE d"},
        {"a non-CDATA default is collapsed too",
         "<!DOCTYPE d [<!ATTLIST d a NMTOKENS '  x   y '>]><d/>", "DTD | SE d a=x y(d) | EE d"},
        {"a CDATA value keeps its spaces",
         "<!DOCTYPE d [<!ATTLIST d a CDATA #IMPLIED>]><d a='  x   y  '/>", "DTD | SE d a=  x   y   | EE d"},
        {"line breaks and tabs in values become spaces", "<d a='x\ty\nz'/>", "SE d a=x y z | EE d"},
        {"enumerated types and notations parse",
         "<!DOCTYPE d [<!NOTATION n SYSTEM 'n'><!ATTLIST d a (x|y) 'y' b NOTATION (n) #IMPLIED>]><d/>",
         "DTD | SE d a=y(d) | EE d"},
    });
}

TEST(ZXmlStreamDtd, DeclarationsAtTheDtdToken)
{
    ZXmlStreamReader r{ZByteArray("<!DOCTYPE doc PUBLIC '-//Zo//Doc' 'doc.dtd' [\n"
                                  "<!-- note -->\n"
                                  "<!NOTATION gif PUBLIC '-//Zo//GIF'>\n"
                                  "<!NOTATION png SYSTEM 'png.exe'>\n"
                                  "<!ENTITY logo SYSTEM 'logo.gif' NDATA gif>\n"
                                  "<!ENTITY greeting 'hello &amp; bye'>\n"
                                  "<!ENTITY ext PUBLIC '-//Zo//Ext' 'ext.xml'>\n"
                                  "]><doc/>")};
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::StartDocument);
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::Comment);
    EXPECT_EQ(str(r.text()), " note ");
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::DTD);
    EXPECT_EQ(str(r.dtdName()), "doc");
    EXPECT_EQ(str(r.dtdPublicId()), "-//Zo//Doc");
    EXPECT_EQ(str(r.dtdSystemId()), "doc.dtd");
    const std::string text = str(r.text());
    EXPECT_EQ(text.rfind("<!DOCTYPE doc", 0), 0u) << text;
    EXPECT_NE(text.find("<!-- note -->"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '>');

    const ZXmlStreamNotationDeclarations notations = r.notationDeclarations();
    ASSERT_EQ(notations.size(), 2);
    EXPECT_EQ(str(notations.at(0).name()), "gif");
    EXPECT_EQ(str(notations.at(0).publicId()), "-//Zo//GIF");
    EXPECT_TRUE(notations.at(0).systemId().isEmpty());
    EXPECT_EQ(str(notations.at(1).name()), "png");
    EXPECT_EQ(str(notations.at(1).systemId()), "png.exe");

    const ZXmlStreamEntityDeclarations entities = r.entityDeclarations();
    ASSERT_EQ(entities.size(), 3);
    EXPECT_EQ(str(entities.at(0).name()), "logo");
    EXPECT_EQ(str(entities.at(0).notationName()), "gif");
    EXPECT_EQ(str(entities.at(0).systemId()), "logo.gif");
    EXPECT_EQ(str(entities.at(1).name()), "greeting");
    EXPECT_EQ(str(entities.at(1).value()), "hello &amp; bye");   // references stay as written
    EXPECT_EQ(str(entities.at(2).publicId()), "-//Zo//Ext");
    EXPECT_EQ(str(entities.at(2).systemId()), "ext.xml");

    // The lists are copies: they outlive the token and the reader's buffers.
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::StartElement);
    EXPECT_TRUE(r.entityDeclarations().isEmpty());
    EXPECT_EQ(str(entities.at(1).value()), "hello &amp; bye");
    EXPECT_EQ(str(notations.at(1).systemId()), "png.exe");
}

TEST(ZXmlStreamDtd, DeclarationsNotAskedForAreKeptForTheNextCall)
{
    ZXmlStreamReader r{ZByteArray("<!DOCTYPE d [<!ENTITY e 'v'>]><d>text</d>")};
    while (r.readNext() != ZXmlStreamReader::DTD && !r.hasError()) {
    }
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::StartElement);
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::Characters);   // reuses the working text
    const ZXmlStreamEntityDeclarations entities = r.entityDeclarations();
    ASSERT_EQ(entities.size(), 1);
    EXPECT_EQ(str(entities.at(0).name()), "e");
    EXPECT_EQ(str(entities.at(0).value()), "v");
}

namespace {

class MapResolver : public ZXmlStreamEntityResolver
{
public:
    ZString resolveUndeclaredEntity(const ZString &name) override
    {
        ++calls;
        if (name == ZLatin1String("who"))
            return ZString::fromLatin1("<b>world</b>");
        if (name == ZLatin1String("loop"))
            return ZString::fromLatin1("again &loop;");
        return ZString();
    }
    int calls = 0;
};

} // namespace

TEST(ZXmlStreamDtd, Resolver)
{
    MapResolver resolver;
    {
        ZXmlStreamReader r{ZByteArray("<d>hello &who;, &who;!</d>")};
        r.setEntityResolver(&resolver);
        EXPECT_EQ(describe(r), "SE d | CH hello  | SE b | CH world | EE b | CH ,  | SE b | CH world | EE b | CH ! | EE d");
        EXPECT_EQ(resolver.calls, 2) << "the resolver is asked at each reference";
    }
    {
        ZXmlStreamReader r{ZByteArray("<d>&other;</d>")};
        r.setEntityResolver(&resolver);
        EXPECT_EQ(describe(r), "SE d | error: Entity 'other' not declared.");
    }
    {
        ZXmlStreamReader r{ZByteArray("<d>&loop;</d>")};
        r.setEntityResolver(&resolver);
        EXPECT_EQ(describe(r), "SE d | error: Recursive entity detected.");
    }
}

// The DTD token's text is the declaration as written (parameter entities expanded): character
// references stay references there, while the declared values have them replaced.
TEST(ZXmlStreamDtd, DtdTextKeepsCharacterReferences)
{
    struct { const char *dtd; const char *text; const char *content; } cases[] = {
        {"<!DOCTYPE d [<!ENTITY e \"<b>&#37;amp;</b>\">]>", nullptr, "SE b | CH %amp; | EE b"},
        {"<!DOCTYPE d [<!ENTITY e '&#x1F600;&#65;x'>]>", nullptr, "CH \xF0\x9F\x98\x80" "Ax"},
        {"<!DOCTYPE d [<!ENTITY e 'v'><!ATTLIST d a CDATA '&#65;&#x42;'>]>", nullptr, "CH v"},
        {"<!DOCTYPE d [<!ENTITY % p \"<!ENTITY e '&#38;#65;'>\">%p;]>",
         "<!DOCTYPE d [<!ENTITY % p \"<!ENTITY e '&#38;#65;'>\"><!ENTITY e '&#65;'>]>", "CH A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dtd);
        ZXmlStreamReader r{ZByteArray((std::string(c.dtd) + "<d>&e;</d>").c_str())};
        ASSERT_EQ(r.readNext(), ZXmlStreamReader::StartDocument);
        ASSERT_EQ(r.readNext(), ZXmlStreamReader::DTD) << str(r.errorString());
        EXPECT_EQ(str(r.text()), c.text ? c.text : c.dtd);
        ASSERT_EQ(r.readNext(), ZXmlStreamReader::StartElement);
        if (!r.attributes().isEmpty()) {
            EXPECT_EQ(str(r.attributes().value(ZLatin1String("a"))), "AB");
        }
        std::string content;
        while (r.readNext() != ZXmlStreamReader::EndElement || str(r.name()) != "d") {
            ASSERT_FALSE(r.hasError()) << str(r.errorString());
            if (!content.empty())
                content += " | ";
            if (r.isStartElement())
                content += "SE " + str(r.name());
            else if (r.isEndElement())
                content += "EE " + str(r.name());
            else
                content += "CH " + str(r.text());
        }
        EXPECT_EQ(content, c.content);
    }
}

TEST(ZXmlStreamDtd, EntityBombsFailFastAndSmall)
{
    std::string laughs = "<!DOCTYPE d [<!ENTITY l0 'lol'>";
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " '";
        for (int j = 0; j < 10; ++j)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "'>";
    }
    laughs += "]><d>&l9;</d>";

    // 10 000 units used 20 000 times: 200 M units if nothing stopped it
    std::string quadratic = "<!DOCTYPE d [<!ENTITY big '" + std::string(10000, 'x') + "'>]><d>";
    for (int i = 0; i < 20000; ++i)
        quadratic += "&big;";
    quadratic += "</d>";

    // A small limit trips early; what counts is that expansion stops at the limit, whatever it is.
    const zint64 limit = 256 * 1024;
    for (const std::string *doc : {&laughs, &quadratic}) {
        ZXmlStreamReader r{ZByteArray(doc->c_str())};
        r.setEntityExpansionLimit(limit);
        zint64 characters = 0;
        while (!r.atEnd() && r.readNext() != ZXmlStreamReader::Invalid)
            characters += r.text().size();
        EXPECT_EQ(r.error(), ZXmlStreamReader::NotWellFormed);
        EXPECT_EQ(str(r.errorString()), "Entity expansion limit exceeded.");
        EXPECT_LE(characters, limit);
    }
}

TEST(ZXmlStreamDtd, ExpansionLimitIsASetting)
{
    const ZByteArray doc("<!DOCTYPE d [<!ENTITY e '0123456789'>]><d>&e;&e;&e;</d>");
    EXPECT_EQ(ZXmlStreamReader().entityExpansionLimit(), zint64(8 * 1024 * 1024));
    struct { zint64 limit; const char *tokens; } cases[] = {
        {30, "DTD | SE d | CH 012345678901234567890123456789 | EE d"},
        {29, "DTD | SE d | error: Entity expansion limit exceeded."},
        {0, "DTD | SE d | error: Entity expansion limit exceeded."},
        {-1, "DTD | SE d | CH 012345678901234567890123456789 | EE d"},
    };
    for (const auto &c : cases) {
        ZXmlStreamReader r{doc};
        r.setEntityExpansionLimit(c.limit);
        EXPECT_EQ(r.entityExpansionLimit(), c.limit);
        EXPECT_EQ(describe(r), c.tokens) << c.limit;
        // The count starts again with each document; the limit stays.
        r.clear();
        r.addData(doc);
        EXPECT_EQ(r.entityExpansionLimit(), c.limit);
        EXPECT_EQ(describe(r), c.tokens) << c.limit << " after clear()";
    }
}

TEST(ZXmlStreamDtd, ResetForgetsTheDocumentsDeclarations)
{
    ZXmlStreamReader r{ZByteArray("<!DOCTYPE d [<!ENTITY e 'x'><!ATTLIST d a CDATA 'v'>]><d>&e;</d>")};
    EXPECT_EQ(describe(r), "DTD | SE d a=v(d) | CH x | EE d");
    r.clear();
    r.addData(ZByteArray("<d>&e;</d>"));
    EXPECT_EQ(describe(r), "SE d | error: Entity 'e' not declared.");

    // An entity being read when the document stopped is not "being read" in the next one.
    r.clear();
    r.addData(ZByteArray("<!DOCTYPE d [<!ENTITY e '<b>x</b>'>]><d>&e;"));
    for (int i = 0; i < 4; ++i)
        r.readNext();
    r.clear();
    r.addData(ZByteArray("<!DOCTYPE d [<!ENTITY e '<b>y</b>'>]><d>&e;</d>"));
    EXPECT_EQ(describe(r), "DTD | SE d | SE b | CH y | EE b | EE d");

    // Extra bindings leave with the document; "xml" stays.
    r.clear();
    r.addExtraNamespaceDeclaration(ZXmlStreamNamespaceDeclaration(ZString::fromLatin1("p"), ZString::fromLatin1("urn:p")));
    r.addData(ZByteArray("<p:d/>"));
    EXPECT_EQ(describe(r), "SE p:d | EE p:d");
    r.clear();
    r.addData(ZByteArray("<p:d xml:lang='en'/>"));
    EXPECT_EQ(describe(r), "error: Namespace prefix 'p' not declared");
    r.clear();
    r.addData(ZByteArray("<d xml:lang='en'/>"));
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::StartDocument);
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::StartElement);
    EXPECT_EQ(str(r.attributes().value(ZLatin1String("http://www.w3.org/XML/1998/namespace"), ZLatin1String("lang"))), "en");
}

TEST(ZXmlStreamDtd, EntityTextIsReadInPieces)
{
    const char *doc = "<!DOCTYPE d [<!ENTITY e 'x<b a=\"1\">y</b>z'><!ATTLIST b c CDATA 'dv'>]><d>&e;&e;</d>";
    const std::string whole = describe(doc);
    ZXmlStreamReader r;
    std::string pieces;
    for (const char *p = doc; *p; ++p) {
        r.addData(ZByteArray(p, 1));
        for (;;) {
            const ZXmlStreamReader::TokenType t = r.readNext();
            if (t == ZXmlStreamReader::Invalid)
                break;
            if (t == ZXmlStreamReader::StartElement)
                pieces += "SE " + str(r.qualifiedName()) + " ";
            else if (t == ZXmlStreamReader::Characters)
                pieces += "CH " + str(r.text()) + " ";
            else if (t == ZXmlStreamReader::EndElement)
                pieces += "EE ";
        }
        ASSERT_EQ(r.error(), ZXmlStreamReader::PrematureEnd) << str(r.errorString());
    }
    EXPECT_EQ(pieces, "SE d CH x SE b CH y EE CH zx SE b CH y EE CH z EE ");
    EXPECT_EQ(whole, "DTD | SE d | CH x | SE b a=1 c=dv(d) | CH y | EE b | CH zx | SE b a=1 c=dv(d) | CH y | EE b | CH z | EE d");
}
