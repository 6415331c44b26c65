// Reading XML token by token against libxml2's reader and expat: the MIME definitions
// (freedesktop.org.xml) and a generated 64 MiB document.
#include "corelib/xml/zxmlstream.h"

#include "corelib/text/zbytearray.h"

#include "../peerratio.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <libxml/xmlreader.h>

#include <cstring>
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

const std::string &generated()
{
    static const std::string text = generate(size_t(64) << 20);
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

// Visiting every name, attribute and text of 50 MiB: ours against expat and libxml2's reader,
// alternating in each round. Each side sums the lengths it sees so that nothing is skipped.
const std::string &generated50()
{
    static const std::string text = generate(size_t(50) << 20);
    return text;
}

zint64 visitZo(const ZByteArray &bytes)
{
    ZXmlStreamReader r(bytes);
    zint64 sum = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case ZXmlStreamReader::StartElement: {
            sum += r.name().size() + r.namespaceUri().size();
            const ZXmlStreamAttributes attributes = r.attributes();
            for (const ZXmlStreamAttribute &a : attributes)
                sum += a.name().size() + a.namespaceUri().size() + a.value().size();
            break;
        }
        case ZXmlStreamReader::EndElement:
            sum += r.name().size();
            break;
        case ZXmlStreamReader::Characters:
            sum += r.text().size();
            break;
        default:
            break;
        }
    }
    return r.hasError() ? -1 : sum;
}

struct ExpatSum
{
    zint64 sum = 0;
};

void XMLCALL expatSumStart(void *user, const XML_Char *name, const XML_Char **atts)
{
    auto *s = static_cast<ExpatSum *>(user);
    s->sum += zint64(std::strlen(name));
    for (; *atts; atts += 2)
        s->sum += zint64(std::strlen(atts[0]) + std::strlen(atts[1]));
}

void XMLCALL expatSumEnd(void *user, const XML_Char *name)
{
    static_cast<ExpatSum *>(user)->sum += zint64(std::strlen(name));
}

void XMLCALL expatSumText(void *user, const XML_Char *, int len)
{
    static_cast<ExpatSum *>(user)->sum += len;
}

zint64 visitExpat(const std::string &text)
{
    XML_Parser p = XML_ParserCreateNS(nullptr, ' ');
    ExpatSum s;
    XML_SetUserData(p, &s);
    XML_SetElementHandler(p, expatSumStart, expatSumEnd);
    XML_SetCharacterDataHandler(p, expatSumText);
    const bool ok = XML_Parse(p, text.data(), int(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(p);
    return ok ? s.sum : -1;
}

zint64 visitLibxml2(const std::string &text)
{
    xmlTextReaderPtr r = xmlReaderForMemory(text.data(), int(text.size()), "", nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
    zint64 sum = 0;
    int ret;
    while ((ret = xmlTextReaderRead(r)) == 1) {
        switch (xmlTextReaderNodeType(r)) {
        case XML_READER_TYPE_ELEMENT:
            sum += zint64(std::strlen(reinterpret_cast<const char *>(xmlTextReaderConstLocalName(r))));
            while (xmlTextReaderMoveToNextAttribute(r) == 1)
                sum += zint64(std::strlen(reinterpret_cast<const char *>(xmlTextReaderConstLocalName(r)))
                              + std::strlen(reinterpret_cast<const char *>(xmlTextReaderConstValue(r))));
            break;
        case XML_READER_TYPE_END_ELEMENT:
            sum += zint64(std::strlen(reinterpret_cast<const char *>(xmlTextReaderConstLocalName(r))));
            break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
            sum += zint64(std::strlen(reinterpret_cast<const char *>(xmlTextReaderConstValue(r))));
            break;
        default:
            break;
        }
    }
    xmlFreeTextReader(r);
    return ret == 0 ? sum : -1;
}

void BM_Read50MiB_VsExpat(benchmark::State &state)
{
    const std::string &text = generated50();
    const ZByteArray bytes(text.data(), int(text.size()));
    ZoBench::PeerRatio ratio;
    zint64 ours = 0, peer = 0;
    for (auto _ : state) {
        ratio.ours([&] { ours = visitZo(bytes); });
        ratio.peer([&] { peer = visitExpat(text); });
    }
    if (ours < 0 || peer < 0)
        state.SkipWithError("parse error");
    ratio.report(state);
}

void BM_Read50MiB_VsLibxml2Reader(benchmark::State &state)
{
    const std::string &text = generated50();
    const ZByteArray bytes(text.data(), int(text.size()));
    ZoBench::PeerRatio ratio;
    zint64 ours = 0, peer = 0;
    for (auto _ : state) {
        ratio.ours([&] { ours = visitZo(bytes); });
        ratio.peer([&] { peer = visitLibxml2(text); });
    }
    if (ours < 0 || peer < 0)
        state.SkipWithError("parse error");
    ratio.report(state);
}

} // namespace

BENCHMARK(BM_Read50MiB_VsExpat)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read50MiB_VsLibxml2Reader)->Iterations(7)->Unit(benchmark::kMillisecond);

// Argument 0: freedesktop.org.xml; 1: the generated 64 MiB document.
BENCHMARK(BM_Zo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2Reader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
