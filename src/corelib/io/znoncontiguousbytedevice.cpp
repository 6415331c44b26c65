#include "corelib/io/znoncontiguousbytedevice_p.h"

#include "corelib/io/zbuffer.h"
#include "corelib/tools/zringbuffer_p.h"

#include <algorithm>

ZNonContiguousByteDevice::ZNonContiguousByteDevice() : ZObject(nullptr) {}

ZNonContiguousByteDevice::~ZNonContiguousByteDevice() {}

void ZNonContiguousByteDevice::disableReset()
{
    resetDisabled = true;
}

bool ZNonContiguousByteDevice::isResetDisabled() const
{
    return resetDisabled;
}

// ---- over a byte array

ZNonContiguousByteDeviceByteArrayImpl::ZNonContiguousByteDeviceByteArrayImpl(ZByteArray *ba) : byteArray(ba) {}

ZNonContiguousByteDeviceByteArrayImpl::~ZNonContiguousByteDeviceByteArrayImpl() {}

const char *ZNonContiguousByteDeviceByteArrayImpl::nextChunk(zint64 maximumLength, zint64 &len)
{
    if (atEnd()) {
        len = -1;
        return nullptr;
    }
    len = byteArray->size() - currentPosition;
    if (maximumLength != -1)
        len = std::min(len, maximumLength);
    return byteArray->constData() + currentPosition;
}

bool ZNonContiguousByteDeviceByteArrayImpl::advance(zint64 amount)
{
    currentPosition += amount;
    readProgress(currentPosition, size());
    return true;
}

bool ZNonContiguousByteDeviceByteArrayImpl::atEnd() const
{
    return currentPosition >= size();
}

bool ZNonContiguousByteDeviceByteArrayImpl::reset()
{
    if (resetDisabled)
        return false;
    currentPosition = 0;
    return true;
}

zint64 ZNonContiguousByteDeviceByteArrayImpl::size() const
{
    return byteArray->size();
}

// ---- over a ring buffer

ZNonContiguousByteDeviceRingBufferImpl::ZNonContiguousByteDeviceRingBufferImpl(ZSharedPointer<ZRingBuffer> rb)
    : ringBuffer(rb)
{
}

ZNonContiguousByteDeviceRingBufferImpl::~ZNonContiguousByteDeviceRingBufferImpl() {}

const char *ZNonContiguousByteDeviceRingBufferImpl::nextChunk(zint64 maximumLength, zint64 &len)
{
    if (atEnd()) {
        len = -1;
        return nullptr;
    }
    const char *chunk = ringBuffer->readPointerAtPosition(currentPosition, len);
    if (maximumLength != -1)
        len = std::min(len, maximumLength);
    return chunk;
}

bool ZNonContiguousByteDeviceRingBufferImpl::advance(zint64 amount)
{
    currentPosition += amount;
    readProgress(currentPosition, size());
    return true;
}

bool ZNonContiguousByteDeviceRingBufferImpl::atEnd() const
{
    return currentPosition >= size();
}

bool ZNonContiguousByteDeviceRingBufferImpl::reset()
{
    if (resetDisabled)
        return false;
    currentPosition = 0;
    return true;
}

zint64 ZNonContiguousByteDeviceRingBufferImpl::size() const
{
    return ringBuffer->size();
}

// ---- over a ZBuffer: a view of its bytes from its position at construction

ZNonContiguousByteDeviceBufferImpl::ZNonContiguousByteDeviceBufferImpl(ZBuffer *b) : buffer(b)
{
    const ZByteArray &data = b->buffer();
    const int from = int(std::min(std::max(b->pos(), zint64(0)), zint64(data.size())));
    byteArray = ZByteArray::fromRawData(data.constData() + from, data.size() - from);
    arrayImpl = new ZNonContiguousByteDeviceByteArrayImpl(&byteArray);
    arrayImpl->setParent(this);
    connect(arrayImpl, &ZNonContiguousByteDevice::readyRead, this, &ZNonContiguousByteDevice::readyRead);
    connect(arrayImpl, &ZNonContiguousByteDevice::readProgress, this, &ZNonContiguousByteDevice::readProgress);
}

ZNonContiguousByteDeviceBufferImpl::~ZNonContiguousByteDeviceBufferImpl() {}

const char *ZNonContiguousByteDeviceBufferImpl::nextChunk(zint64 maximumLength, zint64 &len)
{
    return arrayImpl->nextChunk(maximumLength, len);
}

bool ZNonContiguousByteDeviceBufferImpl::advance(zint64 amount)
{
    return arrayImpl->advance(amount);
}

bool ZNonContiguousByteDeviceBufferImpl::atEnd() const
{
    return arrayImpl->atEnd();
}

bool ZNonContiguousByteDeviceBufferImpl::reset()
{
    if (resetDisabled)
        return false;
    return arrayImpl->reset();
}

zint64 ZNonContiguousByteDeviceBufferImpl::size() const
{
    return arrayImpl->size();
}

// ---- over any device: one copy into a reused chunk buffer

ZNonContiguousByteDeviceIoDeviceImpl::ZNonContiguousByteDeviceIoDeviceImpl(ZIODevice *d)
    : device(d), initialPosition(d->pos())
{
    connect(device, &ZIODevice::readyRead, this, &ZNonContiguousByteDevice::readyRead, Zo::QueuedConnection);
    connect(device, &ZIODevice::readChannelFinished, this, &ZNonContiguousByteDevice::readyRead,
            Zo::QueuedConnection);
}

ZNonContiguousByteDeviceIoDeviceImpl::~ZNonContiguousByteDeviceIoDeviceImpl()
{
    delete currentReadBuffer;
}

const char *ZNonContiguousByteDeviceIoDeviceImpl::nextChunk(zint64 maximumLength, zint64 &len)
{
    if (eof) {
        len = -1;
        return nullptr;
    }
    if (!currentReadBuffer)
        currentReadBuffer = new ZByteArray(int(currentReadBufferSize), '\0');
    if (maximumLength == -1)
        maximumLength = currentReadBufferSize;

    if (currentReadBufferAmount - currentReadBufferPosition > 0) {
        len = std::min(currentReadBufferAmount - currentReadBufferPosition, maximumLength);
        return currentReadBuffer->constData() + currentReadBufferPosition;
    }

    const zint64 haveRead =
        device->read(currentReadBuffer->data(), std::min(maximumLength, currentReadBufferSize));
    if (haveRead == -1 || (haveRead == 0 && device->atEnd() && !device->isSequential())) {
        eof = true;
        len = -1;
        if (size() == -1)
            readProgress(totalAdvancements, totalAdvancements);
        return nullptr;
    }
    currentReadBufferAmount = haveRead;
    currentReadBufferPosition = 0;
    len = haveRead;
    return currentReadBuffer->constData();
}

bool ZNonContiguousByteDeviceIoDeviceImpl::advance(zint64 amount)
{
    totalAdvancements += amount;
    currentReadBufferPosition += amount;
    if (size() == -1)
        readProgress(totalAdvancements, totalAdvancements);
    else
        readProgress(totalAdvancements, size());

    // Consumed past the chunk: drop the excess from the device.
    if (currentReadBufferPosition > currentReadBufferAmount) {
        zint64 missing = currentReadBufferPosition - currentReadBufferAmount;
        while (missing > 0) {
            char c;
            if (!device->getChar(&c)) {
                readProgress(totalAdvancements - missing, size());
                return false;
            }
            --missing;
        }
        currentReadBufferAmount = 0;
        currentReadBufferPosition = 0;
    }
    return true;
}

bool ZNonContiguousByteDeviceIoDeviceImpl::atEnd() const
{
    return eof;
}

bool ZNonContiguousByteDeviceIoDeviceImpl::reset()
{
    if (resetDisabled)
        return false;
    const bool rewound = (initialPosition == 0) ? device->reset() : device->seek(initialPosition);
    if (!rewound)
        return false;
    eof = false;
    totalAdvancements = 0;
    currentReadBufferAmount = 0;
    currentReadBufferPosition = 0;
    delete currentReadBuffer;
    currentReadBuffer = nullptr;
    return true;
}

zint64 ZNonContiguousByteDeviceIoDeviceImpl::size() const
{
    if (device->isSequential())
        return -1;
    return device->size() - initialPosition;
}

// ---- back to a device

ZByteDeviceWrappingIoDevice::ZByteDeviceWrappingIoDevice(ZNonContiguousByteDevice *bd) : byteDevice(bd)
{
    connect(bd, &ZNonContiguousByteDevice::readyRead, this, &ZIODevice::readyRead);
    ZIODevice::open(ZIODevice::ReadOnly);
}

ZByteDeviceWrappingIoDevice::~ZByteDeviceWrappingIoDevice() {}

bool ZByteDeviceWrappingIoDevice::isSequential() const
{
    return byteDevice->size() == -1;
}

bool ZByteDeviceWrappingIoDevice::atEnd() const
{
    return byteDevice->atEnd();
}

bool ZByteDeviceWrappingIoDevice::reset()
{
    return byteDevice->reset();
}

zint64 ZByteDeviceWrappingIoDevice::size() const
{
    if (isSequential())
        return 0;
    return byteDevice->size();
}

zint64 ZByteDeviceWrappingIoDevice::readData(char *data, zint64 maxSize)
{
    // The base's zero-size calls must not consume or report progress.
    if (maxSize == 0)
        return 0;
    zint64 len;
    const char *readPointer = byteDevice->nextChunk(maxSize, len);
    if (len == -1)
        return -1;
    memcpy(data, readPointer, size_t(len));
    byteDevice->advance(len);
    return len;
}

zint64 ZByteDeviceWrappingIoDevice::writeData(const char *, zint64)
{
    return -1;
}

// ---- factory

ZNonContiguousByteDevice *ZNonContiguousByteDeviceFactory::create(ZIODevice *device)
{
    if (ZBuffer *buffer = zobject_cast<ZBuffer *>(device))
        return new ZNonContiguousByteDeviceBufferImpl(buffer);
    return new ZNonContiguousByteDeviceIoDeviceImpl(device);
}

ZNonContiguousByteDevice *ZNonContiguousByteDeviceFactory::create(ZSharedPointer<ZRingBuffer> ringBuffer)
{
    return new ZNonContiguousByteDeviceRingBufferImpl(ringBuffer);
}

ZNonContiguousByteDevice *ZNonContiguousByteDeviceFactory::create(ZByteArray *byteArray)
{
    return new ZNonContiguousByteDeviceByteArrayImpl(byteArray);
}

ZIODevice *ZNonContiguousByteDeviceFactory::wrap(ZNonContiguousByteDevice *byteDevice)
{
    return new ZByteDeviceWrappingIoDevice(byteDevice);
}
