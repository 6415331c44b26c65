#ifndef ZHELPUTILITIES_H
#define ZHELPUTILITIES_H

#include "corelib/text/zstring.h"
#include "help/zhelpglobal.h"

class ZByteArray;

// Text helpers shared by the help library's readers, writers and indexers.
class Z_HELP_EXPORT ZHelpUtilities
{
public:
    // "<name>-<owner address>-<counter>"; the counter is per name, 16 bits, and wraps.
    static ZString makeConnectionName(const ZString &name, const void *owner);
    // The page's title element as plain text, or the translated "Untitled".
    static ZString titleFromHtml(const ZString &content);
    // The character set the document declares in its first 1000 bytes, else "utf-8".
    static ZString charsetOfData(const ZByteArray &data);
    static ZString charsetFromXmlDeclaration(const ZByteArray &data);
    static ZString charsetFromHtmlMeta(const ZByteArray &data);

private:
    ZHelpUtilities() = delete;
};

#endif // ZHELPUTILITIES_H
