// Writes the tokens of an XML stream reader as one line each, so that whole documents can
// be compared in one assertion.
#ifndef ZXMLREADERTOKENS_H
#define ZXMLREADERTOKENS_H

#include "corelib/xml/zxmlstream.h"
#include "corelib/text/zbytearray.h"

#include <algorithm>
#include <string>

namespace xmltest {

inline std::string str(const ZString &s)
{
    const ZByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

inline std::string str(const ZStringRef &s)
{
    return str(s.toString());
}

// One line for the reader's current token.
inline std::string describe(const ZXmlStreamReader &r)
{
    switch (r.tokenType()) {
    case ZXmlStreamReader::StartDocument:
        return "SD " + str(r.documentVersion()) + " " + str(r.documentEncoding());
    case ZXmlStreamReader::EndDocument:
        return "ED";
    case ZXmlStreamReader::StartElement: {
        std::string s = "SE {" + str(r.namespaceUri()) + "}" + str(r.qualifiedName());
        for (const ZXmlStreamAttribute &a : r.attributes())
            s += " {" + str(a.namespaceUri()) + "}" + str(a.qualifiedName()) + "=" + str(a.value())
                + (a.isDefault() ? "(default)" : "");
        return s;
    }
    case ZXmlStreamReader::EndElement:
        return "EE {" + str(r.namespaceUri()) + "}" + str(r.qualifiedName());
    case ZXmlStreamReader::Characters:
        return std::string(r.isCDATA() ? "CD " : (r.isWhitespace() ? "WS " : "CH ")) + str(r.text());
    case ZXmlStreamReader::Comment:
        return "CO " + str(r.text());
    case ZXmlStreamReader::DTD:
        return "DTD " + str(r.dtdName()) + " " + str(r.text());
    case ZXmlStreamReader::EntityReference:
        return "ER " + str(r.name());
    case ZXmlStreamReader::ProcessingInstruction:
        return "PI " + str(r.processingInstructionTarget()) + " " + str(r.processingInstructionData());
    case ZXmlStreamReader::Invalid:
        return "ERR " + std::to_string(int(r.error())) + " " + str(r.errorString());
    default:
        return "NoToken";
    }
}

// Reads to the end or the first error; a premature end is reported like any error.
inline std::string readAll(ZXmlStreamReader &r, int limit = 100000)
{
    std::string out;
    while (limit-- > 0) {
        r.readNext();
        out += describe(r) + "\n";
        if (r.tokenType() == ZXmlStreamReader::Invalid || r.tokenType() == ZXmlStreamReader::EndDocument)
            break;
    }
    return out;
}

// Feeds the input in the given piece sizes (the last size repeats); premature ends between
// pieces are skipped, so the result must equal reading the whole input at once.
template <typename NextSize>
std::string readInPieces(const std::string &input, NextSize nextSize, int limit = 100000)
{
    ZXmlStreamReader r;
    std::string out;
    size_t fed = 0;
    while (limit-- > 0) {
        r.readNext();
        if (r.tokenType() == ZXmlStreamReader::Invalid && r.error() == ZXmlStreamReader::PrematureEnd
            && fed < input.size()) {
            const size_t n = std::min(input.size() - fed, size_t(nextSize()));
            r.addData(ZByteArray(input.data() + fed, int(n)));
            fed += n;
            continue;
        }
        out += describe(r) + "\n";
        if (r.tokenType() == ZXmlStreamReader::Invalid || r.tokenType() == ZXmlStreamReader::EndDocument)
            break;
    }
    return out;
}

} // namespace xmltest

#endif
