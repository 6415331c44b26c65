// Building and saving DOM documents against libxml2 (xmlReadMemory, xmlDocDumpFormatMemory)
// and Xerces-C (XercesDOMParser): the MIME definitions (freedesktop.org.xml) and a generated
// 64 MiB document.

#include "peerratio.h"

#include "xml/dom/zdom.h"

#include "corelib/text/zbytearray.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <fstream>
#include <memory>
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

// 0: freedesktop.org.xml, 1: the generated 64 MiB document.
const std::string &input(int which)
{
    static const std::string mime = readFile(ZO_SOURCE_DIR "/data/mime/freedesktop.org.xml");
    if (which == 0)
        return mime;
    static const std::string big = generate(size_t(64) << 20);
    return big;
}

struct XercesInit
{
    XercesInit() { xercesc::XMLPlatformUtils::Initialize(); }
    ~XercesInit() { xercesc::XMLPlatformUtils::Terminate(); }
};

void BM_DomBuildVsLibxml2(benchmark::State &state)
{
    const std::string &text = input(int(state.range(0)));
    const ZByteArray bytes(text.data(), int(text.size()));
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            ZDomDocument doc;
            if (!doc.setContent(bytes))
                state.SkipWithError("ours failed");
            benchmark::DoNotOptimize(doc.documentElement());
        });
        ratio.peer([&] {
            xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), "in.xml", nullptr, XML_PARSE_NONET);
            if (!doc)
                state.SkipWithError("libxml2 failed");
            xmlFreeDoc(doc);
        });
    }
    ratio.report(state);
    state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}

void BM_DomBuildVsXerces(benchmark::State &state)
{
    static XercesInit init;
    const std::string &text = input(int(state.range(0)));
    const ZByteArray bytes(text.data(), int(text.size()));
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            ZDomDocument doc;
            if (!doc.setContent(bytes))
                state.SkipWithError("ours failed");
            benchmark::DoNotOptimize(doc.documentElement());
        });
        ratio.peer([&] {
            xercesc::XercesDOMParser parser;
            parser.setDoNamespaces(false);
            parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
            xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte *>(text.data()), text.size(),
                                              "in.xml");
            parser.parse(source);
            if (!parser.getDocument() || parser.getErrorCount() > 0)
                state.SkipWithError("xerces failed");
        });
    }
    ratio.report(state);
    state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}

void BM_DomSaveVsLibxml2(benchmark::State &state)
{
    const std::string &text = input(int(state.range(0)));
    ZDomDocument doc;
    doc.setContent(ZByteArray(text.data(), int(text.size())));
    xmlDocPtr peerDoc = xmlReadMemory(text.data(), int(text.size()), "in.xml", nullptr, XML_PARSE_NONET);
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { benchmark::DoNotOptimize(doc.toByteArray(1)); });
        ratio.peer([&] {
            xmlChar *out = nullptr;
            int size = 0;
            xmlDocDumpFormatMemory(peerDoc, &out, &size, 1);
            benchmark::DoNotOptimize(size);
            xmlFree(out);
        });
    }
    xmlFreeDoc(peerDoc);
    ratio.report(state);
    state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}

} // namespace

BENCHMARK(BM_DomBuildVsLibxml2)->Arg(0)->Arg(1)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomBuildVsXerces)->Arg(0)->Arg(1)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomSaveVsLibxml2)->Arg(0)->Arg(1)->Iterations(7)->Unit(benchmark::kMillisecond);
