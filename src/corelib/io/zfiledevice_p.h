#ifndef ZFILEDEVICE_P_H
#define ZFILEDEVICE_P_H

#include "corelib/io/zfiledevice.h"
#include "corelib/io/ziodevice_p.h"
#include "corelib/tools/zlist.h"
#include "corelib/text/zbytearray.h"

class ZAbstractFileEngine;

// Writes collect in one ring buffer of this size and reach the engine in one write per
// flush; larger writes go straight to the engine after flushing.
enum { ZFILE_WRITEBUFFER_SIZE = 16384 };

// The write buffer: a list of blocks with a head offset into the first and a tail
// offset into the last, so that freeing from the front never moves bytes.
class Z_CORE_EXPORT ZFileWriteBuffer
{
public:
    explicit ZFileWriteBuffer(int blockSize);

    zint64 size() const { return bufferSize; }
    bool isEmpty() const { return tailBuffer == 0 && tail == 0; }
    // Room for n more bytes at the end, already counted as content.
    char *reserve(int n);
    // Bytes from the head to the end of the first block's content.
    zint64 nextDataBlockSize() const { return (tailBuffer == 0 ? tail : buffers.first().size()) - head; }
    const char *readPointer() const { return bufferSize == 0 ? nullptr : buffers.first().constData() + head; }
    void free(zint64 bytes);
    void clear();

private:
    ZList<ZByteArray> buffers;
    int head = 0;
    int tail = 0;
    int tailBuffer = 0;
    int basicBlockSize;
    zint64 bufferSize = 0;
};

class Z_CORE_EXPORT ZFileDevicePrivate : public ZIODevicePrivate
{
    Z_DECLARE_PUBLIC(ZFileDevice)

public:
    ZFileDevicePrivate();
    ~ZFileDevicePrivate() override;

    bool putCharHelper(char c) override;

    // The engine, made on first use: a nameless native one for a bare device.
    virtual ZAbstractFileEngine *ensureEngine() const;

    // Before every read, seek, size query, resize and line read: a pending write goes
    // out first. False only when that flush failed.
    bool flushPendingWrite();

    void recordError(ZFileDevice::FileError code);
    void recordError(ZFileDevice::FileError code, const ZString &text);
    void recordError(ZFileDevice::FileError code, int systemErrorNumber);

    // The engine's code, with UnspecifiedFailure taken as the operation's own code.
    void recordEngineError(ZFileDevice::FileError fallback);

    mutable ZAbstractFileEngine *fileEngine;
    ZFileWriteBuffer writeBuffer;
    mutable zint64 cachedSize;
    ZFileDevice::FileHandleFlags handleFlags;
    ZFileDevice::FileError error;
    bool lastWasWrite;
};

#endif // ZFILEDEVICE_P_H
