#ifndef ZTEXTSTREAM_P_H
#define ZTEXTSTREAM_P_H

#include "corelib/codecs/ztextcodec.h"
#include "corelib/io/ztextstream.h"
#include "corelib/kernel/zobject.h"
#include "corelib/text/zlocale_data_p.h"


// Flushes the stream it serves when its device is about to close.
class Z_CORE_EXPORT ZDeviceClosedNotifier : public ZObject
{
    Z_OBJECT
public:
    ZDeviceClosedNotifier() : stream(nullptr) {}

    void attach(ZTextStream *s, ZIODevice *device)
    {
        // Through the handle: the old device may already be gone.
        ZObject::disconnect(connection);
        connection = ZMetaObject::Connection();
        if (device)
            connection = connect(device, SIGNAL(aboutToClose()), this, SLOT(flushStream()));
        stream = s;
    }
    void detach()
    {
        ZObject::disconnect(connection);
        connection = ZMetaObject::Connection();
    }

public Z_SLOTS:
    void flushStream() { stream->flush(); }

private:
    ZTextStream *stream;
    ZMetaObject::Connection connection;
};

class ZTextStreamPrivate
{
public:
    // Formatting state, copied as a whole by ZDebugStateSaver.
    struct Params
    {
        int realNumberPrecision = 6;
        int integerBase = 0;
        int fieldWidth = 0;
        ZChar padChar = ZLatin1Char(' ');
        ZTextStream::FieldAlignment fieldAlignment = ZTextStream::FieldRight;
        ZTextStream::RealNumberNotation realNumberNotation = ZTextStream::AutoNotation;
        ZTextStream::NumberFlags numberFlags;
    };

    enum TokenDelimiter { Space, NotSpace, EndOfLine };
    enum NumberParsingStatus { npsOk, npsMissingDigit, npsInvalidPrefix };

    explicit ZTextStreamPrivate(ZTextStream *q);
    static ZTextStreamPrivate *get(ZTextStream *stream) { return stream->d_ptr; }
    ~ZTextStreamPrivate();
    void reset();

    // device
    ZIODevice *device;
    ZDeviceClosedNotifier deviceClosedNotifier;

    // string
    ZString *string;
    int stringOffset;

    // codec
    ZTextCodec *codec;
    ZTextCodec::ConverterState readConverterState;
    ZTextCodec::ConverterState writeConverterState;
    ZTextCodec::ConverterState *readConverterSavedState;

    ZString writeBuffer;
    ZString readBuffer;
    int readBufferOffset;
    int readConverterSavedStateOffset; // characters dropped since the state was remembered
    zint64 readBufferStartDevicePos;

    Params params;
    ZTextStream::Status status;
    // The C locale unless set; the record of localeObject, read directly by the number code.
    const ZLocaleData *locale;
    ZLocale localeObject;

    ZTextStream *z_ptr;

    int lastTokenSize;
    bool deleteDevice;
    bool autoDetectUnicode;

    bool scan(const ZChar **ptr, int *tokenLength, int maxlen, TokenDelimiter delimiter);
    // Skips white space and points at the word that follows; false past the end.
    bool scanWord(const ZChar **ptr, int *length);
    const ZChar *readPtr() const;
    void consumeLastToken();
    void consume(int nchars);
    void saveConverterState(zint64 newPos);
    void restoreToSavedConverterState();

    ZString read(int maxlen);
    bool fillReadBuffer(zint64 maxBytes = -1);
    void resetReadBuffer();
    void flushWriteBuffer();
    void write(const ZString &data);
    void putString(const ZString &ch, bool number = false);
    void putNumber(zuint64 number, bool negative);
    bool getChar(ZChar *ch);
    void ungetChar(ZChar ch);
    // The magnitude and its sign; overflow is set when the digits did not fit 64 bits.
    NumberParsingStatus getNumber(zuint64 *magnitude, bool *negative, bool *overflow);
    bool getReal(double *f);

    bool isCLocale() const;
    // Group separators are written unless the locale is C or omits them.
    bool groupsNumbers() const;
    // Sets the locale by its data record; null means the C locale.
    void setLocaleData(const ZLocaleData *data) { locale = data ? data : ZLocaleData::c(); }

    // Guards the operations that need a device or a string.
    bool checkValid() const;
};

#endif // ZTEXTSTREAM_P_H
