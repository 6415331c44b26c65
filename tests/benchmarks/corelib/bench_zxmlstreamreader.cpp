// Reading XML token by token against libxml2's reader and expat: the MIME definitions
// (freedesktop.org.xml) and a generated 64 MiB document.
#include "corelib/xml/zxmlstream.h"

#include "corelib/text/zbytearray.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <libxml/xmlreader.h>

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
    static const std::string text = [] {
        std::string t = readFile(ZO_SOURCE_DIR "/data/mime/freedesktop.org.xml");
        return t.empty() ? readFile("/usr/share/mime/packages/freedesktop.org.xml") : t;
    }();
    return text;
}

const std::string &generated()
{
    static const std::string text = [] {
        std::mt19937 rng(3);
        std::string s = "<?xml version='1.0' encoding='UTF-8'?>\n<catalog xmlns='urn:catalog' xmlns:x='urn:x'>\n";
        const size_t target = size_t(64) << 20;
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
    }();
    return text;
}

const std::string &input(int which)
{
    return which == 0 ? mimeDefinitions() : generated();
}

void BM_Zo(benchmark::State &state)
{
    const std::string &text = input(int(state.range(0)));
    const ZByteArray bytes(text.data(), int(text.size()));
    for (auto _ : state) {
        ZXmlStreamReader r(bytes);
        zint64 tokens = 0;
        while (!r.atEnd()) {
            r.readNext();
            ++tokens;
        }
        if (r.hasError())
            state.SkipWithError("reader error");
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(zint64(state.iterations()) * zint64(text.size()));
}

void BM_Libxml2Reader(benchmark::State &state)
{
    const std::string &text = input(int(state.range(0)));
    for (auto _ : state) {
        xmlTextReaderPtr r = xmlReaderForMemory(text.data(), int(text.size()), "", nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
        zint64 tokens = 0;
        int ret;
        while ((ret = xmlTextReaderRead(r)) == 1) {
            if (xmlTextReaderNodeType(r) == XML_READER_TYPE_ELEMENT)
                while (xmlTextReaderMoveToNextAttribute(r) == 1)
                    benchmark::DoNotOptimize(xmlTextReaderConstValue(r));
            ++tokens;
        }
        if (ret != 0)
            state.SkipWithError("libxml2 error");
        xmlFreeTextReader(r);
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(zint64(state.iterations()) * zint64(text.size()));
}

void XMLCALL expatStart(void *user, const XML_Char *, const XML_Char **)
{
    ++*static_cast<zint64 *>(user);
}

void XMLCALL expatEnd(void *user, const XML_Char *)
{
    ++*static_cast<zint64 *>(user);
}

void XMLCALL expatText(void *user, const XML_Char *, int)
{
    ++*static_cast<zint64 *>(user);
}

void BM_Expat(benchmark::State &state)
{
    const std::string &text = input(int(state.range(0)));
    for (auto _ : state) {
        XML_Parser p = XML_ParserCreateNS(nullptr, ' ');
        zint64 events = 0;
        XML_SetUserData(p, &events);
        XML_SetElementHandler(p, expatStart, expatEnd);
        XML_SetCharacterDataHandler(p, expatText);
        if (XML_Parse(p, text.data(), int(text.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("expat error");
        XML_ParserFree(p);
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(zint64(state.iterations()) * zint64(text.size()));
}

} // namespace

// Argument 0: freedesktop.org.xml; 1: the generated 64 MiB document.
BENCHMARK(BM_Zo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2Reader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
