#ifndef ZIODEVICE_H
#define ZIODEVICE_H

// Abstract base of every byte device. Subclasses supply readData, readLineData and
// writeData (and positioning when random-access); the base adds the open mode and its
// checks, a read-ahead buffer, positions, push-back, peeking, line reading and text mode.

#include "corelib/global/zflags.h"
#include "corelib/kernel/zobject.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

class ZIODevicePrivate;

// The unread bytes [first, end) of a device's read-ahead buffer, in place. Lets readers of
// small values (ZDataStream) take them by moving `first` alone, without a call into the
// device, which adds what they took to its position when next asked.
struct ZIODeviceReadAhead
{
    char *first = nullptr;
    char *end = nullptr;
    // The device is in text mode: readers leave the bytes to read(), which drops carriage
    // returns. A copy of the mode's flag, kept beside the bytes so a reader loads one line.
    bool textMode = false;
};

class Z_CORE_EXPORT ZIODevice : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZIODevice)

public:
    enum OpenModeFlag {
        NotOpen = 0x0000,
        ReadOnly = 0x0001,
        WriteOnly = 0x0002,
        ReadWrite = ReadOnly | WriteOnly,
        Append = 0x0004,
        Truncate = 0x0008,
        Text = 0x0010,
        Unbuffered = 0x0020
    };
    Z_DECLARE_FLAGS(OpenMode, OpenModeFlag)

    ZIODevice();
    explicit ZIODevice(ZObject *parent);
    virtual ~ZIODevice();

    OpenMode openMode() const;

    void setTextModeEnabled(bool enabled);
    bool isTextModeEnabled() const;

    bool isOpen() const;
    bool isReadable() const;
    bool isWritable() const;
    virtual bool isSequential() const;

    virtual bool open(OpenMode mode);
    virtual void close();

    // A random-access device's position; sequential devices report 0.
    virtual zint64 pos() const;
    virtual zint64 size() const;
    virtual bool seek(zint64 pos);
    virtual bool atEnd() const;
    virtual bool reset();

    virtual zint64 bytesAvailable() const;
    virtual zint64 bytesToWrite() const;

    zint64 read(char *data, zint64 maxSize);
    ZByteArray read(zint64 maxSize);
    ZByteArray readAll();
    // Zero-terminates; maxSize counts the terminator.
    zint64 readLine(char *data, zint64 maxSize);
    // maxSize 0 means no limit.
    ZByteArray readLine(zint64 maxSize = 0);
    virtual bool canReadLine() const;

    zint64 write(const char *data, zint64 maxSize);
    zint64 write(const char *data);
    inline zint64 write(const ZByteArray &data) { return write(data.constData(), data.size()); }

    zint64 peek(char *data, zint64 maxSize);
    ZByteArray peek(zint64 maxSize);

    virtual bool waitForReadyRead(int msecs);
    virtual bool waitForBytesWritten(int msecs);

    void ungetChar(char c);
    bool putChar(char c);
    bool getChar(char *c);

    ZString errorString() const;

Z_SIGNALS:
    void readyRead();
    void bytesWritten(zint64 bytes);
    void aboutToClose();
    void readChannelFinished();

protected:
    ZIODevice(ZIODevicePrivate &dd, ZObject *parent = nullptr);

    // Returns the bytes read, 0, or -1 on error.
    virtual zint64 readData(char *data, zint64 maxSize) = 0;
    virtual zint64 readLineData(char *data, zint64 maxSize);
    // Returns the bytes written or -1.
    virtual zint64 writeData(const char *data, zint64 maxSize) = 0;

    void setOpenMode(OpenMode openMode);
    void setErrorString(const ZString &errorString);

private:
    Z_DISABLE_COPY(ZIODevice)
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZIODevice::OpenMode)

#endif // ZIODEVICE_H
