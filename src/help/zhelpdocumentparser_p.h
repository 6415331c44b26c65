#ifndef ZHELPDOCUMENTPARSER_P_H
#define ZHELPDOCUMENTPARSER_P_H

#include "corelib/text/zstring.h"
#include "help/zhelpglobal.h"

class ZByteArray;

// One help file as the full-text indexer sees it: decoded in its declared character set and
// reduced to lower-cased text with tags dropped and references resolved.
class Z_HELP_EXPORT ZHelpDocumentParser
{
public:
    ZHelpDocumentParser(const ZString &url, const ZByteArray &data);

    ZString url() const { return m_url; }
    ZString text() const { return m_text; }
    ZString plainText() const;

    static ZString decodeText(const ZByteArray &data);

private:
    ZString m_url;
    ZString m_text;
};

#endif // ZHELPDOCUMENTPARSER_P_H
