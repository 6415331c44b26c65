#ifndef ZBUFFER_H
#define ZBUFFER_H

// A random-access device over a ZByteArray: the caller's (which must outlive the buffer)
// or an internal one. Writes past the end grow the array; bytesWritten and readyRead are
// queued and coalesced, so a burst of writes gives one pair of signals.

#include "corelib/io/ziodevice.h"

class ZBufferPrivate;

// Overrides are declared without `override`: Z_OBJECT declares its virtuals without it and
// clang rejects the mix.
class Z_CORE_EXPORT ZBuffer : public ZIODevice
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZBuffer)

public:
    explicit ZBuffer(ZObject *parent = nullptr);
    ZBuffer(ZByteArray *buf, ZObject *parent = nullptr);
    ~ZBuffer();

    ZByteArray &buffer();
    const ZByteArray &buffer() const;
    // Only while closed; null selects the internal array.
    void setBuffer(ZByteArray *a);

    // Only while closed.
    void setData(const ZByteArray &data);
    inline void setData(const char *data, int len) { setData(ZByteArray(data, len)); }
    const ZByteArray &data() const;

    bool open(OpenMode openMode);

    void close();
    zint64 size() const;
    zint64 pos() const;
    bool seek(zint64 off);
    bool atEnd() const;
    bool canReadLine() const;

protected:
    void connectNotify(const ZMetaMethod &signal);
    void disconnectNotify(const ZMetaMethod &signal);
    zint64 readData(char *data, zint64 maxSize);
    zint64 writeData(const char *data, zint64 len);

private Z_SLOTS:
    void _z_emitSignals();

private:
    Z_DISABLE_COPY(ZBuffer)
};

#endif // ZBUFFER_H
