#ifndef ZDEBUG_H
#define ZDEBUG_H

#include "corelib/global/zlogging.h"
#include "corelib/io/ztextstream.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringref.h"
#include "corelib/tools/zlist.h"

class ZObject;

// Human-readable rendering of values, separated by blanks. Copies share one record; a
// message stream hands its text to the logger when the last copy goes.
class Z_CORE_EXPORT ZDebug
{
    friend class ZMessageLogger;
    friend class ZDebugStateSaverPrivate;

    struct Stream
    {
        explicit Stream(ZIODevice *device)
            : ts(device), ref(1), type(ZtDebugMsg), space(true), message_output(false) {}
        explicit Stream(ZString *string)
            : ts(string, ZIODevice::WriteOnly), ref(1), type(ZtDebugMsg), space(true), message_output(false) {}
        explicit Stream(ZoMsgType t)
            : ts(&buffer, ZIODevice::WriteOnly), ref(1), type(t), space(true), message_output(true) {}

        // The buffer comes first so that it outlives the text stream writing into it.
        ZString buffer;
        ZTextStream ts;
        int ref;
        ZoMsgType type;
        bool space;
        bool message_output;
        ZMessageLogContext context;
    } *stream;

public:
    inline ZDebug(ZIODevice *device) : stream(new Stream(device)) {}
    inline ZDebug(ZString *string) : stream(new Stream(string)) {}
    inline ZDebug(ZoMsgType t) : stream(new Stream(t)) {}
    inline ZDebug(const ZDebug &o) : stream(o.stream) { ++stream->ref; }
    inline ZDebug &operator=(const ZDebug &other);
    ~ZDebug();
    inline void swap(ZDebug &other) noexcept
    {
        Stream *tmp = stream;
        stream = other.stream;
        other.stream = tmp;
    }

    inline ZDebug &space()
    {
        stream->space = true;
        stream->ts << ZLatin1Char(' ');
        return *this;
    }
    inline ZDebug &nospace()
    {
        stream->space = false;
        return *this;
    }
    inline ZDebug &maybeSpace()
    {
        if (stream->space)
            stream->ts << ZLatin1Char(' ');
        return *this;
    }

    bool autoInsertSpaces() const { return stream->space; }
    void setAutoInsertSpaces(bool b) { stream->space = b; }

    inline ZDebug &operator<<(ZChar t)
    {
        stream->ts << '\'' << t << '\'';
        return maybeSpace();
    }
    inline ZDebug &operator<<(bool t)
    {
        stream->ts << (t ? "true" : "false");
        return maybeSpace();
    }
    inline ZDebug &operator<<(char t)
    {
        stream->ts << t;
        return maybeSpace();
    }
    inline ZDebug &operator<<(signed short t) { stream->ts << t; return maybeSpace(); }
    inline ZDebug &operator<<(unsigned short t) { stream->ts << t; return maybeSpace(); }
    inline ZDebug &operator<<(signed int t) { stream->ts << t; return maybeSpace(); }
    inline ZDebug &operator<<(unsigned int t) { stream->ts << t; return maybeSpace(); }
    inline ZDebug &operator<<(signed long t) { stream->ts << t; return maybeSpace(); }
    inline ZDebug &operator<<(unsigned long t) { stream->ts << t; return maybeSpace(); }
    inline ZDebug &operator<<(zint64 t) { stream->ts << t; return maybeSpace(); }
    inline ZDebug &operator<<(zuint64 t) { stream->ts << t; return maybeSpace(); }
    inline ZDebug &operator<<(float t) { stream->ts << t; return maybeSpace(); }
    inline ZDebug &operator<<(double t) { stream->ts << t; return maybeSpace(); }
    inline ZDebug &operator<<(const char *t)
    {
        stream->ts << ZString::fromUtf8(t);
        return maybeSpace();
    }
    inline ZDebug &operator<<(const ZString &t)
    {
        stream->ts << '"' << t << '"';
        return maybeSpace();
    }
    inline ZDebug &operator<<(const ZStringRef &t) { return operator<<(t.toString()); }
    inline ZDebug &operator<<(ZLatin1String t)
    {
        stream->ts << '"' << t << '"';
        return maybeSpace();
    }
    inline ZDebug &operator<<(const ZByteArray &t)
    {
        stream->ts << '"' << t << '"';
        return maybeSpace();
    }
    inline ZDebug &operator<<(const void *t)
    {
        stream->ts << t;
        return maybeSpace();
    }
    inline ZDebug &operator<<(ZTextStreamFunction f)
    {
        stream->ts << f;
        return *this;
    }
    inline ZDebug &operator<<(ZTextStreamManipulator m)
    {
        stream->ts << m;
        return *this;
    }
};

inline ZDebug &ZDebug::operator=(const ZDebug &other)
{
    if (this != &other) {
        ZDebug copy(other);
        swap(copy);
    }
    return *this;
}

class ZDebugStateSaverPrivate;

// Restores the stream's spacing and formatting state when it goes out of scope.
class Z_CORE_EXPORT ZDebugStateSaver
{
public:
    explicit ZDebugStateSaver(ZDebug &dbg);
    ~ZDebugStateSaver();

private:
    Z_DISABLE_COPY(ZDebugStateSaver)
    ZDebugStateSaverPrivate *d_ptr;
};

// The stream of disabled debug output: takes anything and writes nothing.
class ZNoDebug
{
public:
    inline ZNoDebug &space() { return *this; }
    inline ZNoDebug &nospace() { return *this; }
    inline ZNoDebug &maybeSpace() { return *this; }
    template <typename T>
    inline ZNoDebug &operator<<(const T &) { return *this; }
};

// "(" then the items separated by ", " then ")".
template <class T>
inline ZDebug operator<<(ZDebug debug, const ZList<T> &list)
{
    const bool oldSetting = debug.autoInsertSpaces();
    debug.nospace() << '(';
    for (int i = 0; i < list.size(); ++i) {
        if (i)
            debug << ", ";
        debug << list.at(i);
    }
    debug << ')';
    debug.setAutoInsertSpaces(oldSetting);
    return debug.maybeSpace();
}

Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZObject *object);
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, ZIODevice::OpenMode modes);

#endif // ZDEBUG_H
