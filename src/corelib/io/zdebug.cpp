#include "corelib/io/zdebug.h"

#include "corelib/io/zloggingcategory.h"
#include "corelib/io/ztextstream_p.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zobject.h"
#include "corelib/text/zstringlist.h"

#include <algorithm>

ZDebug::~ZDebug()
{
    if (--stream->ref)
        return;
    if (stream->space && stream->buffer.endsWith(ZLatin1Char(' ')))
        stream->buffer.chop(1);
    if (stream->message_output)
        zo_message_output(stream->type, stream->context, stream->buffer);
    delete stream;
}

class ZDebugStateSaverPrivate
{
public:
    explicit ZDebugStateSaverPrivate(ZDebug &dbg)
        : m_dbg(dbg),
          m_spaces(dbg.autoInsertSpaces()),
          m_params(dbg.stream->ts.d_func()->params)
    {
    }
    void restoreState()
    {
        m_dbg.setAutoInsertSpaces(m_spaces);
        m_dbg.stream->ts.d_func()->params = m_params;
    }

    ZDebug &m_dbg;
    const bool m_spaces;
    const ZTextStreamPrivate::Params m_params;
};

ZDebugStateSaver::ZDebugStateSaver(ZDebug &dbg)
    : d_ptr(new ZDebugStateSaverPrivate(dbg))
{
}

ZDebugStateSaver::~ZDebugStateSaver()
{
    d_ptr->restoreState();
    delete d_ptr;
}

ZDebug operator<<(ZDebug debug, const ZObject *object)
{
    if (!object) {
        const bool spacing = debug.autoInsertSpaces();
        debug.nospace() << "ZObject(0x0) ";
        debug.setAutoInsertSpaces(spacing);
        return debug;
    }
    debug.nospace() << object->metaObject()->className() << '(' << static_cast<const void *>(object);
    const ZString name = object->objectName();
    if (!name.isEmpty())
        debug << ", name = " << name;
    debug << ')';
    return debug.space();
}

ZDebug operator<<(ZDebug debug, ZIODevice::OpenMode modes)
{
    ZStringList names;
    if (modes == ZIODevice::NotOpen) {
        names << ZString::fromLatin1("NotOpen");
    } else {
        if (modes & ZIODevice::ReadOnly)
            names << ZString::fromLatin1("ReadOnly");
        if (modes & ZIODevice::WriteOnly)
            names << ZString::fromLatin1("WriteOnly");
        if (modes & ZIODevice::Append)
            names << ZString::fromLatin1("Append");
        if (modes & ZIODevice::Truncate)
            names << ZString::fromLatin1("Truncate");
        if (modes & ZIODevice::Text)
            names << ZString::fromLatin1("Text");
        if (modes & ZIODevice::Unbuffered)
            names << ZString::fromLatin1("Unbuffered");
    }
    std::sort(names.begin(), names.end());
    debug << "OpenMode(" << names.join(ZLatin1Char('|')) << ')';
    return debug;
}

// ---- the logger's stream forms ----

ZDebug ZMessageLogger::messageStream(ZoMsgType type, const ZMessageLogContext &context, const char *category,
                     bool enabled)
{
    ZDebug dbg(type);
    ZMessageLogContext &ctxt = dbg.stream->context;
    ctxt.copy(context);
    if (category)
        ctxt.category = category;
    // A disabled category still gets a stream; it only stays silent.
    dbg.stream->message_output = enabled;
    return dbg;
}

ZDebug ZMessageLogger::debug() const
{
    return messageStream(ZtDebugMsg, context, nullptr, true);
}

ZDebug ZMessageLogger::debug(const ZLoggingCategory &cat) const
{
    return messageStream(ZtDebugMsg, context, cat.categoryName(), cat.isDebugEnabled());
}

ZDebug ZMessageLogger::debug(CategoryFunction catFunc) const
{
    return debug((*catFunc)());
}

ZNoDebug ZMessageLogger::noDebug() const noexcept
{
    return ZNoDebug();
}

ZDebug ZMessageLogger::warning() const
{
    return messageStream(ZtWarningMsg, context, nullptr, true);
}

ZDebug ZMessageLogger::warning(const ZLoggingCategory &cat) const
{
    return messageStream(ZtWarningMsg, context, cat.categoryName(), cat.isWarningEnabled());
}

ZDebug ZMessageLogger::warning(CategoryFunction catFunc) const
{
    return warning((*catFunc)());
}

ZDebug ZMessageLogger::critical() const
{
    return messageStream(ZtCriticalMsg, context, nullptr, true);
}

ZDebug ZMessageLogger::critical(const ZLoggingCategory &cat) const
{
    return messageStream(ZtCriticalMsg, context, cat.categoryName(), cat.isCriticalEnabled());
}

ZDebug ZMessageLogger::critical(CategoryFunction catFunc) const
{
    return critical((*catFunc)());
}
