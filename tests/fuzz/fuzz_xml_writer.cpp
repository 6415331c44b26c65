// Documents from outside, copied token by token through the XML stream writer. When the
// reader accepts a document, the copy must read back to the same tokens (names by
// namespace URI, character data joined), the writer must report no error, and the same
// copy written to a string must equal the UTF-8 one.

#include "fuzz_common.h"

#include "corelib/text/zstringlist.h"
#include "corelib/xml/zxmlstream.h"

namespace {

void describe(const ZXmlStreamReader &r, ZStringList &out)
{
    const ZXmlStreamReader::TokenType type = r.tokenType();
    if (type == ZXmlStreamReader::Characters) {
        const ZString kind = ZLatin1String(r.isCDATA() ? "CDATA " : "Characters ");
        if (!out.isEmpty() && out.last().startsWith(kind)) {
            out.last() += r.text().toString();
            return;
        }
        out.append(kind + r.text().toString());
        return;
    }
    ZString s = r.tokenString() + ZLatin1Char(' ');
    switch (type) {
    case ZXmlStreamReader::StartElement:
    case ZXmlStreamReader::EndElement:
        s += ZLatin1Char('{') + r.namespaceUri().toString() + ZLatin1Char('}') + r.name().toString();
        for (const ZXmlStreamAttribute &a : r.attributes())
            s += ZLatin1String(" {") + a.namespaceUri().toString() + ZLatin1Char('}') + a.name().toString()
                + ZLatin1Char('=') + a.value().toString();
        break;
    case ZXmlStreamReader::EntityReference:
        s += r.name().toString();
        break;
    case ZXmlStreamReader::ProcessingInstruction:
        s += r.processingInstructionTarget().toString() + ZLatin1Char('|') + r.processingInstructionData().toString();
        break;
    case ZXmlStreamReader::Comment:
    case ZXmlStreamReader::DTD:
        s += r.text().toString();
        break;
    default:
        break;
    }
    out.append(s);
}

// The tokens up to EndDocument; false when the reader stops with an error first.
bool readAll(ZXmlStreamReader &r, ZStringList &out, int limit)
{
    for (int steps = 0; steps < limit; ++steps) {
        r.readNext();
        if (r.tokenType() == ZXmlStreamReader::Invalid)
            return false;
        describe(r, out);
        if (r.isEndDocument())
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool silenced = (fuzzSilenceMessages(), true);
    (void)silenced;
    if (size > 1 << 16)
        return 0;
    const ZByteArray input(reinterpret_cast<const char *>(data), int(size));
    const int limit = 4 * int(size) + 16;

    ZStringList source;
    {
        ZXmlStreamReader r(input);
        if (!readAll(r, source, limit))
            return 0;
    }

    ZByteArray bytes;
    ZString text;
    {
        ZXmlStreamWriter toBytes(&bytes);
        ZXmlStreamWriter toText(&text);
        ZXmlStreamReader r(input);
        while (r.readNext() != ZXmlStreamReader::Invalid) {
            toBytes.writeCurrentToken(r);
            toText.writeCurrentToken(r);
            if (r.isEndDocument())
                break;
        }
        FUZZ_CHECK(!toBytes.hasError());
        FUZZ_CHECK(!toText.hasError());
    }
    // The string copy has no encoding in its declaration; otherwise the same text.
    ZString fromBytes = ZString::fromUtf8(bytes);
    const ZLatin1String head("<?xml version=\"1.0\" encoding=\"UTF-8\"");
    if (fromBytes.startsWith(head))
        fromBytes.remove(19, head.size() - 19);
    FUZZ_CHECK(fromBytes == text);

    ZStringList copy;
    ZXmlStreamReader again(bytes);
    FUZZ_CHECK(readAll(again, copy, 4 * bytes.size() + 16));
    FUZZ_CHECK(copy == source);
    return 0;
}
