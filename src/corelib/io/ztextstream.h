#ifndef ZTEXTSTREAM_H
#define ZTEXTSTREAM_H

#include "corelib/global/zflags.h"
#include "corelib/global/zglobal.h"
#include "corelib/io/ziodevice.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zstring.h"

#include <cstdio>

class ZByteArray;
class ZLocale;
class ZTextCodec;
class ZTextStreamPrivate;

// Reads and writes text over a device or a string, buffering in both directions.
// Formatting parameters stay in force for every following write until changed.
class Z_CORE_EXPORT ZTextStream
{
public:
    enum RealNumberNotation { AutoNotation = 0, FixedPoint = 1, Exponential = 2 };
    enum FieldAlignment { FieldLeft = 0, FieldRight = 1, FieldCenter = 2, FieldSignLeft = 3 };
    enum Status { Good = 0, PastEnd = 1, BadData = 2, WriteError = 3 };
    enum NumberFlag {
        ShowPrefix = 0x1,
        AlwaysPoint = 0x2,
        AlwaysSign = 0x4,
        UpperPrefix = 0x8,
        UpperDigits = 0x10
    };
    Z_DECLARE_FLAGS(NumberFlags, NumberFlag)

    ZTextStream();
    explicit ZTextStream(ZIODevice *device);
    explicit ZTextStream(FILE *fileHandle, ZIODevice::OpenMode openMode = ZIODevice::ReadWrite);
    explicit ZTextStream(ZString *string, ZIODevice::OpenMode openMode = ZIODevice::ReadWrite);
    explicit ZTextStream(ZByteArray *array, ZIODevice::OpenMode openMode = ZIODevice::ReadWrite);
    explicit ZTextStream(const ZByteArray &array, ZIODevice::OpenMode openMode = ZIODevice::ReadOnly);
    virtual ~ZTextStream();

    void setCodec(ZTextCodec *codec);
    void setCodec(const char *codecName);
    ZTextCodec *codec() const;
    // The locale numbers are written and read with; the C locale by default.
    void setLocale(const ZLocale &locale);
    ZLocale locale() const;
    void setAutoDetectUnicode(bool enabled);
    bool autoDetectUnicode() const;
    void setGenerateByteOrderMark(bool generate);
    bool generateByteOrderMark() const;

    void setDevice(ZIODevice *device);
    ZIODevice *device() const;

    void setString(ZString *string, ZIODevice::OpenMode openMode = ZIODevice::ReadWrite);
    ZString *string() const;

    Status status() const;
    void setStatus(Status status);
    void resetStatus();

    bool atEnd() const;
    void reset();
    void flush();
    bool seek(zint64 pos);
    zint64 pos() const;

    void skipWhiteSpace();

    ZString readLine(zint64 maxlen = 0);
    ZString readAll();
    ZString read(zint64 maxlen);

    void setFieldAlignment(FieldAlignment alignment);
    FieldAlignment fieldAlignment() const;
    void setPadChar(ZChar ch);
    ZChar padChar() const;
    void setFieldWidth(int width);
    int fieldWidth() const;
    void setNumberFlags(NumberFlags flags);
    NumberFlags numberFlags() const;
    void setIntegerBase(int base);
    int integerBase() const;
    void setRealNumberNotation(RealNumberNotation notation);
    RealNumberNotation realNumberNotation() const;
    void setRealNumberPrecision(int precision);
    int realNumberPrecision() const;

    ZTextStream &operator>>(ZChar &ch);
    ZTextStream &operator>>(char &ch);
    ZTextStream &operator>>(signed short &i);
    ZTextStream &operator>>(unsigned short &i);
    ZTextStream &operator>>(signed int &i);
    ZTextStream &operator>>(unsigned int &i);
    ZTextStream &operator>>(signed long &i);
    ZTextStream &operator>>(unsigned long &i);
    ZTextStream &operator>>(zlonglong &i);
    ZTextStream &operator>>(zulonglong &i);
    ZTextStream &operator>>(float &f);
    ZTextStream &operator>>(double &f);
    ZTextStream &operator>>(ZString &s);
    ZTextStream &operator>>(ZByteArray &array);
    ZTextStream &operator>>(char *c);

    ZTextStream &operator<<(ZChar ch);
    ZTextStream &operator<<(char ch);
    ZTextStream &operator<<(signed short i);
    ZTextStream &operator<<(unsigned short i);
    ZTextStream &operator<<(signed int i);
    ZTextStream &operator<<(unsigned int i);
    ZTextStream &operator<<(signed long i);
    ZTextStream &operator<<(unsigned long i);
    ZTextStream &operator<<(zlonglong i);
    ZTextStream &operator<<(zulonglong i);
    ZTextStream &operator<<(float f);
    ZTextStream &operator<<(double f);
    ZTextStream &operator<<(const ZString &s);
    ZTextStream &operator<<(ZLatin1String s);
    ZTextStream &operator<<(const ZByteArray &array);
    ZTextStream &operator<<(const char *c);
    ZTextStream &operator<<(const void *ptr);

private:
    Z_DISABLE_COPY(ZTextStream)
    friend class ZDebugStateSaverPrivate;
    friend class ZDebug;
    friend class ZTextStreamPrivate;
    ZTextStreamPrivate *d_ptr;
    ZTextStreamPrivate *d_func() { return d_ptr; }
    const ZTextStreamPrivate *d_func() const { return d_ptr; }
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZTextStream::NumberFlags)

typedef ZTextStream &(*ZTextStreamFunction)(ZTextStream &);
typedef void (ZTextStream::*ZTSMFI)(int);
typedef void (ZTextStream::*ZTSMFC)(ZChar);

// A setter call packed with its argument, run when written to a stream.
class Z_CORE_EXPORT ZTextStreamManipulator
{
public:
    ZTextStreamManipulator(ZTSMFI m, int a) : mf(m), mc(nullptr), arg(a), ch() {}
    ZTextStreamManipulator(ZTSMFC m, ZChar c) : mf(nullptr), mc(m), arg(-1), ch(c) {}
    void exec(ZTextStream &s)
    {
        if (mf)
            (s.*mf)(arg);
        else
            (s.*mc)(ch);
    }

private:
    ZTSMFI mf;
    ZTSMFC mc;
    int arg;
    ZChar ch;
};

inline ZTextStream &operator>>(ZTextStream &s, ZTextStreamFunction f) { return (*f)(s); }
inline ZTextStream &operator<<(ZTextStream &s, ZTextStreamFunction f) { return (*f)(s); }
inline ZTextStream &operator<<(ZTextStream &s, ZTextStreamManipulator m)
{
    m.exec(s);
    return s;
}

Z_CORE_EXPORT ZTextStream &bin(ZTextStream &s);
Z_CORE_EXPORT ZTextStream &oct(ZTextStream &s);
Z_CORE_EXPORT ZTextStream &dec(ZTextStream &s);
Z_CORE_EXPORT ZTextStream &hex(ZTextStream &s);

Z_CORE_EXPORT ZTextStream &showbase(ZTextStream &s);
Z_CORE_EXPORT ZTextStream &forcesign(ZTextStream &s);
Z_CORE_EXPORT ZTextStream &forcepoint(ZTextStream &s);
Z_CORE_EXPORT ZTextStream &noshowbase(ZTextStream &s);
Z_CORE_EXPORT ZTextStream &noforcesign(ZTextStream &s);
Z_CORE_EXPORT ZTextStream &noforcepoint(ZTextStream &s);

Z_CORE_EXPORT ZTextStream &uppercasebase(ZTextStream &s);
Z_CORE_EXPORT ZTextStream &uppercasedigits(ZTextStream &s);
Z_CORE_EXPORT ZTextStream &lowercasebase(ZTextStream &s);
Z_CORE_EXPORT ZTextStream &lowercasedigits(ZTextStream &s);

Z_CORE_EXPORT ZTextStream &fixed(ZTextStream &s);
Z_CORE_EXPORT ZTextStream &scientific(ZTextStream &s);

Z_CORE_EXPORT ZTextStream &left(ZTextStream &s);
Z_CORE_EXPORT ZTextStream &right(ZTextStream &s);
Z_CORE_EXPORT ZTextStream &center(ZTextStream &s);

Z_CORE_EXPORT ZTextStream &endl(ZTextStream &s);
Z_CORE_EXPORT ZTextStream &flush(ZTextStream &s);
Z_CORE_EXPORT ZTextStream &reset(ZTextStream &s);

Z_CORE_EXPORT ZTextStream &bom(ZTextStream &s);

Z_CORE_EXPORT ZTextStream &ws(ZTextStream &s);

#endif // ZTEXTSTREAM_H
