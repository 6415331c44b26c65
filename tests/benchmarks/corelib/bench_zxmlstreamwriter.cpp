// ZXmlStreamWriter against libxml2's xmlTextWriter writing the same document to memory:
// 20,000 records with a namespace, attributes and text that need escaping now and then,
// indented by four spaces, UTF-8. Each side gets its strings in its native form
// (ZString for the writer, UTF-8 for libxml2), prepared before timing.
//
// Before timing, both outputs are parsed by libxml2 without blank text and dumped again;
// the two dumps must be equal, so both sides wrote the same document.
#include "corelib/io/zbuffer.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/xml/zxmlstreamwriter.h"

#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const int Records = 20000;
const char *const Uri = "urn:bench";

struct Record
{
    std::string id, name, title, value;
    ZString zid, zname, ztitle, zvalue;
};

const std::vector<Record> &records()
{
    static const std::vector<Record> data = [] {
        std::vector<Record> v;
        v.reserve(Records);
        for (int i = 0; i < Records; ++i) {
            Record r;
            r.id = std::to_string(i);
            r.name = i % 7 == 0 ? "Smith & Sons \"" + r.id + "\"" : "Name " + r.id;
            r.title = i % 5 == 0 ? "Caf\xc3\xa9 <" + r.id + "> & more text in the title"
                                 : "A plain title for record number " + r.id;
            r.value = std::to_string(i * 1.25);
            r.zid = ZString::fromUtf8(r.id.c_str());
            r.zname = ZString::fromUtf8(r.name.c_str());
            r.ztitle = ZString::fromUtf8(r.title.c_str());
            r.zvalue = ZString::fromUtf8(r.value.c_str());
            v.push_back(r);
        }
        return v;
    }();
    return data;
}

ZByteArray writeWithZo()
{
    const ZString uri = ZString::fromUtf8(Uri), prefix = ZString::fromLatin1("p");
    const ZString recordsName = ZString::fromLatin1("records"), recordName = ZString::fromLatin1("record");
    const ZString idName = ZString::fromLatin1("id"), nameName = ZString::fromLatin1("name");
    const ZString titleName = ZString::fromLatin1("title"), valueName = ZString::fromLatin1("value");
    const ZString emptyName = ZString::fromLatin1("empty");
    ZByteArray out;
    ZXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeNamespace(uri, prefix);
    w.writeStartElement(uri, recordsName);
    for (const Record &r : records()) {
        w.writeStartElement(uri, recordName);
        w.writeAttribute(idName, r.zid);
        w.writeAttribute(nameName, r.zname);
        w.writeTextElement(titleName, r.ztitle);
        w.writeTextElement(valueName, r.zvalue);
        w.writeEmptyElement(emptyName);
        w.writeEndElement();
    }
    w.writeEndDocument();
    if (w.hasError())
        throw std::runtime_error("ZXmlStreamWriter failed");
    return out;
}

std::string writeWithLibXml2()
{
    xmlBufferPtr buf = xmlBufferCreate();
    // Doubling, as the byte array grows; the exact scheme would make libxml2 quadratic.
    xmlBufferSetAllocationScheme(buf, XML_BUFFER_ALLOC_DOUBLEIT);
    xmlTextWriterPtr w = xmlNewTextWriterMemory(buf, 0);
    xmlTextWriterSetIndent(w, 1);
    xmlTextWriterSetIndentString(w, BAD_CAST "    ");
    int rc = xmlTextWriterStartDocument(w, "1.0", "UTF-8", nullptr);
    rc |= xmlTextWriterStartElementNS(w, BAD_CAST "p", BAD_CAST "records", BAD_CAST Uri);
    for (const Record &r : records()) {
        rc |= xmlTextWriterStartElementNS(w, BAD_CAST "p", BAD_CAST "record", nullptr);
        rc |= xmlTextWriterWriteAttribute(w, BAD_CAST "id", BAD_CAST r.id.c_str());
        rc |= xmlTextWriterWriteAttribute(w, BAD_CAST "name", BAD_CAST r.name.c_str());
        rc |= xmlTextWriterWriteElement(w, BAD_CAST "title", BAD_CAST r.title.c_str());
        rc |= xmlTextWriterWriteElement(w, BAD_CAST "value", BAD_CAST r.value.c_str());
        rc |= xmlTextWriterStartElement(w, BAD_CAST "empty");
        rc |= xmlTextWriterEndElement(w);
        rc |= xmlTextWriterEndElement(w);
    }
    rc |= xmlTextWriterEndDocument(w);
    xmlFreeTextWriter(w);
    std::string s(reinterpret_cast<const char *>(xmlBufferContent(buf)), size_t(xmlBufferLength(buf)));
    xmlBufferFree(buf);
    if (rc < 0)
        throw std::runtime_error("xmlTextWriter failed");
    return s;
}

std::string canonical(const char *data, int size)
{
    xmlDocPtr doc = xmlReadMemory(data, size, "bench.xml", nullptr, XML_PARSE_NOBLANKS | XML_PARSE_NONET);
    if (!doc)
        throw std::runtime_error("output does not parse");
    xmlChar *mem = nullptr;
    int len = 0;
    xmlDocDumpMemory(doc, &mem, &len);
    std::string s(reinterpret_cast<const char *>(mem), size_t(len));
    xmlFree(mem);
    xmlFreeDoc(doc);
    return s;
}

void checkSameDocument()
{
    static bool checked = false;
    if (checked)
        return;
    const ZByteArray zo = writeWithZo();
    const std::string lx = writeWithLibXml2();
    if (canonical(zo.constData(), zo.size()) != canonical(lx.data(), int(lx.size())))
        throw std::runtime_error("the two writers wrote different documents");
    checked = true;
}

void BM_ZXmlStreamWriter(benchmark::State &state)
{
    checkSameDocument();
    zint64 bytes = 0;
    for (auto _ : state) {
        const ZByteArray out = writeWithZo();
        bytes += out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ZXmlStreamWriter)->Unit(benchmark::kMillisecond);

void BM_XmlTextWriter(benchmark::State &state)
{
    checkSameDocument();
    zint64 bytes = 0;
    for (auto _ : state) {
        const std::string out = writeWithLibXml2();
        bytes += zint64(out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_XmlTextWriter)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
