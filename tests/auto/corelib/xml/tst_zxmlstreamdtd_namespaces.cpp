// XML stream reader: namespace resolution, namespace declarations and their errors,
// duplicate attributes, namespace attributes defaulted in the DTD, and large tags.

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/xml/zxmlstream.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace {

// Every attribute, duplicate and prefix check of the reader compares string refs with
// the library's operator==. This program's definition below takes its place (the
// library calls it through its symbol table), counts the call and forwards it, so the
// test can tell linear from quadratic work by counting rather than timing.
thread_local long long refComparisons = 0;

std::string str(const ZString &s)
{
    const ZByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

std::string str(const ZStringRef &s) { return str(s.toString()); }

} // namespace

bool operator==(const ZStringRef &s1, const ZStringRef &s2) noexcept
{
    using Equal = bool (*)(const ZStringRef &, const ZStringRef &) noexcept;
    static const Equal library = [] {
        Equal f = reinterpret_cast<Equal>(dlsym(RTLD_NEXT, "_ZeqRK10ZStringRefS1_"));
        if (!f)
            std::abort();
        return f;
    }();
    ++refComparisons;
    return library(s1, s2);
}

namespace {

// "{uri}local" for each element and attribute, "error: ..." at the end on failure.
std::string resolved(const char *xml, bool namespaces = true)
{
    ZXmlStreamReader r{ZByteArray(xml)};
    r.setNamespaceProcessing(namespaces);
    std::string out;
    for (;;) {
        const ZXmlStreamReader::TokenType t = r.readNext();
        if (t == ZXmlStreamReader::Invalid)
            return out + "error: " + str(r.errorString());
        if (t == ZXmlStreamReader::EndDocument)
            return out;
        if (t != ZXmlStreamReader::StartElement)
            continue;
        out += "{" + str(r.namespaceUri()) + "}" + str(r.name());
        if (!r.prefix().isEmpty())
            out += "[" + str(r.prefix()) + "]";
        for (const ZXmlStreamAttribute &a : r.attributes())
            out += " {" + str(a.namespaceUri()) + "}" + str(a.name()) + "=" + str(a.value());
        out += "; ";
    }
}

struct Case
{
    const char *what;
    const char *xml;
    const char *expected;
};

} // namespace

TEST(ZXmlStreamDtdNamespaces, Resolution)
{
    const Case cases[] = {
        {"default namespace and its scope", "<a xmlns='urn:d'><b/></a><!---->",
         "{urn:d}a; {urn:d}b; "},
        {"prefixed element and attribute; unprefixed attributes have no namespace",
         "<p:a xmlns:p='urn:p' p:x='1' y='2'/>", "{urn:p}a[p] {urn:p}x=1 {}y=2; "},
        {"an inner declaration hides an outer one and leaves with its element",
         "<p:a xmlns:p='urn:1'><p:b xmlns:p='urn:2'/><p:c/></p:a>",
         "{urn:1}a[p]; {urn:2}b[p]; {urn:1}c[p]; "},
        {"xmlns='' undeclares the default namespace", "<a xmlns='urn:d'><b xmlns=''/></a>",
         "{urn:d}a; {}b; "},
        {"the xml prefix is always bound", "<a xml:lang='en'/>",
         "{}a {http://www.w3.org/XML/1998/namespace}lang=en; "},
        {"the xml prefix may be declared with its own name",
         "<a xmlns:xml='http://www.w3.org/XML/1998/namespace'/>", "{}a; "},
        {"declarations come after their use on the same tag", "<p:a p:x='1' xmlns:p='urn:p'/>",
         "{urn:p}a[p] {urn:p}x=1; "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolved(c.xml), c.expected) << c.what << "\n" << c.xml;
}

TEST(ZXmlStreamDtdNamespaces, Errors)
{
    const Case cases[] = {
        {"empty URI for a prefix", "<a xmlns:p=''/>", "error: Illegal namespace declaration."},
        {"xml bound elsewhere", "<a xmlns:xml='urn:x'/>", "error: Illegal namespace declaration."},
        {"another prefix for the xml name", "<a xmlns:q='http://www.w3.org/XML/1998/namespace'/>",
         "error: Illegal namespace declaration."},
        {"declaring xmlns", "<a xmlns:xmlns='urn:x'/>", "error: Illegal namespace declaration."},
        {"a prefix for the xmlns name", "<a xmlns:q='http://www.w3.org/2000/xmlns/'/>",
         "error: Illegal namespace declaration."},
        {"default namespace to the xmlns name", "<a xmlns='http://www.w3.org/2000/xmlns/'/>",
         "error: Illegal namespace declaration."},
        {"default namespace to the xml name", "<a xmlns='http://www.w3.org/XML/1998/namespace'/>",
         "error: Illegal namespace declaration."},
        {"unbound element prefix", "<p:a/>", "error: Namespace prefix 'p' not declared"},
        {"unbound attribute prefix", "<a q:x='1'/>", "error: Namespace prefix 'q' not declared"},
        {"a binding does not outlive its element", "<r><a xmlns:p='urn:p'/><p:b/></r>",
         "{}r; {}a; error: Namespace prefix 'p' not declared"},
        {"the same attribute twice", "<a x='1' x='2'/>", "error: Attribute redefined."},
        {"two prefixes bound to one URI", "<a xmlns:p='urn:u' xmlns:q='urn:u' p:x='1' q:x='2'/>",
         "error: Attribute redefined."},
        {"a duplicate after many attributes",
         "<a a1='' a2='' a3='' a4='' a5='' a6='' a7='' a8='' a9='' a10='' a3=''/>",
         "error: Attribute redefined."},
        {"two prefixes for one URI after many attributes",
         "<a xmlns:p='urn:u' xmlns:q='urn:u' a1='' a2='' a3='' a4='' a5='' a6='' a7='' a8='' a9='' p:x='' q:x=''/>",
         "error: Attribute redefined."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolved(c.xml), c.expected) << c.what << "\n" << c.xml;
}

TEST(ZXmlStreamDtdNamespaces, ProcessingOff)
{
    const Case cases[] = {
        {"unbound prefixes are accepted and reported as written", "<p:a q:x='1'/>", "{}a[p] {}x=1; "},
        {"declarations are plain attributes", "<a xmlns='urn:d' xmlns:p='urn:p'/>",
         "{}a {}xmlns=urn:d {}p=urn:p; "},
        {"different prefixes, same local name: not a duplicate", "<a p:x='1' q:x='2'/>", "{}a {}x=1 {}x=2; "},
        {"the same qualified name: a duplicate", "<a p:x='1' p:x='2'/>", "error: Attribute redefined."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolved(c.xml, false), c.expected) << c.what << "\n" << c.xml;
}

TEST(ZXmlStreamDtdNamespaces, DeclarationsOfTheCurrentTag)
{
    ZXmlStreamReader r{ZByteArray("<a xmlns:p='urn:p' xmlns='urn:d'><b xmlns:q='urn:q'/>text</a>")};
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::StartDocument);
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::StartElement);
    ZXmlStreamNamespaceDeclarations decls = r.namespaceDeclarations();
    ASSERT_EQ(decls.size(), 2);
    EXPECT_EQ(str(decls.at(0).prefix()), "p");
    EXPECT_EQ(str(decls.at(0).namespaceUri()), "urn:p");
    EXPECT_TRUE(decls.at(1).prefix().isEmpty());
    EXPECT_EQ(str(decls.at(1).namespaceUri()), "urn:d");
    EXPECT_TRUE(r.attributes().isEmpty()) << "declarations are not attributes";
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::StartElement);
    decls = r.namespaceDeclarations();
    ASSERT_EQ(decls.size(), 1);
    EXPECT_EQ(str(decls.at(0).prefix()), "q");
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::EndElement);
    EXPECT_TRUE(r.namespaceDeclarations().isEmpty());
    ASSERT_EQ(r.readNext(), ZXmlStreamReader::Characters);
    EXPECT_TRUE(r.namespaceDeclarations().isEmpty());
}

TEST(ZXmlStreamDtdNamespaces, DefaultsFromTheDtd)
{
    const Case cases[] = {
        {"a defaulted default namespace applies",
         "<!DOCTYPE a [<!ATTLIST a xmlns CDATA 'urn:dtd'>]><a><b/></a>", "{urn:dtd}a; {urn:dtd}b; "},
        {"a defaulted prefix binding applies",
         "<!DOCTYPE p:a [<!ATTLIST p:a xmlns:p CDATA 'urn:dtd'>]><p:a/>", "{urn:dtd}a[p]; "},
        {"the declaration written on the tag wins over the default",
         "<!DOCTYPE a [<!ATTLIST a xmlns CDATA 'urn:dtd' xmlns:p CDATA 'urn:dtd'>]>"
         "<a xmlns='urn:tag' xmlns:p='urn:tag'><p:b/></a>",
         "{urn:tag}a; {urn:tag}b[p]; "},
        {"the same on a tag with many declarations",
         "<!DOCTYPE a [<!ATTLIST a xmlns:p CDATA 'urn:dtd' xmlns:z CDATA 'urn:z'>]>"
         "<a xmlns:q1='u' xmlns:q2='u' xmlns:q3='u' xmlns:q4='u' xmlns:q5='u' xmlns:q6='u' xmlns:q7='u'"
         " xmlns:q8='u' xmlns:q9='u' xmlns:p='urn:tag' p:x='1' z:y='2'/>",
         "{}a {urn:tag}x=1 {urn:z}y=2; "},
        {"a defaulted illegal declaration is an error",
         "<!DOCTYPE a [<!ATTLIST a xmlns:p CDATA ''>]><a/>", "error: Illegal namespace declaration."},
        {"a defaulted attribute gets the namespace of its prefix",
         "<!DOCTYPE a [<!ATTLIST a p:x CDATA 'v'>]><a xmlns:p='urn:p'/>", "{}a {urn:p}x=v; "},
        {"a defaulted attribute with an unbound prefix",
         "<!DOCTYPE a [<!ATTLIST a p:x CDATA 'v'>]><a/>", "error: Namespace prefix 'p' not declared"},
        {"entity text with a prefix is resolved where it is used",
         "<!DOCTYPE r [<!ENTITY e '<p:b/>'>]><r xmlns:p='urn:p'>&e;</r>", "{}r; {urn:p}b[p]; "},
        {"entity text with an unbound prefix fails where it is used",
         "<!DOCTYPE r [<!ENTITY e '<p:b/>'>]><r>&e;</r>", "{}r; error: Namespace prefix 'p' not declared"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolved(c.xml), c.expected) << c.what << "\n" << c.xml;

    // The declarations supplied by the DTD follow those written on the tag.
    ZXmlStreamReader r{ZByteArray("<!DOCTYPE a [<!ATTLIST a xmlns:d CDATA 'urn:d'>]><a xmlns:w='urn:w'/>")};
    while (r.readNext() != ZXmlStreamReader::StartElement && !r.hasError()) {
    }
    const ZXmlStreamNamespaceDeclarations decls = r.namespaceDeclarations();
    ASSERT_EQ(decls.size(), 2);
    EXPECT_EQ(str(decls.at(0).prefix()), "w");
    EXPECT_EQ(str(decls.at(1).prefix()), "d");
}

TEST(ZXmlStreamDtdNamespaces, LargeTagsStayLinear)
{
    struct Shape { const char *what; bool duplicateAtEnd; bool prefixed; };
    const Shape shapes[] = {
        {"distinct attributes", false, false},
        {"a duplicate at the end", true, false},
        {"one prefix bound per attribute", false, true},
    };
    // The counting stand-in must see the reader's comparisons, or the bound below proves nothing.
    {
        ZXmlStreamReader r{ZByteArray("<a b='1' c='2' b='3'/>")};
        const long long before = refComparisons;
        while (!r.atEnd())
            r.readNext();
        EXPECT_EQ(str(r.errorString()), "Attribute redefined.");
        ASSERT_GT(refComparisons - before, 0);
    }
    // A few comparisons per attribute at every size: pairwise checks would make n / 2 per
    // attribute, 5000 at the smallest size.
    for (const Shape &shape : shapes) {
        for (const int n : {10000, 20000, 40000}) {
            SCOPED_TRACE(std::string(shape.what) + ", " + std::to_string(n) + " attributes");
            std::string doc = "<a";
            for (int i = 0; i < n; ++i) {
                const std::string k = std::to_string(i);
                if (shape.prefixed)
                    doc += " xmlns:p" + k + "='urn:" + k + "' p" + k + ":x='" + k + "'";
                else
                    doc += " a" + k + "='" + k + "'";
            }
            if (shape.duplicateAtEnd)
                doc += " a0='again'";
            doc += "/>";

            ZXmlStreamReader r{ZByteArray(doc.c_str())};
            ASSERT_EQ(r.readNext(), ZXmlStreamReader::StartDocument);
            const long long before = refComparisons;
            const ZXmlStreamReader::TokenType t = r.readNext();
            EXPECT_LE(refComparisons - before, 4LL * n);
            if (shape.duplicateAtEnd) {
                EXPECT_EQ(t, ZXmlStreamReader::Invalid);
                EXPECT_EQ(str(r.errorString()), "Attribute redefined.");
            } else {
                ASSERT_EQ(t, ZXmlStreamReader::StartElement) << str(r.errorString());
                const ZXmlStreamAttributes attributes = r.attributes();
                ASSERT_EQ(attributes.size(), n);
                EXPECT_EQ(str(attributes.last().value()), std::to_string(n - 1));
                if (shape.prefixed) {
                    EXPECT_EQ(str(attributes.last().namespaceUri()), "urn:" + std::to_string(n - 1));
                }
            }
        }
    }
}
