#include "corelib/io/ziodevice.h"
#include "corelib/io/ziodevice_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"

#include <algorithm>
#include <climits>

void ZIODevicePrivateLinearBuffer::makeSpace(size_t required, FreeSpacePos where)
{
    settle();
    const size_t len = size_t(size());
    size_t newCapacity = std::max(capacity, size_t(ZIODEVICE_BUFFERSIZE));
    while (newCapacity < required)
        newCapacity *= 2;
    const size_t moveOffset = (where == FreeSpaceAtEnd) ? 0 : newCapacity - len;
    if (newCapacity > capacity) {
        char *newBuf = new char[newCapacity];
        if (len > 0)
            memcpy(newBuf + moveOffset, first, len);
        delete[] buf;
        buf = newBuf;
        capacity = newCapacity;
    } else if (len > 0) {
        memmove(buf + moveOffset, first, len);
    }
    first = counted = buf + moveOffset;
    end = first + len;
}

ZIODevicePrivate::ZIODevicePrivate() : pPos(&pos), pDevicePos(&devicePos) {}

ZIODevicePrivate::~ZIODevicePrivate() {}

bool ZIODevicePrivate::putCharHelper(char c)
{
    return z_func()->write(&c, 1) == 1;
}

bool ZIODevicePrivate::checkReadable() const
{
    if (openMode & ZIODevice::ReadOnly)
        return true;
    if (openMode == ZIODevice::NotOpen)
        zWarning("ZIODevice::read: device not open");
    else
        zWarning("ZIODevice::read: WriteOnly device");
    return false;
}

bool ZIODevicePrivate::checkWritable() const
{
    if (openMode & ZIODevice::WriteOnly)
        return true;
    if (openMode == ZIODevice::NotOpen)
        zWarning("ZIODevice::write: device not open");
    else
        zWarning("ZIODevice::write: ReadOnly device");
    return false;
}

zint64 ZIODevicePrivate::peek(char *data, zint64 maxSize)
{
    const zint64 readBytes = z_func()->read(data, maxSize);
    if (readBytes <= 0)
        return readBytes;
    buffer.ungetBlock(data, int(readBytes));
    *pPos -= readBytes;
    return readBytes;
}

ZByteArray ZIODevicePrivate::peek(zint64 maxSize)
{
    ZByteArray result = z_func()->read(maxSize);
    if (result.isEmpty())
        return result;
    buffer.ungetBlock(result.constData(), result.size());
    *pPos -= result.size();
    return result;
}

ZIODevice::ZIODevice() : ZObject(*new ZIODevicePrivate, nullptr) {}

ZIODevice::ZIODevice(ZObject *parent) : ZObject(*new ZIODevicePrivate, parent) {}

ZIODevice::ZIODevice(ZIODevicePrivate &dd, ZObject *parent) : ZObject(dd, parent) {}

ZIODevice::~ZIODevice() {}

bool ZIODevice::isSequential() const
{
    return false;
}

ZIODevice::OpenMode ZIODevice::openMode() const
{
    return d_func()->openMode;
}

void ZIODevice::setOpenMode(OpenMode openMode)
{
    Z_D(ZIODevice);
    d->settlePos();
    d->openMode = openMode;
    d->buffer.textMode = openMode & Text;
    d->accessMode = ZIODevicePrivate::Unset;
    d->firstRead = true;
    d->pPos = &d->pos;
    d->pDevicePos = &d->devicePos;
    if (!(openMode & ReadOnly))
        d->buffer.clear();
}

void ZIODevice::setTextModeEnabled(bool enabled)
{
    Z_D(ZIODevice);
    if (!isOpen()) {
        zWarning("ZIODevice::setTextModeEnabled: The device is not open");
        return;
    }
    if (enabled)
        d->openMode |= Text;
    else
        d->openMode &= ~Text;
    d->buffer.textMode = enabled;
}

bool ZIODevice::isTextModeEnabled() const
{
    return d_func()->openMode & Text;
}

bool ZIODevice::isOpen() const
{
    return d_func()->openMode != NotOpen;
}

bool ZIODevice::isReadable() const
{
    return d_func()->openMode & ReadOnly;
}

bool ZIODevice::isWritable() const
{
    return d_func()->openMode & WriteOnly;
}

bool ZIODevice::open(OpenMode mode)
{
    Z_D(ZIODevice);
    d->buffer.clear();
    d->openMode = mode;
    d->buffer.textMode = mode & Text;
    d->pPos = &d->pos;
    d->pDevicePos = &d->devicePos;
    d->pos = (mode & Append) ? size() : zint64(0);
    d->accessMode = ZIODevicePrivate::Unset;
    d->firstRead = true;
    return true;
}

void ZIODevice::close()
{
    Z_D(ZIODevice);
    if (d->openMode == NotOpen)
        return;
    aboutToClose();
    d->buffer.clear();
    d->openMode = NotOpen;
    d->buffer.textMode = false;
    d->errorString.clear();
    d->pos = 0;
    d->seqDumpPos = 0;
    d->firstRead = true;
}

zint64 ZIODevice::pos() const
{
    Z_D(const ZIODevice);
    d->settlePos();
    return d->pos;
}

zint64 ZIODevice::size() const
{
    return d_func()->isSequential() ? bytesAvailable() : zint64(0);
}

bool ZIODevice::seek(zint64 pos)
{
    Z_D(ZIODevice);
    if (d->isSequential()) {
        zWarning("ZIODevice::seek: Cannot call seek on a sequential device");
        return false;
    }
    if (d->openMode == NotOpen) {
        zWarning("ZIODevice::seek: The device is not open");
        return false;
    }
    if (pos < 0) {
        zWarning("ZIODevice::seek: Invalid pos: %d", int(pos));
        return false;
    }
    d->settlePos();
    const zint64 offset = pos - d->pos;
    d->pos = pos;
    d->devicePos = pos;
    // Read-ahead bytes stay usable when seeking forward within them.
    if (offset < 0 || offset >= d->buffer.size())
        d->buffer.clear();
    else
        d->buffer.skip(int(offset));
    return true;
}

bool ZIODevice::atEnd() const
{
    Z_D(const ZIODevice);
    return d->openMode == NotOpen || (d->buffer.isEmpty() && bytesAvailable() == 0);
}

bool ZIODevice::reset()
{
    return seek(0);
}

zint64 ZIODevice::bytesAvailable() const
{
    Z_D(const ZIODevice);
    if (!d->isSequential()) {
        d->settlePos();
        return std::max(size() - d->pos, zint64(0));
    }
    return d->buffer.size();
}

zint64 ZIODevice::bytesToWrite() const
{
    return 0;
}

bool ZIODevice::canReadLine() const
{
    return d_func()->buffer.canReadLine();
}

bool ZIODevice::waitForReadyRead(int)
{
    return false;
}

bool ZIODevice::waitForBytesWritten(int)
{
    return false;
}

zint64 ZIODevice::read(char *data, zint64 maxSize)
{
    Z_D(ZIODevice);
    // Bytes taken inline are counted by the buffer's own operations and the position check.

    // One byte: served from the read buffer when it can be.
    if (maxSize == 1) {
        int chint;
        while ((chint = d->buffer.getChar()) != -1) {
            ++(*d->pPos);
            const char c = char(uchar(chint));
            if (c == '\r' && (d->openMode & Text))
                continue;
            *data = c;
            if (d->buffer.isEmpty())
                readData(data, 0);
            return 1;
        }
    }

    if (maxSize < 0) {
        zWarning("ZIODevice::read: Called with maxSize < 0");
        return -1;
    }

    zint64 readSoFar = 0;
    bool moreToRead;
    do {
        moreToRead = false;
        zint64 lastReadChunkSize = d->buffer.read(data, int(std::min(maxSize, zint64(d->buffer.size()))));
        if (lastReadChunkSize > 0) {
            *d->pPos += lastReadChunkSize;
            readSoFar += lastReadChunkSize;
            if (lastReadChunkSize == maxSize && !(d->openMode & Text)) {
                if (d->buffer.isEmpty()) {
                    d->buffer.clear();
                    readData(data, 0);
                }
                return readSoFar;
            }
            data += lastReadChunkSize;
            maxSize -= lastReadChunkSize;
        } else {
            if (d->firstRead) {
                if (!d->checkReadable())
                    return -1;
                d->firstRead = false;
                d->settlePos();
                if (d->isSequential()) {
                    d->pPos = &d->seqDumpPos;
                    d->pDevicePos = &d->seqDumpPos;
                }
            }
            if (maxSize == 0)
                return readSoFar;

            if (!(d->openMode & Unbuffered) && maxSize < ZIODEVICE_BUFFERSIZE) {
                if (!d->syncDevicePosition())
                    return readSoFar ? readSoFar : zint64(-1);
                char *writePtr = d->buffer.reserve(ZIODEVICE_BUFFERSIZE);
                const zint64 readFromDevice = readData(writePtr, ZIODEVICE_BUFFERSIZE);
                d->buffer.chop(ZIODEVICE_BUFFERSIZE - (readFromDevice < 0 ? 0 : int(readFromDevice)));
                if (readFromDevice > 0) {
                    *d->pDevicePos += readFromDevice;
                    if (!d->buffer.isEmpty()) {
                        lastReadChunkSize = d->buffer.read(data, int(std::min(maxSize, zint64(d->buffer.size()))));
                        readSoFar += lastReadChunkSize;
                        data += lastReadChunkSize;
                        maxSize -= lastReadChunkSize;
                        *d->pPos += lastReadChunkSize;
                    }
                }
            }
        }

        if (maxSize > 0) {
            if (!d->syncDevicePosition())
                return readSoFar ? readSoFar : zint64(-1);
            const zint64 readFromDevice = readData(data, maxSize);
            if (readFromDevice == -1 && readSoFar == 0)
                return -1;
            if (readFromDevice > 0) {
                lastReadChunkSize += readFromDevice;
                readSoFar += readFromDevice;
                data += readFromDevice;
                maxSize -= readFromDevice;
                *d->pPos += readFromDevice;
                *d->pDevicePos += readFromDevice;
            }
        }

        // Text mode: drop CRs from what this pass delivered, then fill the freed room.
        if (readSoFar && (d->openMode & Text) && lastReadChunkSize > 0) {
            char *readPtr = data - lastReadChunkSize;
            const char *endPtr = data;
            char *writePtr = readPtr;
            while (readPtr < endPtr) {
                const char ch = *readPtr++;
                if (ch != '\r') {
                    *writePtr++ = ch;
                } else {
                    --readSoFar;
                    --data;
                    ++maxSize;
                    moreToRead = true;
                }
            }
        }
    } while (moreToRead);

    if (d->buffer.isEmpty())
        readData(data, 0);
    return readSoFar;
}

ZByteArray ZIODevice::read(zint64 maxSize)
{
    ZByteArray result;
    if (maxSize < 0) {
        zWarning("ZIODevice::read: Called with maxSize < 0");
        return result;
    }
    if (maxSize > INT_MAX) {
        zWarning("ZIODevice::read: maxSize argument exceeds ZByteArray size limit");
        maxSize = INT_MAX;
    }
    if (maxSize == 0)
        return result;

    zint64 readBytes = 0;
    result.resize(int(maxSize));
    if (result.isEmpty()) {
        // The whole block could not be had: grow step by step.
        zint64 readResult;
        do {
            result.resize(int(std::min(maxSize, zint64(result.size()) + ZIODEVICE_BUFFERSIZE)));
            readResult = read(result.data() + readBytes, result.size() - readBytes);
            if (readResult > 0 || readBytes == 0)
                readBytes += readResult;
        } while (readResult == ZIODEVICE_BUFFERSIZE);
    } else {
        readBytes = read(result.data(), result.size());
    }

    if (readBytes <= 0)
        result.clear();
    else
        result.resize(int(readBytes));
    return result;
}

ZByteArray ZIODevice::readAll()
{
    Z_D(ZIODevice);
    d->settlePos();
    ZByteArray result;
    zint64 readBytes = 0;
    if (!(d->openMode & Text) && !d->buffer.isEmpty()) {
        readBytes = d->buffer.size();
        result = d->buffer.readAll();
        *d->pPos += readBytes;
    }

    zint64 theSize;
    if (d->isSequential() || (theSize = size()) == 0) {
        zint64 readResult;
        do {
            if (readBytes + ZIODEVICE_BUFFERSIZE > INT_MAX)
                break;
            result.resize(int(readBytes + ZIODEVICE_BUFFERSIZE));
            readResult = read(result.data() + readBytes, ZIODEVICE_BUFFERSIZE);
            if (readResult > 0 || readBytes == 0)
                readBytes += readResult;
        } while (readResult > 0);
    } else {
        const zint64 total = std::min(readBytes + std::max(theSize - d->pos, zint64(0)), zint64(INT_MAX));
        result.resize(int(total));
        readBytes += read(result.data() + readBytes, total - readBytes);
    }

    if (readBytes <= 0)
        result.clear();
    else
        result.resize(int(readBytes));
    return result;
}

zint64 ZIODevice::readLine(char *data, zint64 maxSize)
{
    Z_D(ZIODevice);
    d->settlePos();
    if (maxSize < 2) {
        zWarning("ZIODevice::readLine: Called with maxSize < 2");
        return -1;
    }

    // Room for the terminating zero.
    --maxSize;

    const bool sequential = d->isSequential();
    zint64 readSoFar = 0;
    if (!d->buffer.isEmpty()) {
        readSoFar = d->buffer.readLine(data, int(std::min(maxSize, zint64(d->buffer.size()))));
        if (d->buffer.isEmpty())
            readData(data, 0);
        if (!sequential)
            d->pos += readSoFar;
        if (readSoFar && data[readSoFar - 1] == '\n') {
            if ((d->openMode & Text) && readSoFar > 1 && data[readSoFar - 2] == '\r') {
                --readSoFar;
                data[readSoFar - 1] = '\n';
            }
            data[readSoFar] = '\0';
            return readSoFar;
        }
    }

    if (!d->syncDevicePosition())
        return -1;
    d->baseReadLineDataCalled = false;
    const zint64 readBytes = readLineData(data + readSoFar, maxSize - readSoFar);
    if (readBytes < 0) {
        data[readSoFar] = '\0';
        return readSoFar ? readSoFar : zint64(-1);
    }
    readSoFar += readBytes;
    if (!d->baseReadLineDataCalled && !sequential) {
        d->pos += readBytes;
        // The subclass moved its device on its own: re-seek before the next access.
        d->devicePos = -1;
    }
    data[readSoFar] = '\0';

    if ((d->openMode & Text) && readSoFar > 1 && data[readSoFar - 1] == '\n' && data[readSoFar - 2] == '\r') {
        data[readSoFar - 2] = '\n';
        data[readSoFar - 1] = '\0';
        --readSoFar;
    }
    return readSoFar;
}

ZByteArray ZIODevice::readLine(zint64 maxSize)
{
    ZByteArray result;
    if (maxSize < 0) {
        zWarning("ZIODevice::readLine: Called with maxSize < 0");
        return result;
    }
    if (maxSize > INT_MAX) {
        zWarning("ZIODevice::read: maxSize argument exceeds ZByteArray size limit");
        maxSize = INT_MAX;
    }

    Z_D(ZIODevice);
    // A whole line already buffered is copied out once, at its size. Only where the
    // general path would neither rewrite line ends (text mode) nor empty the buffer.
    if (maxSize == 0 && !(d->openMode & Text) && d->buffer.size() > 1) {
        const char *first = d->buffer.data();
        const void *eol = memchr(first, '\n', size_t(d->buffer.size() - 1));
        if (eol) {
            const int n = int(static_cast<const char *>(eol) - first) + 1;
            result = ZByteArray(first, n);
            d->buffer.skip(n);
            if (!d->isSequential())
                d->pos += n;
            return result;
        }
    }

    zint64 readBytes = 0;
    result.resize(int(maxSize));
    if (result.isEmpty()) {
        if (maxSize == 0)
            maxSize = INT_MAX;
        // Each step's terminating zero is overwritten by the next.
        result.resize(1);
        zint64 readResult;
        do {
            result.resize(int(std::min(maxSize, zint64(result.size()) + ZIODEVICE_BUFFERSIZE)));
            readResult = readLine(result.data() + readBytes, result.size() - readBytes);
            if (readResult > 0 || readBytes == 0)
                readBytes += readResult;
        } while (readResult == ZIODEVICE_BUFFERSIZE && result[int(readBytes - 1)] != '\n');
    } else {
        readBytes = readLine(result.data(), result.size());
    }

    if (readBytes <= 0)
        result.clear();
    else
        result.resize(int(readBytes));
    return result;
}

zint64 ZIODevice::readLineData(char *data, zint64 maxSize)
{
    Z_D(ZIODevice);
    zint64 readSoFar = 0;
    char c;
    zint64 lastReadReturn = 0;
    d->baseReadLineDataCalled = true;

    while (readSoFar < maxSize && (lastReadReturn = read(&c, 1)) == 1) {
        *data++ = c;
        ++readSoFar;
        if (c == '\n')
            break;
    }

    if (lastReadReturn != 1 && readSoFar == 0)
        return isSequential() ? lastReadReturn : zint64(-1);
    return readSoFar;
}

zint64 ZIODevice::write(const char *data, zint64 maxSize)
{
    Z_D(ZIODevice);
    if (!d->checkWritable())
        return -1;
    if (maxSize < 0) {
        zWarning("ZIODevice::write: Called with maxSize < 0");
        return -1;
    }
    if (!d->syncDevicePosition())
        return -1;

    const bool sequential = d->isSequential();
    // Read-ahead bytes at the written positions are stale.
    auto dropWritten = [d, sequential](zint64 n) {
        if (!sequential && !d->buffer.isEmpty())
            d->buffer.skip(int(std::min(n, zint64(INT_MAX))));
    };

    if (!(d->openMode & Text)) {
        const zint64 written = writeData(data, maxSize);
        if (written > 0 && !sequential) {
            d->pos += written;
            d->devicePos += written;
            dropWritten(written);
        }
        return written;
    }

    // Text mode: every LF goes out as CR LF; the caller sees its own byte count.
    const char *endOfData = data + maxSize;
    const char *startOfBlock = data;
    zint64 writtenSoFar = 0;
    for (;;) {
        const char *endOfBlock = startOfBlock;
        while (endOfBlock < endOfData && *endOfBlock != '\n')
            ++endOfBlock;

        const zint64 blockSize = endOfBlock - startOfBlock;
        if (blockSize > 0) {
            const zint64 ret = writeData(startOfBlock, blockSize);
            if (ret <= 0) {
                dropWritten(writtenSoFar);
                return writtenSoFar ? writtenSoFar : ret;
            }
            if (!sequential) {
                d->pos += ret;
                d->devicePos += ret;
            }
            writtenSoFar += blockSize;
        }

        if (endOfBlock == endOfData)
            break;

        const zint64 ret = writeData("\r\n", 2);
        if (ret <= 0) {
            dropWritten(writtenSoFar);
            return writtenSoFar ? writtenSoFar : ret;
        }
        if (!sequential) {
            d->pos += ret;
            d->devicePos += ret;
        }
        ++writtenSoFar;
        startOfBlock = endOfBlock + 1;
    }

    dropWritten(writtenSoFar);
    return writtenSoFar;
}

zint64 ZIODevice::write(const char *data)
{
    return write(data, zint64(strlen(data)));
}

zint64 ZIODevice::peek(char *data, zint64 maxSize)
{
    return d_func()->peek(data, maxSize);
}

ZByteArray ZIODevice::peek(zint64 maxSize)
{
    return d_func()->peek(maxSize);
}

void ZIODevice::ungetChar(char c)
{
    Z_D(ZIODevice);
    if (!d->checkReadable())
        return;
    d->buffer.ungetChar(c);
    if (!d->isSequential())
        --d->pos;
}

bool ZIODevice::putChar(char c)
{
    return d_func()->putCharHelper(c);
}

bool ZIODevice::getChar(char *c)
{
    char ch;
    return read(c ? c : &ch, 1) == 1;
}

ZString ZIODevice::errorString() const
{
    Z_D(const ZIODevice);
    if (d->errorString.isEmpty())
        return ZCoreApplication::translate("ZIODevice", "Unknown error");
    return d->errorString;
}

void ZIODevice::setErrorString(const ZString &str)
{
    d_func()->errorString = str;
}
