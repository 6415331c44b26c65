#ifndef ZIODEVICE_P_H
#define ZIODEVICE_P_H

// Private data of ZIODevice.
//
// 1. `pPos` and `pDevicePos` point at `pos` and `devicePos`; on the first read of a
//    sequential device both move to `seqDumpPos`, so reading never moves pos() there.
// 2. `devicePos` -1 forces a seek before the next device access of a random-access device.

#include "corelib/io/ziodevice.h"
#include "corelib/kernel/zobject_p.h"

#include <cstring>

enum { ZIODEVICE_BUFFERSIZE = 16384 };

// A linear read-ahead buffer: bytes [first, first + len) of the block [buf, buf + capacity).
class Z_CORE_EXPORT ZIODevicePrivateLinearBuffer : public ZIODeviceReadAhead
{
public:
    ZIODevicePrivateLinearBuffer() = default;
    ~ZIODevicePrivateLinearBuffer() { delete[] buf; }
    ZIODevicePrivateLinearBuffer(const ZIODevicePrivateLinearBuffer &) = delete;
    ZIODevicePrivateLinearBuffer &operator=(const ZIODevicePrivateLinearBuffer &) = delete;

    void clear()
    {
        len = 0;
        delete[] buf;
        buf = nullptr;
        first = nullptr;
        capacity = 0;
    }
    int size() const { return len; }
    bool isEmpty() const { return len == 0; }
    // The unread bytes, for callers that take small values in place and then skip() them.
    const char *data() const { return first; }
    void skip(int n)
    {
        if (n >= len) {
            clear();
        } else {
            len -= n;
            first += n;
        }
    }
    int getChar()
    {
        if (len == 0)
            return -1;
        int ch = uchar(*first);
        len--;
        first++;
        return ch;
    }
    int read(char *target, int size)
    {
        int r = size < len ? size : len;
        if (r > 0) {
            memcpy(target, first, size_t(r));
            len -= r;
            first += r;
        }
        return r;
    }
    int peek(char *target, int size) const
    {
        int r = size < len ? size : len;
        if (r > 0)
            memcpy(target, first, size_t(r));
        return r;
    }
    // Counts the n new bytes as content; callers chop what they did not fill.
    char *reserve(int n)
    {
        makeSpace(size_t(len) + size_t(n), FreeSpaceAtEnd);
        char *writePtr = first + len;
        len += n;
        return writePtr;
    }
    void chop(int n)
    {
        if (n >= len)
            clear();
        else
            len -= n;
    }
    ZByteArray readAll()
    {
        ZByteArray result(first, len);
        clear();
        return result;
    }
    int readLine(char *target, int size)
    {
        int r = size < len ? size : len;
        if (r <= 0)
            return 0;
        const char *eol = static_cast<const char *>(memchr(first, '\n', size_t(r)));
        if (eol)
            r = int(eol - first) + 1;
        memcpy(target, first, size_t(r));
        len -= r;
        first += r;
        return r;
    }
    bool canReadLine() const { return len > 0 && memchr(first, '\n', size_t(len)) != nullptr; }
    void ungetChar(char c)
    {
        if (first == buf)
            makeSpace(size_t(len) + 1, FreeSpaceAtStart);
        first--;
        len++;
        *first = c;
    }
    void ungetBlock(const char *block, int size)
    {
        if (first - buf < size)
            makeSpace(size_t(len) + size_t(size), FreeSpaceAtStart);
        first -= size;
        len += size;
        memcpy(first, block, size_t(size));
    }

private:
    enum FreeSpacePos { FreeSpaceAtStart, FreeSpaceAtEnd };
    void makeSpace(size_t required, FreeSpacePos where);

    char *buf = nullptr;
    size_t capacity = 0;
};

class Z_CORE_EXPORT ZIODevicePrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZIODevice)

public:
    ZIODevicePrivate();
    virtual ~ZIODevicePrivate();
    static ZIODevicePrivate *get(ZIODevice *device) { return device->d_func(); }

    // Takes n bytes straight from the read-ahead buffer when read() would do nothing else:
    // not in text mode, and leaving bytes behind (an emptied buffer makes read() tell the
    // subclass). False, with nothing taken, otherwise.
    bool readBuffered(char *data, int n)
    {
        if (buffer.size() <= n || (openMode & ZIODevice::Text))
            return false;
        memcpy(data, buffer.data(), size_t(n));
        buffer.skip(n);
        *pPos += n;
        return true;
    }

    ZIODevice::OpenMode openMode = ZIODevice::NotOpen;
    ZString errorString;

    ZIODevicePrivateLinearBuffer buffer;
    zint64 pos = 0;
    zint64 devicePos = 0;
    zint64 seqDumpPos = 0;
    zint64 *pPos;
    zint64 *pDevicePos;
    bool baseReadLineDataCalled = false;
    bool firstRead = true;

    virtual bool putCharHelper(char c);

    enum AccessMode { Unset, Sequential, RandomAccess };
    mutable AccessMode accessMode = Unset;
    bool isSequential() const
    {
        if (accessMode == Unset)
            accessMode = z_func()->isSequential() ? Sequential : RandomAccess;
        return accessMode == Sequential;
    }

    virtual ZByteArray peek(zint64 maxSize);
    virtual zint64 peek(char *data, zint64 maxSize);

    // Re-seeks a random-access device whose position drifted; false when that fails.
    bool syncDevicePosition();
    // Warn and fail when the mode forbids it.
    bool checkReadable() const;
    bool checkWritable() const;
};

#endif // ZIODEVICE_P_H
