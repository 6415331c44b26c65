#include "corelib/io/ztextstream.h"
#include "corelib/io/ztextstream_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zbuffer.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zfiledevice.h"
#include "corelib/text/zlocale_data_p.h"

#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const int ChunkSize = 16384;

inline bool noDevice(const ZTextStreamPrivate *d)
{
    if (!d->string && !d->device) {
        ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO).warning("ZTextStream: No device");
        return true;
    }
    return false;
}

void copyConverterState(ZTextCodec::ConverterState *to, const ZTextCodec::ConverterState *from)
{
    to->flags = from->flags;
    to->pendingCount = from->pendingCount;
    to->invalidCount = from->invalidCount;
    to->stateData[0] = from->stateData[0];
    to->stateData[1] = from->stateData[1];
    to->stateData[2] = from->stateData[2];
}

// A fresh state in place; ConverterState cannot be copied or assigned.
void resetConverterState(ZTextCodec::ConverterState *state)
{
    state->~ConverterState();
    new (state) ZTextCodec::ConverterState();
}

// The index of the first line feed among n units, or -1.
int findLineFeed(const ZChar *p, int n)
{
    const ushort *u = reinterpret_cast<const ushort *>(p);
    int i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi16('\n');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + i));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(v, lf));
        if (mask)
            return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; i < n; ++i) {
        if (u[i] == '\n')
            return i;
    }
    return -1;
}

} // namespace

ZTextStreamPrivate::ZTextStreamPrivate(ZTextStream *q)
    : readConverterSavedState(nullptr), locale(ZLocaleData::c()), localeObject(ZLocale::c()), z_ptr(q)
{
    reset();
}

ZTextStreamPrivate::~ZTextStreamPrivate()
{
    if (deleteDevice) {
        device->blockSignals(true);
        delete device;
    }
    delete readConverterSavedState;
}

void ZTextStreamPrivate::reset()
{
    params = Params();
    device = nullptr;
    deleteDevice = false;
    string = nullptr;
    stringOffset = 0;
    codec = ZTextCodec::codecForLocale();
    resetConverterState(&readConverterState);
    resetConverterState(&writeConverterState);
    delete readConverterSavedState;
    readConverterSavedState = nullptr;
    writeConverterState.flags |= ZTextCodec::HeaderDone;
    autoDetectUnicode = true;
    readBufferOffset = 0;
    readConverterSavedStateOffset = 0;
    readBufferStartDevicePos = 0;
    lastTokenSize = 0;
    status = ZTextStream::Good;
}

bool ZTextStreamPrivate::checkValid() const
{
    return !noDevice(this);
}

bool ZTextStreamPrivate::groupsNumbers() const
{
    return !isCLocale() && !(localeObject.numberOptions() & ZLocale::OmitGroupSeparator);
}

bool ZTextStreamPrivate::isCLocale() const
{
    return locale->id() == ZLocaleData::c()->id();
}

bool ZTextStreamPrivate::fillReadBuffer(zint64 maxBytes)
{
    const bool textModeEnabled = device->isTextModeEnabled();
    if (textModeEnabled)
        device->setTextModeEnabled(false);

    char buf[ChunkSize];
    const zint64 ask = (maxBytes != -1 && maxBytes < ChunkSize) ? maxBytes : zint64(ChunkSize);
    zint64 bytesRead = 0;
    // Standard input is read by lines so that an interactive reader sees each line at once.
    ZFile *file = zobject_cast<ZFile *>(device);
    if (device->isSequential() && file && file->handle() == 0)
        bytesRead = device->readLine(buf, ask);
    else
        bytesRead = device->read(buf, ask);

    if (!codec || autoDetectUnicode) {
        autoDetectUnicode = false;
        codec = ZTextCodec::codecForUtfText(ZByteArray::fromRawData(buf, int(bytesRead > 0 ? bytesRead : 0)), codec);
        if (!codec) {
            codec = ZTextCodec::codecForLocale();
            writeConverterState.flags |= ZTextCodec::HeaderDone;
        }
    }

    if (bytesRead <= 0) {
        if (textModeEnabled)
            device->setTextModeEnabled(true);
        return false;
    }

    const int oldReadBufferSize = readBuffer.size();
    readBuffer += codec->toUnicode(buf, int(bytesRead), &readConverterState);

    if (textModeEnabled) {
        device->setTextModeEnabled(true);
        // Every carriage return goes, not only those before a line feed.
        int to = oldReadBufferSize;
        ZChar *data = readBuffer.data();
        const int size = readBuffer.size();
        for (int from = oldReadBufferSize; from < size; ++from) {
            if (data[from] != ZLatin1Char('\r'))
                data[to++] = data[from];
        }
        readBuffer.truncate(to);
    }
    return true;
}

void ZTextStreamPrivate::resetReadBuffer()
{
    readBuffer.clear();
    readBufferOffset = 0;
    readBufferStartDevicePos = device ? device->pos() : 0;
}

void ZTextStreamPrivate::flushWriteBuffer()
{
    if (string || !device)
        return;
    if (status != ZTextStream::Good)
        return;
    if (writeBuffer.isEmpty())
        return;

    const bool textModeEnabled = device->isTextModeEnabled();
    if (textModeEnabled) {
        device->setTextModeEnabled(false);
        writeBuffer.replace(ZLatin1Char('\n'), ZLatin1String("\r\n"));
    }

    if (!codec)
        codec = ZTextCodec::codecForLocale();
    const ZByteArray data = codec->fromUnicode(writeBuffer.constData(), writeBuffer.size(), &writeConverterState);
    writeBuffer.clear();

    const zint64 bytesWritten = device->write(data.constData(), data.size());
    if (bytesWritten <= 0) {
        if (textModeEnabled)
            device->setTextModeEnabled(true);
        z_ptr->setStatus(ZTextStream::WriteError);
        return;
    }

    if (textModeEnabled)
        device->setTextModeEnabled(true);

    ZFileDevice *file = zobject_cast<ZFileDevice *>(device);
    const bool flushed = !file || file->flush();
    if (!flushed || bytesWritten != zint64(data.size()))
        z_ptr->setStatus(ZTextStream::WriteError);
}

ZString ZTextStreamPrivate::read(int maxlen)
{
    ZString ret;
    if (string) {
        lastTokenSize = zMin(maxlen, string->size() - stringOffset);
        ret = string->mid(stringOffset, lastTokenSize);
    } else {
        while (readBuffer.size() - readBufferOffset < maxlen && fillReadBuffer()) {
        }
        lastTokenSize = zMin(maxlen, readBuffer.size() - readBufferOffset);
        ret = readBuffer.mid(readBufferOffset, lastTokenSize);
    }
    consumeLastToken();
    return ret;
}

bool ZTextStreamPrivate::scan(const ZChar **ptr, int *length, int maxlen, TokenDelimiter delimiter)
{
    int totalSize = 0;
    int delimSize = 0;
    bool consumeDelimiter = false;
    bool foundToken = false;
    int startOffset = device ? readBufferOffset : stringOffset;
    ZChar lastChar;

    bool canStillReadFromDevice = true;
    do {
        int endOffset;
        const ZChar *chPtr;
        if (device) {
            chPtr = readBuffer.constData();
            endOffset = readBuffer.size();
        } else {
            chPtr = string->constData();
            endOffset = string->size();
        }
        chPtr += startOffset;

        if (delimiter == EndOfLine) {
            // Lines are found with a vector search for the line feed rather than unit by
            // unit; the result is the loop's below.
            int avail = endOffset - startOffset;
            if (maxlen && avail > maxlen - totalSize)
                avail = maxlen - totalSize;
            const int at = findLineFeed(chPtr, avail);
            const int n = at < 0 ? avail : at + 1;
            if (at >= 0) {
                const ZChar before = at > 0 ? chPtr[at - 1] : lastChar;
                foundToken = true;
                delimSize = before == ZLatin1Char('\r') ? 2 : 1;
                consumeDelimiter = true;
            }
            if (n > 0)
                lastChar = chPtr[n - 1];
            totalSize += n;
            startOffset += n;
            continue;
        }

        for (; !foundToken && startOffset < endOffset && (!maxlen || totalSize < maxlen); ++startOffset) {
            const ZChar ch = *chPtr++;
            ++totalSize;

            switch (delimiter) {
            case Space:
                if (ch.isSpace()) {
                    foundToken = true;
                    delimSize = 1;
                }
                break;
            case NotSpace:
                if (!ch.isSpace()) {
                    foundToken = true;
                    delimSize = 1;
                }
                break;
            case EndOfLine:
                if (ch == ZLatin1Char('\n')) {
                    foundToken = true;
                    delimSize = (lastChar == ZLatin1Char('\r')) ? 2 : 1;
                    consumeDelimiter = true;
                }
                lastChar = ch;
                break;
            }
        }
    } while (!foundToken && (!maxlen || totalSize < maxlen)
             && (device && (canStillReadFromDevice = fillReadBuffer())));

    if (totalSize == 0)
        return false;

    // End of data ends the token, but not while more could come.
    if (!foundToken && (!maxlen || totalSize < maxlen)
        && (totalSize == 0 || (string && stringOffset + totalSize < string->size())
            || (device && !device->atEnd() && canStillReadFromDevice))) {
        return false;
    }

    if (delimiter == EndOfLine && totalSize > 0 && !foundToken) {
        if (((string && stringOffset + totalSize == string->size()) || (device && device->atEnd()))
            && lastChar == ZLatin1Char('\r')) {
            consumeDelimiter = true;
            ++delimSize;
        }
    }

    if (length)
        *length = totalSize - delimSize;
    if (ptr)
        *ptr = readPtr();

    lastTokenSize = totalSize;
    if (!consumeDelimiter)
        lastTokenSize -= delimSize;
    return true;
}

const ZChar *ZTextStreamPrivate::readPtr() const
{
    if (string)
        return string->constData() + stringOffset;
    return readBuffer.constData() + readBufferOffset;
}

void ZTextStreamPrivate::consumeLastToken()
{
    if (lastTokenSize)
        consume(lastTokenSize);
    lastTokenSize = 0;
}

void ZTextStreamPrivate::consume(int size)
{
    if (string) {
        stringOffset += size;
        if (stringOffset > string->size())
            stringOffset = string->size();
    } else {
        readBufferOffset += size;
        if (readBufferOffset >= readBuffer.size()) {
            readBufferOffset = 0;
            readBuffer.clear();
            saveConverterState(device->pos());
        } else if (readBufferOffset > ChunkSize) {
            readBuffer = readBuffer.remove(0, readBufferOffset);
            readConverterSavedStateOffset += readBufferOffset;
            readBufferOffset = 0;
        }
    }
}

void ZTextStreamPrivate::saveConverterState(zint64 newPos)
{
    // Codec-private data cannot be copied: the position then stays where it was.
    if (readConverterState.privateData)
        return;
    if (!readConverterSavedState)
        readConverterSavedState = new ZTextCodec::ConverterState;
    copyConverterState(readConverterSavedState, &readConverterState);
    readBufferStartDevicePos = newPos;
    readConverterSavedStateOffset = 0;
}

void ZTextStreamPrivate::restoreToSavedConverterState()
{
    if (readConverterSavedState) {
        resetConverterState(&readConverterState);
        copyConverterState(&readConverterState, readConverterSavedState);
    } else {
        resetConverterState(&readConverterState);
    }
}

void ZTextStreamPrivate::write(const ZString &data)
{
    if (string) {
        string->append(data);
    } else {
        writeBuffer += data;
        if (writeBuffer.size() > ChunkSize)
            flushWriteBuffer();
    }
}

bool ZTextStreamPrivate::getChar(ZChar *ch)
{
    if ((string && stringOffset == string->size())
        || (device && readBuffer.isEmpty() && !fillReadBuffer())) {
        if (ch)
            *ch = ZChar();
        return false;
    }
    if (ch)
        *ch = *readPtr();
    consume(1);
    return true;
}

void ZTextStreamPrivate::ungetChar(ZChar ch)
{
    if (string) {
        if (stringOffset == 0)
            string->prepend(ch);
        else
            (*string)[--stringOffset] = ch;
        return;
    }
    if (readBufferOffset == 0) {
        readBuffer.prepend(ch);
        return;
    }
    readBuffer[--readBufferOffset] = ch;
}

void ZTextStreamPrivate::putString(const ZString &s, bool number)
{
    ZString tmp = s;
    const int padSize = params.fieldWidth - s.size();
    if (padSize > 0) {
        const ZString pad(padSize, params.padChar);
        switch (params.fieldAlignment) {
        case ZTextStream::FieldLeft:
            tmp.append(pad);
            break;
        case ZTextStream::FieldRight:
        case ZTextStream::FieldSignLeft:
            tmp.prepend(pad);
            if (params.fieldAlignment == ZTextStream::FieldSignLeft && number) {
                const ZChar sign = s.size() > 0 ? s.at(0) : ZChar();
                if (sign == ZChar(locale->m_minus) || sign == ZChar(locale->m_plus)) {
                    // The sign moves in front of the padding, a pad character takes its place.
                    tmp.replace(0, 1, ZString(1, sign));
                    tmp[padSize] = params.padChar;
                }
            }
            break;
        case ZTextStream::FieldCenter:
            tmp.prepend(ZString(padSize / 2, params.padChar));
            tmp.append(ZString(padSize - padSize / 2, params.padChar));
            break;
        }
    }
    write(tmp);
}

ZTextStream::ZTextStream()
    : d_ptr(new ZTextStreamPrivate(this))
{
    d_ptr->status = Good;
}

ZTextStream::ZTextStream(ZIODevice *device)
    : d_ptr(new ZTextStreamPrivate(this))
{
    Z_D(ZTextStream);
    d->device = device;
    d->deviceClosedNotifier.attach(this, device);
    d->status = Good;
}

ZTextStream::ZTextStream(ZString *string, ZIODevice::OpenMode)
    : d_ptr(new ZTextStreamPrivate(this))
{
    Z_D(ZTextStream);
    d->string = string;
    d->status = Good;
}

ZTextStream::ZTextStream(ZByteArray *array, ZIODevice::OpenMode openMode)
    : d_ptr(new ZTextStreamPrivate(this))
{
    Z_D(ZTextStream);
    d->device = new ZBuffer(array);
    d->device->open(openMode);
    d->deleteDevice = true;
    d->deviceClosedNotifier.attach(this, d->device);
    d->status = Good;
}

ZTextStream::ZTextStream(const ZByteArray &array, ZIODevice::OpenMode openMode)
    : d_ptr(new ZTextStreamPrivate(this))
{
    Z_D(ZTextStream);
    ZBuffer *buffer = new ZBuffer;
    buffer->setData(array);
    buffer->open(openMode);
    d->device = buffer;
    d->deleteDevice = true;
    d->deviceClosedNotifier.attach(this, d->device);
    d->status = Good;
}

ZTextStream::ZTextStream(FILE *fileHandle, ZIODevice::OpenMode openMode)
    : d_ptr(new ZTextStreamPrivate(this))
{
    Z_D(ZTextStream);
    // The runtime stream stays open when the file closes.
    ZFile *file = new ZFile;
    file->open(fileHandle, openMode, ZFileDevice::DontCloseHandle);
    d->device = file;
    d->deleteDevice = true;
    d->deviceClosedNotifier.attach(this, d->device);
    d->status = Good;
}

ZTextStream::~ZTextStream()
{
    Z_D(ZTextStream);
    if (!d->writeBuffer.isEmpty())
        d->flushWriteBuffer();
    delete d_ptr;
}

void ZTextStream::reset()
{
    Z_D(ZTextStream);
    d->params = ZTextStreamPrivate::Params();
}

void ZTextStream::flush()
{
    d_func()->flushWriteBuffer();
}

bool ZTextStream::seek(zint64 pos)
{
    Z_D(ZTextStream);
    d->lastTokenSize = 0;

    if (d->device) {
        d->flushWriteBuffer();
        if (!d->device->seek(pos))
            return false;
        d->resetReadBuffer();
        resetConverterState(&d->readConverterState);
        resetConverterState(&d->writeConverterState);
        delete d->readConverterSavedState;
        d->readConverterSavedState = nullptr;
        d->writeConverterState.flags |= ZTextCodec::HeaderDone;
        return true;
    }

    if (d->string && pos >= 0 && pos <= d->string->size()) {
        d->stringOffset = int(pos);
        return true;
    }
    return false;
}

zint64 ZTextStream::pos() const
{
    Z_D(const ZTextStream);
    if (d->device) {
        if (d->readBuffer.isEmpty())
            return d->device->pos();
        if (d->device->isSequential())
            return 0;

        // The buffered stretch is decoded again byte by byte up to the read offset.
        ZTextStreamPrivate *thatd = const_cast<ZTextStreamPrivate *>(d);
        if (!thatd->device->seek(d->readBufferStartDevicePos))
            return zint64(-1);
        thatd->readBuffer.clear();
        thatd->restoreToSavedConverterState();
        if (d->readBufferStartDevicePos == 0)
            thatd->autoDetectUnicode = true;

        const int target = d->readBufferOffset + d->readConverterSavedStateOffset;
        thatd->readBufferOffset = 0;
        while (d->readBuffer.size() < target) {
            if (!thatd->fillReadBuffer(1))
                return zint64(-1);
        }
        thatd->readBufferOffset = target;
        thatd->readConverterSavedStateOffset = 0;
        return d->device->pos();
    }

    if (d->string)
        return d->stringOffset;

    ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO).warning("ZTextStream::pos: no device");
    return zint64(-1);
}

void ZTextStream::skipWhiteSpace()
{
    Z_D(ZTextStream);
    if (!d->checkValid())
        return;
    d->scan(nullptr, nullptr, 0, ZTextStreamPrivate::NotSpace);
    d->consumeLastToken();
}

void ZTextStream::setDevice(ZIODevice *device)
{
    Z_D(ZTextStream);
    flush();
    if (d->deleteDevice) {
        d->deviceClosedNotifier.detach();
        delete d->device;
        d->deleteDevice = false;
    }
    d->reset();
    d->status = Good;
    d->device = device;
    d->resetReadBuffer();
    d->deviceClosedNotifier.attach(this, d->device);
}

ZIODevice *ZTextStream::device() const
{
    return d_func()->device;
}

void ZTextStream::setString(ZString *string, ZIODevice::OpenMode)
{
    Z_D(ZTextStream);
    flush();
    if (d->deleteDevice) {
        d->deviceClosedNotifier.detach();
        d->device->blockSignals(true);
        delete d->device;
        d->deleteDevice = false;
    }
    d->reset();
    d->status = Good;
    d->string = string;
}

ZString *ZTextStream::string() const
{
    return d_func()->string;
}

void ZTextStream::setFieldAlignment(FieldAlignment mode) { d_func()->params.fieldAlignment = mode; }
ZTextStream::FieldAlignment ZTextStream::fieldAlignment() const { return d_func()->params.fieldAlignment; }
void ZTextStream::setPadChar(ZChar ch) { d_func()->params.padChar = ch; }
ZChar ZTextStream::padChar() const { return d_func()->params.padChar; }
void ZTextStream::setFieldWidth(int width) { d_func()->params.fieldWidth = width; }
int ZTextStream::fieldWidth() const { return d_func()->params.fieldWidth; }
void ZTextStream::setNumberFlags(NumberFlags flags) { d_func()->params.numberFlags = flags; }
ZTextStream::NumberFlags ZTextStream::numberFlags() const { return d_func()->params.numberFlags; }
void ZTextStream::setIntegerBase(int base) { d_func()->params.integerBase = base; }
int ZTextStream::integerBase() const { return d_func()->params.integerBase; }
void ZTextStream::setRealNumberNotation(RealNumberNotation notation) { d_func()->params.realNumberNotation = notation; }
ZTextStream::RealNumberNotation ZTextStream::realNumberNotation() const { return d_func()->params.realNumberNotation; }

void ZTextStream::setRealNumberPrecision(int precision)
{
    Z_D(ZTextStream);
    if (precision < 0) {
        ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO)
            .warning("ZTextStream::setRealNumberPrecision: Invalid precision (%d)", precision);
        d->params.realNumberPrecision = 6;
        return;
    }
    d->params.realNumberPrecision = precision;
}

int ZTextStream::realNumberPrecision() const { return d_func()->params.realNumberPrecision; }

ZTextStream::Status ZTextStream::status() const { return d_func()->status; }
void ZTextStream::resetStatus() { d_func()->status = Good; }

void ZTextStream::setStatus(Status status)
{
    Z_D(ZTextStream);
    if (d->status == Good)
        d->status = status;
}

bool ZTextStream::atEnd() const
{
    Z_D(const ZTextStream);
    if (!d->checkValid())
        return true;
    if (d->string)
        return d->string->size() == d->stringOffset;
    return d->readBuffer.isEmpty() && d->device->atEnd();
}

ZString ZTextStream::readAll()
{
    Z_D(ZTextStream);
    if (!d->checkValid())
        return ZString();
    return d->read(INT_MAX);
}

ZString ZTextStream::readLine(zint64 maxlen)
{
    Z_D(ZTextStream);
    if (!d->checkValid())
        return ZString();

    // A limit beyond int's range must not wrap into a negative one.
    const int limit = maxlen > INT_MAX ? INT_MAX : (maxlen < 0 ? 0 : int(maxlen));
    const ZChar *readPtr;
    int length;
    if (!d->scan(&readPtr, &length, limit, ZTextStreamPrivate::EndOfLine))
        return ZString();

    ZString tmp = ZString(readPtr, length);
    d->consumeLastToken();
    return tmp;
}

ZString ZTextStream::read(zint64 maxlen)
{
    Z_D(ZTextStream);
    if (!d->checkValid())
        return ZString();
    if (maxlen <= 0)
        return ZString::fromLatin1(""); // empty, not null
    return d->read(maxlen > INT_MAX ? INT_MAX : int(maxlen));
}

void ZTextStream::setCodec(ZTextCodec *codec)
{
    Z_D(ZTextStream);
    zint64 seekPos = -1;
    if (!d->readBuffer.isEmpty() && !d->device->isSequential())
        seekPos = pos();
    d->codec = codec;
    if (seekPos >= 0 && !d->readBuffer.isEmpty())
        seek(seekPos);
}

void ZTextStream::setCodec(const char *codecName)
{
    ZTextCodec *codec = ZTextCodec::codecForName(codecName);
    if (codec)
        setCodec(codec);
}

ZTextCodec *ZTextStream::codec() const { return d_func()->codec; }

void ZTextStream::setLocale(const ZLocale &locale)
{
    Z_D(ZTextStream);
    d->localeObject = locale;
    d->locale = ZLocalePrivate::get(locale)->m_data;
}

ZLocale ZTextStream::locale() const { return d_func()->localeObject; }
void ZTextStream::setAutoDetectUnicode(bool enabled) { d_func()->autoDetectUnicode = enabled; }
bool ZTextStream::autoDetectUnicode() const { return d_func()->autoDetectUnicode; }

void ZTextStream::setGenerateByteOrderMark(bool generate)
{
    Z_D(ZTextStream);
    if (d->writeBuffer.isEmpty()) {
        if (generate)
            d->writeConverterState.flags &= ~ZTextCodec::HeaderDone;
        else
            d->writeConverterState.flags |= ZTextCodec::HeaderDone;
    }
}

bool ZTextStream::generateByteOrderMark() const
{
    return !(d_func()->writeConverterState.flags & ZTextCodec::HeaderDone);
}

// ---- text input ----

ZTextStream &ZTextStream::operator>>(ZChar &c)
{
    Z_D(ZTextStream);
    if (!d->checkValid())
        return *this;
    d->scan(nullptr, nullptr, 0, ZTextStreamPrivate::NotSpace);
    if (!d->getChar(&c))
        setStatus(PastEnd);
    return *this;
}

ZTextStream &ZTextStream::operator>>(char &c)
{
    ZChar ch;
    *this >> ch;
    c = ch.toLatin1();
    return *this;
}

bool ZTextStreamPrivate::scanWord(const ZChar **ptr, int *length)
{
    scan(nullptr, nullptr, 0, NotSpace);
    consumeLastToken();
    return scan(ptr, length, 0, Space);
}

ZTextStream &ZTextStream::operator>>(ZString &str)
{
    Z_D(ZTextStream);
    if (!d->checkValid())
        return *this;

    str.clear();
    const ZChar *ptr;
    int length;
    if (!d->scanWord(&ptr, &length)) {
        setStatus(PastEnd);
        return *this;
    }
    str = ZString(ptr, length);
    d->consumeLastToken();
    return *this;
}

ZTextStream &ZTextStream::operator>>(ZByteArray &array)
{
    Z_D(ZTextStream);
    if (!d->checkValid())
        return *this;

    array.clear();
    const ZChar *ptr;
    int length;
    if (!d->scanWord(&ptr, &length)) {
        setStatus(PastEnd);
        return *this;
    }
    for (int i = 0; i < length; ++i)
        array += ptr[i].toLatin1();
    d->consumeLastToken();
    return *this;
}

ZTextStream &ZTextStream::operator>>(char *c)
{
    Z_D(ZTextStream);
    *c = 0;
    if (!d->checkValid())
        return *this;
    const ZChar *ptr;
    int length;
    if (!d->scanWord(&ptr, &length)) {
        setStatus(PastEnd);
        return *this;
    }
    for (int i = 0; i < length; ++i)
        *c++ = ptr[i].toLatin1();
    *c = '\0';
    d->consumeLastToken();
    return *this;
}

// ---- text output ----

ZTextStream &ZTextStream::operator<<(ZChar c)
{
    Z_D(ZTextStream);
    if (d->checkValid())
        d->putString(ZString(c));
    return *this;
}

ZTextStream &ZTextStream::operator<<(char c)
{
    Z_D(ZTextStream);
    if (d->checkValid())
        d->putString(ZString(ZChar::fromLatin1(c)));
    return *this;
}

ZTextStream &ZTextStream::operator<<(const ZString &string)
{
    Z_D(ZTextStream);
    if (d->checkValid())
        d->putString(string);
    return *this;
}

ZTextStream &ZTextStream::operator<<(ZLatin1String string)
{
    Z_D(ZTextStream);
    if (d->checkValid())
        d->putString(ZString(string));
    return *this;
}

ZTextStream &ZTextStream::operator<<(const ZByteArray &array)
{
    Z_D(ZTextStream);
    if (d->checkValid())
        d->putString(ZString::fromUtf8(array.constData(), array.size()));
    return *this;
}

ZTextStream &ZTextStream::operator<<(const char *string)
{
    Z_D(ZTextStream);
    if (d->checkValid())
        d->putString(ZString::fromLatin1(string));
    return *this;
}

// ---- manipulators ----

ZTextStream &bin(ZTextStream &s) { s.setIntegerBase(2); return s; }
ZTextStream &oct(ZTextStream &s) { s.setIntegerBase(8); return s; }
ZTextStream &dec(ZTextStream &s) { s.setIntegerBase(10); return s; }
ZTextStream &hex(ZTextStream &s) { s.setIntegerBase(16); return s; }

ZTextStream &showbase(ZTextStream &s) { s.setNumberFlags(s.numberFlags() | ZTextStream::ShowPrefix); return s; }
ZTextStream &forcesign(ZTextStream &s) { s.setNumberFlags(s.numberFlags() | ZTextStream::AlwaysSign); return s; }
ZTextStream &forcepoint(ZTextStream &s) { s.setNumberFlags(s.numberFlags() | ZTextStream::AlwaysPoint); return s; }
ZTextStream &noshowbase(ZTextStream &s) { s.setNumberFlags(s.numberFlags() & ~ZTextStream::ShowPrefix); return s; }
ZTextStream &noforcesign(ZTextStream &s) { s.setNumberFlags(s.numberFlags() & ~ZTextStream::AlwaysSign); return s; }
ZTextStream &noforcepoint(ZTextStream &s) { s.setNumberFlags(s.numberFlags() & ~ZTextStream::AlwaysPoint); return s; }

ZTextStream &uppercasebase(ZTextStream &s) { s.setNumberFlags(s.numberFlags() | ZTextStream::UpperPrefix); return s; }
ZTextStream &uppercasedigits(ZTextStream &s) { s.setNumberFlags(s.numberFlags() | ZTextStream::UpperDigits); return s; }
ZTextStream &lowercasebase(ZTextStream &s) { s.setNumberFlags(s.numberFlags() & ~ZTextStream::UpperPrefix); return s; }
ZTextStream &lowercasedigits(ZTextStream &s) { s.setNumberFlags(s.numberFlags() & ~ZTextStream::UpperDigits); return s; }

ZTextStream &fixed(ZTextStream &s) { s.setRealNumberNotation(ZTextStream::FixedPoint); return s; }
ZTextStream &scientific(ZTextStream &s) { s.setRealNumberNotation(ZTextStream::Exponential); return s; }

ZTextStream &left(ZTextStream &s) { s.setFieldAlignment(ZTextStream::FieldLeft); return s; }
ZTextStream &right(ZTextStream &s) { s.setFieldAlignment(ZTextStream::FieldRight); return s; }
ZTextStream &center(ZTextStream &s) { s.setFieldAlignment(ZTextStream::FieldCenter); return s; }

ZTextStream &endl(ZTextStream &s) { s << ZLatin1Char('\n'); s.flush(); return s; }
ZTextStream &flush(ZTextStream &s) { s.flush(); return s; }
ZTextStream &reset(ZTextStream &s) { s.reset(); return s; }
ZTextStream &ws(ZTextStream &s) { s.skipWhiteSpace(); return s; }
ZTextStream &bom(ZTextStream &s) { s.setGenerateByteOrderMark(true); return s; }
