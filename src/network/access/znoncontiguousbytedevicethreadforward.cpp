#include "network/access/znoncontiguousbytedevicethreadforward_p.h"

ZNonContiguousByteDeviceThreadForwardImpl::ZNonContiguousByteDeviceThreadForwardImpl(bool aE, zint64 s)
    : endReached(aE), bodySize(s)
{
}

ZNonContiguousByteDeviceThreadForwardImpl::~ZNonContiguousByteDeviceThreadForwardImpl() {}

const char *ZNonContiguousByteDeviceThreadForwardImpl::nextChunk(zint64 maximumLength, zint64 &len)
{
    if (heldAmount > 0) {
        len = heldAmount;
        return heldData;
    }
    if (endReached) {
        len = -1;
        return nullptr;
    }
    len = 0;
    // One request at a time: the reply answers each wantData with exactly one copy.
    if (!wantPending) {
        wantPending = true;
        wantData(maximumLength);
    }
    return nullptr;
}

bool ZNonContiguousByteDeviceThreadForwardImpl::advance(zint64 amount)
{
    if (!heldData)
        return false;
    heldAmount -= amount;
    heldData += amount;
    processedData(amount);
    return true;
}

bool ZNonContiguousByteDeviceThreadForwardImpl::atEnd() const
{
    if (heldAmount > 0)
        return false;
    return endReached;
}

bool ZNonContiguousByteDeviceThreadForwardImpl::reset()
{
    heldAmount = 0;
    heldData = nullptr;
    bool b = false;
    resetData(&b);
    return b;
}

zint64 ZNonContiguousByteDeviceThreadForwardImpl::size() const
{
    return bodySize;
}

void ZNonContiguousByteDeviceThreadForwardImpl::haveDataSlot(ZByteArray dataArray, bool dataAtEnd, zint64 dataSize)
{
    wantPending = false;
    heldArray = dataArray;
    heldData = heldArray.data();
    heldAmount = heldArray.size();
    endReached = dataAtEnd;
    bodySize = dataSize;
    readyRead();
}
