#ifndef ZNONCONTIGUOUSBYTEDEVICETHREADFORWARD_P_H
#define ZNONCONTIGUOUSBYTEDEVICETHREADFORWARD_P_H

// The upload body as the HTTP thread sees it. The body's source stays with the reply on the
// application thread; this device asks it for the next piece (wantData), holds the copy it
// is sent (haveDataSlot) until the wire layer has consumed it, and reports consumption and
// resets back. Only copies cross the threads.

#include "corelib/io/znoncontiguousbytedevice_p.h"
#include "corelib/text/zbytearray.h"
#include "network/kernel/znetworkglobal.h"

class Z_NETWORK_EXPORT ZNonContiguousByteDeviceThreadForwardImpl : public ZNonContiguousByteDevice
{
    Z_OBJECT

public:
    ZNonContiguousByteDeviceThreadForwardImpl(bool aE, zint64 s);
    ~ZNonContiguousByteDeviceThreadForwardImpl() override;

    const char *nextChunk(zint64 maximumLength, zint64 &len) override;
    bool advance(zint64 amount) override;
    bool atEnd() const override;
    // Blocks the calling thread until the reply has answered whether its source rewound.
    bool reset() override;
    zint64 size() const override;

public Z_SLOTS:
    void haveDataSlot(ZByteArray dataArray, bool dataAtEnd, zint64 dataSize);

Z_SIGNALS:
    void wantData(zint64);
    void processedData(zint64);
    void resetData(bool *b);

private:
    bool wantPending = false;
    zint64 heldAmount = 0;
    char *heldData = nullptr;
    ZByteArray heldArray;
    bool endReached;
    zint64 bodySize;
};

#endif // ZNONCONTIGUOUSBYTEDEVICETHREADFORWARD_P_H
