// XML from outside through the SAX reader, whole and in pieces (sizes from the first byte).
// A document accepted whole must be accepted in pieces with the same events.

#include "fuzz_common.h"

#include "xml/sax/zxmlattributes.h"
#include "xml/sax/zxmldefaulthandler.h"
#include "xml/sax/zxmlinputsource.h"
#include "xml/sax/zxmlsimplereader.h"

#include <cstdint>
#include <cstdlib>

namespace {

class Collector : public ZXmlDefaultHandler
{
public:
    ZString events;
    bool text = false;
    void add(const ZString &e)
    {
        events += e;
        events += ZLatin1Char('\n');
        text = false;
    }
    bool startElement(const ZString &uri, const ZString &local, const ZString &q, const ZXmlAttributes &atts) override
    {
        ZString e = ZLatin1String("S ") + uri + ZLatin1Char('|') + local + ZLatin1Char('|') + q;
        for (int i = 0; i < atts.length(); ++i)
            e += ZLatin1Char(' ') + atts.qName(i) + ZLatin1Char('{') + atts.uri(i) + ZLatin1Char('}') + atts.value(i);
        add(e);
        return true;
    }
    bool endElement(const ZString &uri, const ZString &local, const ZString &q) override
    {
        add(ZLatin1String("E ") + uri + ZLatin1Char('|') + local + ZLatin1Char('|') + q);
        return true;
    }
    bool characters(const ZString &ch) override
    {
        // Where a run of text is split is no part of the document.
        if (!text)
            events += ZLatin1String("T ");
        events += ch;
        text = true;
        return true;
    }
    bool processingInstruction(const ZString &t, const ZString &d) override { add(ZLatin1String("P ") + t + ZLatin1Char(' ') + d); return true; }
    bool comment(const ZString &c) override { add(ZLatin1String("C ") + c); return true; }
    bool skippedEntity(const ZString &n) override { add(ZLatin1String("K ") + n); return true; }
    bool startPrefixMapping(const ZString &p, const ZString &u) override { add(ZLatin1String("M ") + p + ZLatin1Char('=') + u); return true; }
    bool endPrefixMapping(const ZString &p) override { add(ZLatin1String("N ") + p); return true; }
    bool startDTD(const ZString &n, const ZString &p, const ZString &s) override { add(ZLatin1String("D ") + n + p + s); return true; }
    bool internalEntityDecl(const ZString &n, const ZString &v) override { add(ZLatin1String("I ") + n + ZLatin1Char('=') + v); return true; }
};

bool parse(const ZString &text, int piece, ZString *events)
{
    ZXmlSimpleReader reader;
    Collector c;
    reader.setContentHandler(&c);
    reader.setLexicalHandler(&c);
    reader.setDeclHandler(&c);
    ZXmlInputSource source;
    bool ok;
    if (piece == 0) {
        source.setData(text);
        ok = reader.parse(&source, false);
    } else {
        source.setData(text.left(piece));
        ok = reader.parse(&source, true);
        for (int at = piece; ok && at < text.size(); at += piece) {
            source.setData(text.mid(at, piece));
            ok = reader.parseContinue();
        }
        if (ok)
            ok = reader.parseContinue();
    }
    *events = c.events;
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool silenced = (fuzzSilenceMessages(), true);
    (void)silenced;
    if (size < 1 || size > 1 << 16)
        return 0;
    const int piece = 1 + data[0] % 16;
    const ZByteArray bytes(reinterpret_cast<const char *>(data) + 1, int(size - 1));

    // Raw bytes, with encoding detection.
    {
        ZXmlSimpleReader reader;
        Collector c;
        reader.setContentHandler(&c);
        ZXmlInputSource source;
        source.setData(bytes);
        reader.parse(source);
    }

    const ZString text = ZString::fromUtf8(bytes);
    ZString whole, pieces;
    if (!parse(text, 0, &whole))
        return 0;
    if (!parse(text, piece, &pieces) || pieces != whole)
        std::abort();
    return 0;
}
