#include "help/zhelputilities.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zregexp.h"
#include "corelib/thread/zmutex.h"
#include "corelib/tools/zhash.h"
#include "help/zhelpentities_p.h"

ZString ZHelpUtilities::makeConnectionName(const ZString &name, const void *owner)
{
    static ZMutex mutex;
    static ZHash<ZString, zuint16> counters;
    ZMutexLocker locker(&mutex);
    const zuint16 counter = ++counters[name];
    return ZString::fromLatin1("%1-%2-%3")
        .arg(name, ZString::number(zulonglong(zuintptr(owner))), ZString::number(uint(counter)));
}

ZString ZHelpUtilities::titleFromHtml(const ZString &content)
{
    ZString title = ZCoreApplication::translate("ZHelp", "Untitled");
    if (content.isEmpty())
        return title;
    // A "</title>" without "<title>" is no title: without this the text from position 6 on
    // would be taken.
    const int open = content.indexOf(ZLatin1String("<title>"), 0, Zo::CaseInsensitive);
    if (open < 0)
        return title;
    const int start = open + 7;
    const int end = content.indexOf(ZLatin1String("</title>"), 0, Zo::CaseInsensitive);
    if (end - start <= 0)
        return title;
    title = content.mid(start, end - start);
    if (ZHelpHtml::mightBeRichText(title) || title.contains(ZLatin1Char('&')))
        title = ZHelpHtml::plainTextOfHtml(title);
    return title;
}

namespace {

ZString head(const ZByteArray &data)
{
    return ZString::fromUtf8(data.constData(), data.size() < 1000 ? data.size() : 1000);
}

} // namespace

ZString ZHelpUtilities::charsetOfData(const ZByteArray &data)
{
    ZString charset = charsetFromXmlDeclaration(data);
    if (charset.isEmpty())
        charset = charsetFromHtmlMeta(data);
    return charset.isEmpty() ? ZString::fromLatin1("utf-8") : charset;
}

ZString ZHelpUtilities::charsetFromXmlDeclaration(const ZByteArray &data)
{
    ZRegExp rx(ZString::fromLatin1("^\\s*<\\?xml version=\"\\d\\.\\d\" encoding=\"([^\"]+)\"\\?>.*"));
    if (rx.exactMatch(head(data)))
        return rx.cap(1);
    return ZString();
}

ZString ZHelpUtilities::charsetFromHtmlMeta(const ZByteArray &data)
{
    const ZString text = head(data);
    const ZLatin1String meta("<meta");
    int start = text.indexOf(meta, 0, Zo::CaseInsensitive);
    ZRegExp rx(ZString::fromLatin1("charset=([^\"\\s]+)"));
    while (start != -1) {
        const int end = text.indexOf(ZLatin1Char('>'), start) + 1;
        if (end <= start)
            break;
        const ZString tag = text.mid(start, end - start).toLower();
        if (rx.indexIn(tag) != -1)
            return rx.cap(1);
        start = text.indexOf(meta, end, Zo::CaseInsensitive);
    }
    return ZString();
}
