#ifndef ZHTTPMULTIPART_P_H
#define ZHTTPMULTIPART_P_H

// The serialised body, byte for byte (B the boundary):
//   for each part:  "--" B CRLF, its header lines "name: value" CRLF, CRLF, its body, CRLF
//   then once:      "--" B "--" CRLF
// A part's size is its header block plus its body; the device's size is the sum over the
// parts of (|B| + 4 + part size + 2), plus |B| + 6.

#include "corelib/io/ziodevice.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/tools/zlist.h"
#include "network/access/zhttpmultipart.h"
#include "network/access/znetworkrequest_p.h"

class Z_NETWORK_EXPORT ZHttpPartPrivate : public ZSharedData, public ZNetworkHeadersPrivate
{
public:
    ZHttpPartPrivate() = default;
    ZHttpPartPrivate(const ZHttpPartPrivate &other)
        : ZSharedData(other),
          ZNetworkHeadersPrivate(other),
          body(other.body),
          bodyDevice(other.bodyDevice),
          headerBlock(other.headerBlock),
          headerBlockBuilt(other.headerBlockBuilt),
          readPosition(other.readPosition)
    {
    }

    ZByteArray body;
    ZIODevice *bodyDevice = nullptr;
    ZByteArray headerBlock;
    bool headerBlockBuilt = false;
    zint64 readPosition = 0;

    // Fixed at first use: later header changes are not written.
    void buildHeaderBlock();
    zint64 totalSize();
    // Header block then body from readPosition; -1 when the body device fails.
    zint64 readInto(char *data, zint64 maxSize);
    bool rewind();
};

class ZHttpMultiPartIODevice;

class Z_NETWORK_EXPORT ZHttpMultiPartPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZHttpMultiPart)

public:
    ZHttpMultiPartPrivate();
    ~ZHttpMultiPartPrivate();

    // "boundary_.oOo._" and 24 random bytes in base64: unguessable by other parties.
    static ZByteArray generateBoundary();

    ZList<ZHttpPart> partList;
    ZByteArray boundary;
    ZHttpMultiPart::ContentType contentType = ZHttpMultiPart::MixedContent;
    ZHttpMultiPartIODevice *ioDevice = nullptr;
};

// Read-only; produces the body piece by piece into the reader's buffer.
class Z_NETWORK_EXPORT ZHttpMultiPartIODevice : public ZIODevice
{
public:
    explicit ZHttpMultiPartIODevice(ZHttpMultiPartPrivate *owner) : owner(owner) {}
    ~ZHttpMultiPartIODevice() override;

    bool isSequential() const override;
    void close() override;
    zint64 size() const override;
    bool atEnd() const override;
    bool reset() override;
    zint64 bytesAvailable() const override;
    zint64 bytesToWrite() const override { return 0; }

    // Forgets the computed size, so appended parts are counted.
    void invalidateSize() const { computedSize = -1; }
    bool readingBegan() const { return position > 0; }

protected:
    zint64 readData(char *data, zint64 maxSize) override;
    zint64 writeData(const char *, zint64) override { return -1; }

private:
    ZHttpPartPrivate *part(int index);

    ZHttpMultiPartPrivate *owner;
    zint64 position = 0;
    mutable ZList<zint64> partStarts;
    mutable zint64 computedSize = -1;
};

#endif // ZHTTPMULTIPART_P_H
