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

// A linear read-ahead buffer: the unread bytes [first, end) of the block [buf, buf + capacity).
// Inline readers (ZDataStream) take bytes by moving `first` alone; the bytes between `counted`
// and `first` are then missing from the device's position, and every operation here adds them
// first (settle()), so that callers count only what the operation itself takes.
class Z_CORE_EXPORT ZIODevicePrivateLinearBuffer : public ZIODeviceReadAhead
{
public:
    explicit ZIODevicePrivateLinearBuffer(zint64 *const *position) : pos(position) {}
    ~ZIODevicePrivateLinearBuffer() { delete[] buf; }
    ZIODevicePrivateLinearBuffer(const ZIODevicePrivateLinearBuffer &) = delete;
    ZIODevicePrivateLinearBuffer &operator=(const ZIODevicePrivateLinearBuffer &) = delete;

    // Adds the bytes inline readers took to the position.
    void settle() const
    {
        if (first != counted) {
            **pos += first - counted;
            counted = first;
        }
    }
    void clear()
    {
        settle();
        delete[] buf;
        buf = nullptr;
        first = end = counted = nullptr;
        capacity = 0;
    }
    int size() const { return int(end - first); }
    bool isEmpty() const { return first == end; }
    // The unread bytes, for callers that take small values in place and then skip() them.
    const char *data() const { return first; }
    void skip(int n)
    {
        if (n >= size()) {
            clear();
        } else {
            settle();
            first += n;
            counted = first;
        }
    }
    int getChar()
    {
        if (first == end)
            return -1;
        settle();
        int ch = uchar(*first);
        counted = ++first;
        return ch;
    }
    int read(char *target, int n)
    {
        int r = n < size() ? n : size();
        if (r > 0) {
            settle();
            memcpy(target, first, size_t(r));
            first += r;
            counted = first;
        }
        return r;
    }
    int peek(char *target, int n) const
    {
        int r = n < size() ? n : size();
        if (r > 0)
            memcpy(target, first, size_t(r));
        return r;
    }
    // Counts the n new bytes as content; callers chop what they did not fill.
    char *reserve(int n)
    {
        makeSpace(size_t(size()) + size_t(n), FreeSpaceAtEnd);
        char *writePtr = end;
        end += n;
        return writePtr;
    }
    void chop(int n)
    {
        if (n >= size())
            clear();
        else
            end -= n;
    }
    ZByteArray readAll()
    {
        ZByteArray result(first, size());
        clear();
        return result;
    }
    int readLine(char *target, int n)
    {
        int r = n < size() ? n : size();
        if (r <= 0)
            return 0;
        settle();
        const char *eol = static_cast<const char *>(memchr(first, '\n', size_t(r)));
        if (eol)
            r = int(eol - first) + 1;
        memcpy(target, first, size_t(r));
        first += r;
        counted = first;
        return r;
    }
    bool canReadLine() const { return first != end && memchr(first, '\n', size_t(size())) != nullptr; }
    void ungetChar(char c)
    {
        if (first == buf)
            makeSpace(size_t(size()) + 1, FreeSpaceAtStart);
        settle();
        counted = --first;
        *first = c;
    }
    void ungetBlock(const char *block, int n)
    {
        if (first - buf < n)
            makeSpace(size_t(size()) + size_t(n), FreeSpaceAtStart);
        settle();
        first -= n;
        counted = first;
        memcpy(first, block, size_t(n));
    }

private:
    enum FreeSpacePos { FreeSpaceAtStart, FreeSpaceAtEnd };
    void makeSpace(size_t required, FreeSpacePos where);

    char *buf = nullptr;
    size_t capacity = 0;
    mutable char *counted = nullptr;
    zint64 *const *pos;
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
    // Brings `pos` (or the sequential dump position) up to date with inline reads; needed
    // before reading or changing a position outside the buffer's own operations.
    void settlePos() const { buffer.settle(); }

    ZIODevice::OpenMode openMode = ZIODevice::NotOpen;
    ZString errorString;

    ZIODevicePrivateLinearBuffer buffer{&pPos};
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
    // Inline: every read and write passes here.
    bool syncDevicePosition()
    {
        settlePos();
        if (pos != devicePos && !isSequential())
            return z_func()->seek(pos);
        return true;
    }
    // Warn and fail when the mode forbids it.
    bool checkReadable() const;
    bool checkWritable() const;
};

#endif // ZIODEVICE_P_H
