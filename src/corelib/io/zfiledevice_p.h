#ifndef ZFILEDEVICE_P_H
#define ZFILEDEVICE_P_H

#include "corelib/io/zfiledevice.h"
#include "corelib/io/ziodevice_p.h"
#include "corelib/tools/zringbuffer_p.h"

class ZAbstractFileEngine;

// Writes collect in one ring buffer of this size and reach the engine in one write per
// flush; larger writes go straight to the engine after flushing.
enum { ZFILE_WRITEBUFFER_SIZE = 16384 };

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
    ZRingBuffer writeBuffer;
    mutable zint64 cachedSize;
    ZFileDevice::FileHandleFlags handleFlags;
    ZFileDevice::FileError error;
    bool lastWasWrite;
};

#endif // ZFILEDEVICE_P_H
