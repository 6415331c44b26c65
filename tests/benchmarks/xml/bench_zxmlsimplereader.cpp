// The SAX reader against expat and libxml2's SAX interface, from bytes to element and text
// events: the MIME definitions (freedesktop.org.xml) and a generated 64 MiB document.

#include "peerratio.h"

#include "xml/sax/zxmlattributes.h"
#include "xml/sax/zxmldefaulthandler.h"
#include "xml/sax/zxmlinputsource.h"
#include "xml/sax/zxmlsimplereader.h"

#include <expat.h>
#include <libxml/parser.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string &mimeDefinitions()
{
    static const std::string text = readFile(ZO_SOURCE_DIR "/data/mime/freedesktop.org.xml");
    return text;
}

std::string generate(size_t target)
{
    std::mt19937 rng(3);
    std::string s = "<?xml version='1.0' encoding='UTF-8'?>\n<catalog xmlns='urn:catalog' xmlns:x='urn:x'>\n";
    while (s.size() < target) {
        const unsigned id = rng();
        s += "  <item id='" + std::to_string(id) + "' x:kind=\"k" + std::to_string(id % 7) + "\">\n"
             "    <name>Item " + std::to_string(id % 100000) + " caf\xc3\xa9 &amp; co</name>\n"
             "    <!-- generated -->\n"
             "    <price currency='EUR'>" + std::to_string(id % 10000) + ".99</price>\n"
             "    <note><![CDATA[<raw> text]]></note>\n"
             "  </item>\n";
    }
    return s + "</catalog>\n";
}

const std::string &input(int which)
{
    static const std::string big = generate(size_t(64) << 20);
    return which == 0 ? mimeDefinitions() : big;
}

struct Counts {
    long long elements = 0;
    long long attributes = 0;
    long long text = 0;
};

class CountingHandler : public ZXmlDefaultHandler
{
public:
    Counts counts;
    bool startElement(const ZString &, const ZString &, const ZString &, const ZXmlAttributes &atts) override
    {
        ++counts.elements;
        counts.attributes += atts.length();
        return true;
    }
    bool characters(const ZString &ch) override
    {
        counts.text += ch.size();
        return true;
    }
};

Counts ours(const std::string &text)
{
    ZXmlSimpleReader reader;
    CountingHandler handler;
    reader.setContentHandler(&handler);
    ZXmlInputSource source;
    source.setData(ZByteArray(text.data(), int(text.size())));
    if (!reader.parse(source))
        std::abort();
    return handler.counts;
}

void XMLCALL expatStart(void *user, const XML_Char *, const XML_Char **atts)
{
    Counts *c = static_cast<Counts *>(user);
    ++c->elements;
    for (; *atts; atts += 2)
        ++c->attributes;
}
void XMLCALL expatEnd(void *, const XML_Char *) {}
void XMLCALL expatText(void *user, const XML_Char *, int len) { static_cast<Counts *>(user)->text += len; }

Counts expat(const std::string &text)
{
    Counts c;
    XML_Parser p = XML_ParserCreateNS(nullptr, ' ');
    XML_SetUserData(p, &c);
    XML_SetElementHandler(p, expatStart, expatEnd);
    XML_SetCharacterDataHandler(p, expatText);
    if (XML_Parse(p, text.data(), int(text.size()), 1) != XML_STATUS_OK)
        std::abort();
    XML_ParserFree(p);
    return c;
}

void libxmlStart(void *user, const xmlChar *, const xmlChar *, const xmlChar *, int, const xmlChar **, int nbAttributes,
                 int, const xmlChar **)
{
    Counts *c = static_cast<Counts *>(user);
    ++c->elements;
    c->attributes += nbAttributes;
}
void libxmlText(void *user, const xmlChar *, int len) { static_cast<Counts *>(user)->text += len; }

Counts libxml(const std::string &text)
{
    Counts c;
    xmlSAXHandler sax = {};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = libxmlStart;
    sax.characters = libxmlText;
    sax.cdataBlock = libxmlText;
    xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, &c, nullptr, 0, nullptr);
    xmlCtxtUseOptions(ctxt, XML_PARSE_HUGE | XML_PARSE_NONET);
    if (xmlParseChunk(ctxt, text.data(), int(text.size()), 1) != 0)
        std::abort();
    xmlFreeParserCtxt(ctxt);
    return c;
}

void BM_SaxVsExpat(benchmark::State &state)
{
    const std::string &text = input(int(state.range(0)));
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { benchmark::DoNotOptimize(ours(text)); });
        ratio.peer([&] { benchmark::DoNotOptimize(expat(text)); });
    }
    ratio.report(state);
    state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}

void BM_SaxVsLibxml2(benchmark::State &state)
{
    const std::string &text = input(int(state.range(0)));
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { benchmark::DoNotOptimize(ours(text)); });
        ratio.peer([&] { benchmark::DoNotOptimize(libxml(text)); });
    }
    ratio.report(state);
}

} // namespace

// 0: freedesktop.org.xml, 1: the generated 64 MiB document.
BENCHMARK(BM_SaxVsExpat)->Arg(0)->Arg(1)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaxVsLibxml2)->Arg(0)->Arg(1)->Iterations(7)->Unit(benchmark::kMillisecond);
