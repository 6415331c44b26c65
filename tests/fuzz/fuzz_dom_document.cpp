// XML from outside into a DOM document, written back and read again: the second tree must
// equal the first, so whatever the DOM writes, it can read back without loss.
#include "fuzz_common.h"

#include "xml/dom/zdom.h"

#include "corelib/text/zregexp.h"

#include <cstdint>

namespace {

// Types, names and values in document order; adjacent text of one kind counts as one node
// (the writer splits a CDATA section at "]]>" and the reader may split text).
ZString describe(const ZDomNode &root, bool *hasEntityReferences)
{
    ZString out;
    ZDomNode n = root.firstChild();
    int depth = 1;
    ZDomNode::NodeType lastText = ZDomNode::NodeBase;
    while (!n.isNull() && depth > 0) {
        const ZDomNode::NodeType t = n.nodeType();
        if (t == ZDomNode::NodeEntityReference)
            *hasEntityReferences = true;
        if (t == ZDomNode::NodeText || t == ZDomNode::NodeCDataSection) {
            if (t != lastText)
                out += ZLatin1String("\n") + ZString::number(int(t)) + ZLatin1Char(' ');
            out += n.nodeValue();
            lastText = t;
        } else {
            lastText = ZDomNode::NodeBase;
            out += ZLatin1String("\n") + ZString::number(int(t)) + ZLatin1Char(' ') + n.nodeName()
                + ZLatin1Char('=') + n.nodeValue();
            ZDomNamedNodeMap attrs = n.attributes();
            for (int i = 0; i < attrs.length(); ++i)
                out += ZLatin1String(" @") + attrs.item(i).nodeName() + ZLatin1Char('=') + attrs.item(i).nodeValue();
        }
        if (n.hasChildNodes() && t != ZDomNode::NodeEntityReference) {
            n = n.firstChild();
            ++depth;
            out += ZLatin1String("\n{");
            lastText = ZDomNode::NodeBase;
            continue;
        }
        while (n.nextSibling().isNull() && depth > 0) {
            n = n.parentNode();
            --depth;
            out += ZLatin1String("\n}");
            lastText = ZDomNode::NodeBase;
        }
        if (depth > 0)
            n = n.nextSibling();
    }
    return out;
}

// toByteArray writes UTF-8 whatever the kept declaration names; such documents are read
// back as text instead.
bool declaresOtherEncoding(const ZDomDocument &doc)
{
    const ZDomNode first = doc.firstChild();
    if (!first.isProcessingInstruction() || first.nodeName() != ZLatin1String("xml"))
        return false;
    ZRegExp rx(ZLatin1String("encoding\\s*=\\s*[\"']([^\"']*)"));
    return rx.indexIn(first.nodeValue()) != -1 && rx.cap(1).toUpper() != ZLatin1String("UTF-8");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool silenced = (fuzzSilenceMessages(), true);
    (void)silenced;
    if (size > 1 << 16)
        return 0;
    const ZByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    ZDomDocument first;
    if (!first.setContent(bytes))
        return 0;
    bool refs = false;
    const ZString before = describe(first, &refs);
    FUZZ_CHECK(first.doctype().name().isNull() || !first.doctype().isNull());

    ZDomDocument second;
    ZString err;
    const bool ok = declaresOtherEncoding(first) ? second.setContent(first.toString(-1), &err)
                                                 : second.setContent(first.toByteArray(-1), &err);
    // A reference kept for an entity the reader could not expand has no declaration to go with it.
    if (refs)
        return 0;
    FUZZ_CHECK(ok);
    bool refs2 = false;
    FUZZ_CHECK(describe(second, &refs2) == before);
    FUZZ_CHECK(second.doctype().name() == first.doctype().name());
    return 0;
}
