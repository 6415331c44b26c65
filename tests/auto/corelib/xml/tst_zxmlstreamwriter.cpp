// XML stream writer: exact output of call sequences (escaping, namespaces, indentation),
// codecs, refused characters, failing devices, and libxml2 reading what it writes.

#include "corelib/codecs/ztextcodec.h"
#include "corelib/io/zbuffer.h"
#include "corelib/io/ziodevice.h"
#include "corelib/xml/zxmlstream.h"
#include "corelib/xml/zxmlstreamwriter.h"

#include "../../../shared/messagecapture.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Script = std::function<void(ZXmlStreamWriter &)>;

ZString u8(const char *s)
{
    return ZString::fromUtf8(s);
}

std::string str(const ZByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

std::string writeToString(const Script &script)
{
    ZString out;
    ZXmlStreamWriter w(&out);
    script(w);
    EXPECT_FALSE(w.hasError());
    return out.toStdString();
}

std::string writeToBytes(const Script &script, const char *codec = nullptr, bool *hasError = nullptr)
{
    ZByteArray out;
    {
        ZXmlStreamWriter w(&out);
        if (codec)
            w.setCodec(codec);
        script(w);
        if (hasError)
            *hasError = w.hasError();
        else
            EXPECT_FALSE(w.hasError());
    }
    return str(out);
}

// A device that takes at most `limit` bytes per write (all of them when negative) and
// records what it took.
class ShortDevice : public ZIODevice
{
public:
    explicit ShortDevice(zint64 limit) : limit(limit) { open(WriteOnly); }
    zint64 readData(char *, zint64) override { return -1; }
    zint64 writeData(const char *data, zint64 len) override
    {
        ++writes;
        const zint64 n = limit < 0 ? len : std::min(len, limit);
        taken.append(data, int(n));
        return n;
    }
    zint64 limit;
    int writes = 0;
    ZByteArray taken;
};

struct Case
{
    const char *name;
    Script script;
    const char *expected;   // on a string target
};

const char *const U = "urn:u";

std::vector<Case> plainCases()
{
    const ZString u = u8(U);
    return {
        {"start and end give an empty-element tag", [](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("a"));
             w.writeEndElement();
         }, "<a/>"},
        {"text element with empty text keeps both tags", [](ZXmlStreamWriter &w) {
             w.writeTextElement(u8("a"), u8(""));
         }, "<a></a>"},
        {"attribute values escape markup and whitespace", [](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("e"));
             w.writeAttribute(u8("a"), u8("<\"\n\t&'\r> \xc2\x85\xc2\xa0"));
             w.writeEndElement();
         }, "<e a=\"&lt;&quot;&#10;&#9;&amp;'&#13;&gt; \xc2\x85\xc2\xa0\"/>"},
        {"text escapes markup and CR only", [](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("e"));
             w.writeCharacters(u8("<\"\n\t&>'\r\n"));
             w.writeEndElement();
         }, "<e>&lt;&quot;\n\t&amp;&gt;'&#13;\n</e>"},
        {"CDATA splits the end marker", [](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("e"));
             w.writeCDATA(u8("x]]>y]]>"));
             w.writeEndElement();
         }, "<e><![CDATA[x]]]]><![CDATA[>y]]]]><![CDATA[>]]></e>"},
        {"generated prefixes are reused inside and renumbered after", [u](ZXmlStreamWriter &w) {
             w.writeStartElement(u, u8("a"));
             w.writeStartElement(u, u8("b"));
             w.writeEndElement();
             w.writeEndElement();
             w.writeStartElement(u, u8("c"));
             w.writeEndElement();
         }, "<n1:a xmlns:n1=\"urn:u\"><n1:b/></n1:a><n2:c xmlns:n2=\"urn:u\"/>"},
        {"a generated prefix skips one the caller bound", [u](ZXmlStreamWriter &w) {
             w.writeStartElement(u, u8("a"));
             w.writeNamespace(u8("urn:v"), u8("n2"));
             w.writeStartElement(u8("urn:w"), u8("b"));
             w.writeEndElement();
             w.writeEndElement();
         }, "<n1:a xmlns:n1=\"urn:u\" xmlns:n2=\"urn:v\"><n3:b xmlns:n3=\"urn:w\"/></n1:a>"},
        {"a declaration no tag carried leaves scope unwritten", [u](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("a"));
             w.writeCharacters(u8("t"));
             w.writeNamespace(u, u8("p"));
             w.writeEndElement();
             w.writeStartElement(u, u8("c"));
             w.writeEndElement();
         }, "<a>t</a><n1:c xmlns:n1=\"urn:u\"/>"},
        {"a pending declaration goes out with the next start tag", [](ZXmlStreamWriter &w) {
             w.writeNamespace(u8("urn:v"), u8("p"));
             w.writeNamespace(u8("urn:w"));
             w.writeStartElement(u8("urn:v"), u8("a"));
             w.writeAttribute(u8("urn:w"), u8("k"), u8("1"));
             w.writeEndElement();
         }, "<p:a xmlns:p=\"urn:v\" xmlns:n1=\"urn:w\" n1:k=\"1\"/>"},
        {"a prefix rebound further in is not used for its old URI", [](ZXmlStreamWriter &w) {
             w.writeNamespace(u8("urn:1"), u8("p"));
             w.writeStartElement(u8("urn:1"), u8("a"));
             w.writeCharacters(u8("t"));
             w.writeNamespace(u8("urn:2"), u8("p"));
             w.writeStartElement(u8("urn:1"), u8("b"));
             w.writeAttribute(u8("urn:1"), u8("k"), u8("v"));
             w.writeEndElement();
             w.writeEmptyElement(u8("urn:1"), u8("c"));
             w.writeEndElement();
         }, "<p:a xmlns:p=\"urn:1\">t<n1:b xmlns:p=\"urn:2\" xmlns:n1=\"urn:1\" n1:k=\"v\"/><p:c/></p:a>"},
        {"a default namespace replaced further in is not used", [](ZXmlStreamWriter &w) {
             w.writeDefaultNamespace(u8("urn:1"));
             w.writeStartElement(u8("urn:1"), u8("a"));
             w.writeCharacters(u8("t"));
             w.writeDefaultNamespace(u8("urn:2"));
             w.writeStartElement(u8("urn:1"), u8("b"));
             w.writeEndElement();
             w.writeEndElement();
         }, "<a xmlns=\"urn:1\">t<n1:b xmlns=\"urn:2\" xmlns:n1=\"urn:1\"/></a>"},
        {"attributes in the xml namespace need no declaration", [](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("e"));
             w.writeAttribute(u8("http://www.w3.org/XML/1998/namespace"), u8("lang"), u8("en"));
             w.writeEndElement();
         }, "<e xml:lang=\"en\"/>"},
        {"a default namespace after the start tag keeps the prefix", [u](ZXmlStreamWriter &w) {
             w.writeStartElement(u, u8("a"));
             w.writeDefaultNamespace(u);
             w.writeEndElement();
         }, "<n1:a xmlns:n1=\"urn:u\" xmlns=\"urn:u\"/>"},
        {"a default namespace before the start tag is used", [u](ZXmlStreamWriter &w) {
             w.writeDefaultNamespace(u);
             w.writeStartElement(u, u8("a"));
             w.writeEndElement();
         }, "<a xmlns=\"urn:u\"/>"},
        {"an attribute never takes the default namespace", [u](ZXmlStreamWriter &w) {
             w.writeDefaultNamespace(u);
             w.writeStartElement(u, u8("a"));
             w.writeAttribute(u, u8("k"), u8("v"));
             w.writeEndElement();
         }, "<a xmlns=\"urn:u\" xmlns:n1=\"urn:u\" n1:k=\"v\"/>"},
        {"writeNamespace without prefix adds nothing for a URI in scope", [u](ZXmlStreamWriter &w) {
             w.writeStartElement(u, u8("a"));
             w.writeNamespace(u);
             w.writeEndElement();
         }, "<n1:a xmlns:n1=\"urn:u\"/>"},
        {"namespace URIs are escaped in declarations", [](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("urn:a?x=1&y=\"2\""), u8("e"));
             w.writeEndElement();
         }, "<n1:e xmlns:n1=\"urn:a?x=1&amp;y=&quot;2&quot;\"/>"},
        {"an empty element closes before text", [](ZXmlStreamWriter &w) {
             w.writeEmptyElement(u8("x"));
             w.writeAttribute(u8("k"), u8("v"));
             w.writeCharacters(u8("t"));
         }, "<x k=\"v\"/>t"},
        {"an end tag after an empty element also ends its parent", [](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("a"));
             w.writeStartElement(u8("b"));
             w.writeEmptyElement(u8("c"));
             w.writeEndElement();
             w.writeCharacters(u8("t"));
         }, "<a><b><c/></b>t"},
        {"end document closes every element and ends the line", [u](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("a"));
             w.writeStartElement(u, u8("b"));
             w.writeEmptyElement(u8("c"));
             w.writeEndDocument();
         }, "<a><n1:b xmlns:n1=\"urn:u\"><c/></n1:b></a>\n"},
        {"processing instructions: null, empty and given data", [](ZXmlStreamWriter &w) {
             w.writeProcessingInstruction(u8("t"));
             w.writeProcessingInstruction(u8("t"), u8(""));
             w.writeProcessingInstruction(u8("t"), u8("d <raw>"));
         }, "<?t?><?t ?><?t d <raw>?>"},
        {"comments, entity references and DTD text are raw", [](ZXmlStreamWriter &w) {
             w.writeDTD(u8("<!DOCTYPE a [<!ENTITY e \"x\">]>"));
             w.writeStartElement(u8("a"));
             w.writeComment(u8(" <c> & "));
             w.writeEntityReference(u8("e"));
             w.writeEndElement();
         }, "<!DOCTYPE a [<!ENTITY e \"x\">]><a><!-- <c> & -->&e;</a>"},
        {"qualified names are written as given", [](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("p:a"));
             w.writeAttribute(u8("p:k"), u8("v"));
             w.writeEndElement();
         }, "<p:a p:k=\"v\"/>"},
        {"declaration with standalone", [](ZXmlStreamWriter &w) {
             w.writeStartDocument(u8("1.0"), true);
             w.writeStartDocument(u8("1.1"), false);
             w.writeStartDocument();
         }, "<?xml version=\"1.0\" standalone=\"yes\"?><?xml version=\"1.1\" standalone=\"no\"?>"
            "<?xml version=\"1.0\"?>"},
        {"non-ASCII names and text pass unchanged", [](ZXmlStreamWriter &w) {
             w.writeTextElement(u8("\xc3\xa9l\xc3\xa9ment"), u8("\xe2\x82\xac \xf0\x9f\x98\x80"));
         }, "<\xc3\xa9l\xc3\xa9ment>\xe2\x82\xac \xf0\x9f\x98\x80</\xc3\xa9l\xc3\xa9ment>"},
    };
}

// The device form writes the codec's name into the declaration; otherwise the same text.
std::string withEncoding(std::string s, const char *name)
{
    size_t pos = 0;
    while ((pos = s.find("<?xml version=\"", pos)) != std::string::npos) {
        pos = s.find('"', pos + 15) + 1;
        const std::string enc = std::string(" encoding=\"") + name + "\"";
        s.insert(pos, enc);
        pos += enc.size();
    }
    return s;
}

TEST(ZXmlStreamWriter, CallSequencesGiveExactText)
{
    for (const Case &c : plainCases()) {
        SCOPED_TRACE(c.name);
        const std::string expected = c.expected;
        EXPECT_EQ(writeToString(c.script), expected);
        EXPECT_EQ(writeToBytes(c.script), withEncoding(expected, "UTF-8"));
    }
}

TEST(ZXmlStreamWriter, AutoFormattingIndents)
{
    struct Indented
    {
        const char *name;
        int indent;
        Script script;
        const char *expected;
    };
    const std::vector<Indented> cases = {
        {"nested elements", 4, [](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("a"));
             w.writeStartElement(u8("b"));
             w.writeEndElement();
             w.writeEndElement();
             w.writeEndDocument();
         }, "\n<a>\n    <b/>\n</a>\n"},
        {"no indent after text, one before the end tag", 4, [](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("a"));
             w.writeCharacters(u8("t"));
             w.writeEmptyElement(u8("b"));
             w.writeEndElement();
         }, "\n<a>t<b/>\n</a>"},
        {"a processing instruction keeps the end tag on its line", 4, [](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("a"));
             w.writeProcessingInstruction(u8("p"));
             w.writeEndElement();
         }, "\n<a>\n    <?p?></a>"},
        {"a comment puts the end tag on a new line", 4, [](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("a"));
             w.writeComment(u8("c"));
             w.writeEndElement();
         }, "\n<a>\n    <!--c-->\n</a>"},
        {"a pending empty element closes before the parent's end tag", 2, [](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("a"));
             w.writeStartElement(u8("b"));
             w.writeEmptyElement(u8("c"));
             w.writeEndElement();
             w.writeEndElement();
         }, "\n<a>\n  <b>\n    <c/>\n  </b>\n</a>"},
        {"indent 0 gives bare line feeds", 0, [](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("a"));
             w.writeEmptyElement(u8("b"));
             w.writeEndElement();
         }, "\n<a>\n<b/>\n</a>"},
        {"negative indents are tabs", -2, [](ZXmlStreamWriter &w) {
             w.writeStartElement(u8("a"));
             w.writeEmptyElement(u8("b"));
             w.writeEndElement();
         }, "\n<a>\n\t\t<b/>\n</a>"},
        {"the DTD brings its own line feeds", 4, [](ZXmlStreamWriter &w) {
             w.writeStartDocument();
             w.writeDTD(u8("<!DOCTYPE a>"));
             w.writeStartElement(u8("a"));
             w.writeEndDocument();
         }, "<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<a/>\n"},
    };
    for (const Indented &c : cases) {
        SCOPED_TRACE(c.name);
        const Script script = [&c](ZXmlStreamWriter &w) {
            w.setAutoFormatting(true);
            w.setAutoFormattingIndent(c.indent);
            EXPECT_EQ(w.autoFormattingIndent(), c.indent);
            c.script(w);
        };
        EXPECT_EQ(writeToString(script), c.expected);
        EXPECT_EQ(writeToBytes(script), withEncoding(c.expected, "UTF-8"));
    }
    ZXmlStreamWriter w;
    EXPECT_FALSE(w.autoFormatting());
    EXPECT_EQ(w.autoFormattingIndent(), 4);
}

TEST(ZXmlStreamWriter, CodecsByName)
{
    const Script doc = [](ZXmlStreamWriter &w) {
        w.writeStartDocument();
        w.writeStartElement(u8("a"));
        w.writeAttribute(u8("k"), u8("\xe2\x82\xac\xc3\xa9"));
        w.writeCharacters(u8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80<"));
        w.writeCDATA(u8("x\xe2\x82\xacy"));
        w.writeEndElement();
    };

    // Latin-1 cannot carry the euro sign or the emoji: references in text and attribute
    // values, and the CDATA section steps out for one.
    EXPECT_EQ(writeToBytes(doc, "ISO-8859-1"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
              "<a k=\"&#8364;\xe9\">\xe9&#8364;&#128512;&lt;"
              "<![CDATA[x]]>&#8364;<![CDATA[y]]></a>");

    // UTF-8 and UTF-16 carry everything; no byte-order mark, markup encoded too.
    const std::string utf8 = writeToBytes(doc, "UTF-8");
    const ZString text = ZString::fromUtf8(utf8.c_str());
    EXPECT_EQ(utf8, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                    "<a k=\"\xe2\x82\xac\xc3\xa9\">\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80&lt;"
                    "<![CDATA[x\xe2\x82\xacy]]></a>");
    for (const char *name : {"UTF-16LE", "UTF-16BE"}) {
        SCOPED_TRACE(name);
        ZTextCodec *codec = ZTextCodec::codecForName(name);
        ASSERT_NE(codec, nullptr);
        ZString expected = text;
        expected.replace(ZString::fromLatin1("UTF-8"), ZString::fromLatin1(codec->name()));
        ZTextEncoder withoutMark(codec, ZTextCodec::HeaderDone);
        EXPECT_EQ(writeToBytes(doc, name), str(withoutMark.fromUnicode(expected)));
    }
    // Plain UTF-16: no mark, and the codec reads it back in its own byte order.
    ZTextCodec *utf16 = ZTextCodec::codecForName("UTF-16");
    ASSERT_NE(utf16, nullptr);
    const std::string bytes16 = writeToBytes(doc, "UTF-16");
    ASSERT_GE(bytes16.size(), 2u);
    EXPECT_TRUE(bytes16.compare(0, 2, "\xff\xfe") != 0 && bytes16.compare(0, 2, "\xfe\xff") != 0);
    ZString expected16 = text;
    expected16.replace(ZString::fromLatin1("UTF-8"), ZString::fromLatin1(utf16->name()));
    EXPECT_EQ(utf16->toUnicode(ZByteArray(bytes16.data(), int(bytes16.size()))).toStdString(),
              expected16.toStdString());

    // Null and unknown codecs are ignored.
    ZByteArray out;
    ZXmlStreamWriter w(&out);
    ZTextCodec *latin1 = ZTextCodec::codecForName("ISO-8859-1");
    EXPECT_EQ(w.codec(), ZTextCodec::codecForMib(106));
    w.setCodec(latin1);
    w.setCodec(static_cast<ZTextCodec *>(nullptr));
    w.setCodec("no-such-codec");
    EXPECT_EQ(w.codec(), latin1);
}

TEST(ZXmlStreamWriter, CharactersXmlCannotCarryAreRefused)
{
    const std::vector<std::pair<const char *, std::vector<ushort>>> inputs = {
        {"control", {'a', 0x1, 'b'}},
        {"NUL", {'a', 0x0, 'b'}},
        {"vertical tab", {'a', 0xb, 'b'}},
        {"U+FFFE", {'a', 0xfffe, 'b'}},
        {"U+FFFF", {'a', 0xffff, 'b'}},
        {"lone high surrogate", {'a', 0xd800, 'b'}},
        {"lone low surrogate", {'a', 0xdc00, 'b'}},
        {"high surrogate at the end", {'a', 'b', 0xd83d}},
        {"swapped pair", {'a', 0xde00, 0xd83d, 'b'}},
    };
    struct Context
    {
        const char *name;
        std::function<void(ZXmlStreamWriter &, const ZString &)> write;
        const char *expected;
    };
    const std::vector<Context> contexts = {
        {"text", [](ZXmlStreamWriter &w, const ZString &s) { w.writeCharacters(s); }, "ab"},
        {"attribute", [](ZXmlStreamWriter &w, const ZString &s) {
             w.writeStartElement(u8("e"));
             w.writeAttribute(u8("k"), s);
         }, "<e k=\"ab\""},
        {"CDATA", [](ZXmlStreamWriter &w, const ZString &s) { w.writeCDATA(s); }, "<![CDATA[ab]]>"},
        {"comment", [](ZXmlStreamWriter &w, const ZString &s) { w.writeComment(s); }, "<!--ab-->"},
        {"name", [](ZXmlStreamWriter &w, const ZString &s) { w.writeStartElement(s); }, "<ab"},
    };
    for (const auto &input : inputs) {
        const ZString s(reinterpret_cast<const ZChar *>(input.second.data()), int(input.second.size()));
        for (const Context &c : contexts) {
            SCOPED_TRACE(std::string(input.first) + " in " + c.name);
            ZString out;
            ZXmlStreamWriter w(&out);
            c.write(w, s);
            EXPECT_TRUE(w.hasError());
            EXPECT_EQ(out.toStdString(), c.expected);

            // On a device the error stops all further output.
            ShortDevice dev(-1);
            ZXmlStreamWriter wd(&dev);
            c.write(wd, s);
            EXPECT_TRUE(wd.hasError());
            const std::string written = str(dev.taken);
            wd.writeCharacters(u8("more"));
            EXPECT_EQ(str(dev.taken), written);
            EXPECT_EQ(written.find('\x01'), std::string::npos);
        }
    }

    // The characters XML allows, at the edges of its ranges, pass without error.
    const ZString allowed = ZString::fromUtf8("\t\n\r \xed\x9f\xbf\xee\x80\x80\xef\xbf\xbd\xf0\x90\x80\x80\xf4\x8f\xbf\xbf");
    ZString out;
    ZXmlStreamWriter w(&out);
    w.writeCharacters(allowed);
    w.writeComment(allowed);
    EXPECT_FALSE(w.hasError());
    EXPECT_EQ(out.toStdString(), "\t\n&#13; \xed\x9f\xbf\xee\x80\x80\xef\xbf\xbd\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"
                                 "<!--\t\n\r \xed\x9f\xbf\xee\x80\x80\xef\xbf\xbd\xf0\x90\x80\x80\xf4\x8f\xbf\xbf-->");
}

TEST(ZXmlStreamWriter, Targets)
{
    // The byte array is emptied first: no stale tail after a shorter document.
    ZByteArray array("0123456789abcdefghij");
    {
        ZXmlStreamWriter w(&array);
        w.writeEmptyElement(u8("a"));
        w.writeEndDocument();
    }
    EXPECT_EQ(str(array), "<a/>\n");

    // A string target is appended to.
    ZString s = u8("old");
    {
        ZXmlStreamWriter w(&s);
        EXPECT_EQ(w.device(), nullptr);
        w.setDevice(nullptr);   // a string writer keeps its string
        w.writeEmptyElement(u8("a"));
        w.writeEndDocument();
        w.writeStartDocument();
    }
    EXPECT_EQ(s.toStdString(), "old<a/>\n<?xml version=\"1.0\"?>");

    // An attribute with no open start tag would land in text: refused with a warning.
    {
        ZString text;
        ZXmlStreamWriter w(&text);
        w.writeCharacters(u8("t"));
        ZoTest::WarningCapture misuse;
        w.writeAttribute(u8("k"), u8("v"));
        w.writeAttribute(u8("urn:u"), u8("k"), u8("v"));
        EXPECT_EQ(text.toStdString(), "t");
        EXPECT_EQ(misuse.seen.size(), 2u);
    }

    // Without a target every write warns, and the bookkeeping goes on.
    ZoTest::WarningCapture warnings;
    ZXmlStreamWriter w;
    w.writeStartElement(u8("a"));
    w.writeStartElement(u8("b"));
    EXPECT_GE(warnings.seen.size(), 3u);
    for (const std::string &m : warnings.seen)
        EXPECT_EQ(m, "ZXmlStreamWriter: No device");
    ShortDevice dev(-1);
    w.setDevice(&dev);
    EXPECT_EQ(w.device(), &dev);
    w.writeEndDocument();
    EXPECT_EQ(str(dev.taken), "/></a>\n");

    // Switching away from an owned buffer deletes it (the sanitizer sees a leak otherwise).
    ZByteArray owned;
    ZXmlStreamWriter wb(&owned);
    wb.writeEmptyElement(u8("x"));
    ShortDevice dev2(-1);
    wb.setDevice(&dev2);
    wb.writeCharacters(u8("y"));
    EXPECT_EQ(str(owned), "<x");
    EXPECT_EQ(str(dev2.taken), "/>y");
}

TEST(ZXmlStreamWriter, FailingDevices)
{
    {
        // Not open for writing: the first write fails.
        ZBuffer closed;
        ZoTest::WarningCapture deviceWarnings;
        ZXmlStreamWriter w(&closed);
        EXPECT_FALSE(w.hasError());
        w.writeStartElement(u8("a"));
        EXPECT_TRUE(w.hasError());
        EXPECT_EQ(closed.data().size(), 0);
    }
    for (zint64 limit : {0, 1, 3}) {
        SCOPED_TRACE(limit);
        ShortDevice dev(limit);
        ZXmlStreamWriter w(&dev);
        w.writeStartDocument();
        EXPECT_TRUE(w.hasError());
        const int writes = dev.writes;
        // Later calls reach the device no more, but the bookkeeping goes on.
        w.writeStartElement(u8("urn:u"), u8("a"));
        w.writeCharacters(u8("text"));
        EXPECT_EQ(dev.writes, writes);
        EXPECT_TRUE(w.hasError());

        // A healthy device starts clean.
        ShortDevice healthy(-1);
        w.setDevice(&healthy);
        EXPECT_FALSE(w.hasError());
        w.writeEndDocument();
        EXPECT_FALSE(w.hasError());
        EXPECT_EQ(str(healthy.taken), "</n1:a>\n");

        // Setting the same device again changes nothing.
        w.setDevice(&healthy);
        w.writeCharacters(u8("x"));
        EXPECT_EQ(str(healthy.taken), "</n1:a>\nx");
    }
}

// libxml2 parses what the writer writes and reads back the same values.
class LibXml2 : public ::testing::Test
{
protected:
    static xmlDocPtr parse(const std::string &bytes)
    {
        return xmlReadMemory(bytes.data(), int(bytes.size()), "writer.xml", nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    }
    static std::string content(xmlNodePtr node)
    {
        xmlChar *c = xmlNodeGetContent(node);
        const std::string s = c ? reinterpret_cast<const char *>(c) : "";
        xmlFree(c);
        return s;
    }
    static std::string attribute(xmlNodePtr node, const char *name, const char *ns = nullptr)
    {
        xmlChar *c = ns ? xmlGetNsProp(node, BAD_CAST name, BAD_CAST ns) : xmlGetProp(node, BAD_CAST name);
        const std::string s = c ? reinterpret_cast<const char *>(c) : "<none>";
        xmlFree(c);
        return s;
    }
};

TEST_F(LibXml2, AcceptsOutputAndReadsValuesBack)
{
    // Values that a careless writer would change: CR, whitespace in attributes,
    // markup characters, characters outside the codec.
    const char *text = "line1\r\nline2\rtab\t<&>\"' \xe2\x82\xac\xf0\x9f\x98\x80";
    const char *value = "a\r\nb\tc\nd <&>\"' \xe2\x82\xac";
    const Script doc = [&](ZXmlStreamWriter &w) {
        w.setAutoFormatting(true);
        w.writeStartDocument();
        w.writeComment(u8("head"));
        w.writeStartElement(u8("urn:root"), u8("root"));
        w.writeDefaultNamespace(u8("urn:default"));
        w.writeAttribute(u8("urn:attr"), u8("value"), u8(value));
        w.writeAttribute(u8("http://www.w3.org/XML/1998/namespace"), u8("lang"), u8("en"));
        w.writeStartElement(u8("urn:root"), u8("text"));
        w.writeCharacters(u8(text));
        w.writeEndElement();
        w.writeStartElement(u8("cdata"));
        w.writeCDATA(u8("]]>x\xe2\x82\xac]]>"));
        w.writeEndElement();
        w.writeEmptyElement(u8("urn:other"), u8("empty"));
        w.writeProcessingInstruction(u8("pi"), u8("data"));
        w.writeEndDocument();
    };
    for (const char *codec : {"UTF-8", "ISO-8859-1", "UTF-16LE", "UTF-16BE", "windows-1252"}) {
        SCOPED_TRACE(codec);
        const std::string bytes = writeToBytes(doc, codec);
        xmlDocPtr d = parse(bytes);
        ASSERT_NE(d, nullptr) << bytes;
        xmlNodePtr root = xmlDocGetRootElement(d);
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char *>(root->name), "root");
        ASSERT_NE(root->ns, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char *>(root->ns->href), "urn:root");
        EXPECT_EQ(attribute(root, "value", "urn:attr"), value);
        EXPECT_EQ(attribute(root, "lang", "http://www.w3.org/XML/1998/namespace"), "en");
        std::vector<xmlNodePtr> elements;
        for (xmlNodePtr n = root->children; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE)
                elements.push_back(n);
        ASSERT_EQ(elements.size(), 3u);
        EXPECT_EQ(content(elements[0]), text);
        EXPECT_STREQ(reinterpret_cast<const char *>(elements[0]->ns->href), "urn:root");
        EXPECT_EQ(content(elements[1]), "]]>x\xe2\x82\xac]]>");
        // The default namespace declared after root's start tag applies to unprefixed children.
        ASSERT_NE(elements[1]->ns, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char *>(elements[1]->ns->href), "urn:default");
        EXPECT_STREQ(reinterpret_cast<const char *>(elements[2]->ns->href), "urn:other");
        xmlFreeDoc(d);
    }
}

TEST_F(LibXml2, RejectsNothingTheWriterAcceptedWithoutError)
{
    // Every forbidden character is dropped with an error, so the rest parses.
    const Script doc = [](ZXmlStreamWriter &w) {
        w.writeStartElement(u8("a"));
        const ushort bad[] = {'x', 0x1, 0xfffe, 0xd800, 'y'};
        const ZString s(reinterpret_cast<const ZChar *>(bad), 5);
        w.writeAttribute(u8("k"), s);
        w.writeCharacters(s);
        w.writeEndElement();
    };
    ZString out;
    ZXmlStreamWriter w(&out);
    doc(w);
    EXPECT_TRUE(w.hasError());
    const std::string bytes = out.toStdString();
    xmlDocPtr d = parse(bytes);
    ASSERT_NE(d, nullptr) << bytes;
    EXPECT_EQ(content(xmlDocGetRootElement(d)), "xy");
    xmlFreeDoc(d);
}

} // namespace

namespace {

// What a token means, without the layout choices the writer may make: prefixes, where
// declarations sit, and how character data is cut into tokens.
std::vector<std::string> tokens(ZXmlStreamReader &reader)
{
    std::vector<std::string> out;
    while (!reader.atEnd()) {
        const ZXmlStreamReader::TokenType type = reader.readNext();
        std::string t = reader.tokenString().toStdString();
        switch (type) {
        case ZXmlStreamReader::StartElement:
        case ZXmlStreamReader::EndElement:
            t += " {" + reader.namespaceUri().toString().toStdString() + "}" + reader.name().toString().toStdString();
            if (type == ZXmlStreamReader::StartElement) {
                for (const ZXmlStreamAttribute &a : reader.attributes())
                    t += " {" + a.namespaceUri().toString().toStdString() + "}" + a.name().toString().toStdString()
                        + "=" + a.value().toString().toStdString();
            }
            break;
        case ZXmlStreamReader::Characters:
            t = std::string(reader.isCDATA() ? "CDATA " : "Characters ") + reader.text().toString().toStdString();
            if (!out.empty() && out.back().compare(0, t.find(' ') + 1, t, 0, t.find(' ') + 1) == 0) {
                out.back() += t.substr(t.find(' ') + 1);
                continue;
            }
            break;
        case ZXmlStreamReader::Comment:
        case ZXmlStreamReader::DTD:
            t += " " + reader.text().toString().toStdString();
            break;
        case ZXmlStreamReader::EntityReference:
            t += " " + reader.name().toString().toStdString();
            break;
        case ZXmlStreamReader::ProcessingInstruction:
            t += " " + reader.processingInstructionTarget().toString().toStdString() + " "
                + reader.processingInstructionData().toString().toStdString();
            break;
        case ZXmlStreamReader::Invalid:
            t += " " + reader.errorString().toStdString();
            break;
        default:
            break;
        }
        out.push_back(t);
        if (type == ZXmlStreamReader::Invalid)
            break;
    }
    return out;
}

// Copies every token of the document through the writer.
std::string copyThroughWriter(const std::string &doc, std::vector<std::string> *sourceTokens)
{
    ZByteArray out;
    ZXmlStreamWriter w(&out);
    ZXmlStreamReader reader(ZByteArray(doc.data(), int(doc.size())));
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            break;
        w.writeCurrentToken(reader);
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_FALSE(w.hasError());
    ZXmlStreamReader again(ZByteArray(doc.data(), int(doc.size())));
    *sourceTokens = tokens(again);
    return str(out);
}

TEST(ZXmlStreamWriterCopy, ReaderTokensSurviveTheWriter)
{
    const std::vector<std::pair<const char *, std::string>> docs = {
        {"elements and text", "<?xml version=\"1.0\"?><a><b>x</b>y<c/></a>"},
        {"escapes and references",
         "<a k=\"&lt;&amp;&quot;&#13;&#10;&#9;'&gt;\">&lt;&amp;&gt;&#13;\r\n]]&gt;&#x1F600;&#233;</a>"},
        {"CDATA, comments and instructions",
         "<?pi data?><a><![CDATA[<x>&]]><!-- c --><?t?><?u  d ?></a><!-- tail -->"},
        {"prefixed, default and nested namespaces",
         "<p:a xmlns:p=\"urn:p\" xmlns=\"urn:d\" p:k=\"1\"><b xmlns:q=\"urn:q\" q:k=\"2\">"
         "<q:c xmlns=\"\"><d/></q:c></b><p:e/></p:a>"},
        {"a prefix rebound by the first child",
         "<p:a xmlns:p=\"urn:1\"><p:b xmlns:p=\"urn:2\" p:k=\"v\"/><p:c/></p:a>"},
        {"a prefix rebound with its parent's tag still open",
         "<r><p:a xmlns:p=\"urn:1\" p:x=\"1\"><p:b xmlns:p=\"urn:2\"><p:c/></p:b><p:d/></p:a></r>"},
        {"the xml namespace", "<a xml:lang=\"en\" xml:space=\"preserve\"> </a>"},
        {"internal DTD and entities",
         "<!DOCTYPE a [<!ENTITY e \"ent &#38;amp; text\"><!ATTLIST a d CDATA \"dv\">]><a>&e;</a>"},
        {"character references in entity values",
         "<!DOCTYPE a [<!ENTITY e \"<b>&#37;amp;</b>&#60;c/>\">]><a>&e;</a>"},
        {"non-ASCII names and values",
         "<\xc3\xa9l \xc3\xa9=\"\xe2\x82\xac\">\xf0\x9f\x98\x80</\xc3\xa9l>"},
    };
    for (const auto &doc : docs) {
        SCOPED_TRACE(doc.first);
        std::vector<std::string> source;
        const std::string written = copyThroughWriter(doc.second, &source);
        ZXmlStreamReader reader(ZByteArray(written.data(), int(written.size())));
        EXPECT_EQ(tokens(reader), source) << written;
        xmlDocPtr d = xmlReadMemory(written.data(), int(written.size()), "copy.xml", nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        EXPECT_NE(d, nullptr) << written;
        xmlFreeDoc(d);
    }
}

TEST(ZXmlStreamWriterCopy, DeclarationsLandInTheOpenParentTag)
{
    struct Copy
    {
        const char *input;
        const char *expected;
    };
    const std::vector<Copy> cases = {
        {"<a><p:b xmlns:p=\"u\"/></a>", "<a xmlns:p=\"u\"><p:b/></a>"},
        {"<a>t<p:b xmlns:p=\"u\"/></a>", "<a>t<p:b xmlns:p=\"u\"/></a>"},
        {"<a xmlns=\"u\"><b/></a>", "<n1:a xmlns:n1=\"u\"><n1:b/></n1:a>"},
        // Rebinding p on a's tag would move a into urn:2.
        {"<p:a xmlns:p=\"urn:1\"><p:b xmlns:p=\"urn:2\"/></p:a>",
         "<p:a xmlns:p=\"urn:1\"><p:b xmlns:p=\"urn:2\"/></p:a>"},
    };
    for (const Copy &c : cases) {
        SCOPED_TRACE(c.input);
        ZString out;
        ZXmlStreamWriter w(&out);
        ZXmlStreamReader reader(ZByteArray(c.input));
        while (!reader.atEnd() && !reader.hasError()) {
            reader.readNext();
            if (reader.tokenType() != ZXmlStreamReader::StartDocument
                && reader.tokenType() != ZXmlStreamReader::EndDocument)
                w.writeCurrentToken(reader);
        }
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
        EXPECT_EQ(out.toStdString(), c.expected);
    }

    // A reader that failed gives a warning and no output.
    ZString out;
    ZXmlStreamWriter w(&out);
    ZXmlStreamReader bad(ZByteArray("<a></b>"));
    while (bad.readNext() != ZXmlStreamReader::Invalid) {
    }
    ZoTest::WarningCapture warnings;
    w.writeCurrentToken(bad);
    EXPECT_EQ(out.toStdString(), "");
    ASSERT_EQ(warnings.seen.size(), 1u);
    EXPECT_EQ(warnings.seen[0], "ZXmlStreamWriter: writeCurrentToken() with invalid state.");
}

} // namespace
