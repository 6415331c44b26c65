#include "help/zhelpdocumentparser_p.h"

#include "corelib/text/zbytearray.h"
#include "help/zhelpentities_p.h"

ZHelpDocumentParser::ZHelpDocumentParser(const ZString &url, const ZByteArray &data)
    : m_url(url), m_text(decodeText(data))
{
}

ZString ZHelpDocumentParser::decodeText(const ZByteArray &data)
{
    const ZString text = ZHelpHtml::decodeDocument(data);
    return text.isEmpty() ? ZString() : text;
}

// One pass: everything from '<' or '&' up to the next '>' or ';' is dropped (a reference
// first yields its character); a tag or control character after a run of more than one
// character becomes one blank.
ZString ZHelpDocumentParser::plainText() const
{
    const int n = m_text.size();
    ZString out;
    out.reserve(n);
    bool inText = true;
    int run = 0;
    int pos = 0;
    while (pos < n) {
        const ZChar c = m_text.at(pos++);
        if (c == ZLatin1Char('<') || c == ZLatin1Char('&')) {
            if (c == ZLatin1Char('<')) {
                if (run > 1)
                    out.append(ZLatin1Char(' '));
            } else {
                out += ZHelpHtml::readEntityReference(m_text, pos);
            }
            run = 0;
            inText = false;
        } else if (!inText && (c == ZLatin1Char('>') || c == ZLatin1Char(';'))) {
            inText = true;
        } else if (!inText) {
            continue;
        } else if (c.isLetterOrNumber() || c.isPrint()) {
            out.append(c.toLower());
            ++run;
        } else {
            if (run > 1)
                out.append(ZLatin1Char(' '));
            run = 0;
        }
    }
    return out;
}
