#include "corelib/io/zfiledevice_p.h"

#include "corelib/io/zabstractfileengine.h"
#include "corelib/io/zfsfileengine_p.h"
#include "corelib/global/zlogging.h"

#include <string.h>

// ---------------------------------------------------------------------------------------
// ZFileDevicePrivate

ZFileDevicePrivate::ZFileDevicePrivate()
    : fileEngine(nullptr), writeBuffer(ZFILE_WRITEBUFFER_SIZE), cachedSize(0),
      handleFlags(), error(ZFileDevice::NoFileError), lastWasWrite(false)
{
}

ZFileDevicePrivate::~ZFileDevicePrivate()
{
    delete fileEngine;
    fileEngine = nullptr;
}

ZAbstractFileEngine *ZFileDevicePrivate::ensureEngine() const
{
    if (!fileEngine)
        fileEngine = new ZFSFileEngine;
    return fileEngine;
}

bool ZFileDevicePrivate::flushPendingWrite()
{
    if (lastWasWrite) {
        lastWasWrite = false;
        if (!z_func()->flush())
            return false;
    }
    return true;
}

void ZFileDevicePrivate::recordError(ZFileDevice::FileError code)
{
    error = code;
    errorString.clear();
}

void ZFileDevicePrivate::recordError(ZFileDevice::FileError code, const ZString &text)
{
    error = code;
    errorString = text;
}

void ZFileDevicePrivate::recordError(ZFileDevice::FileError code, int systemErrorNumber)
{
    error = code;
    errorString = zo_error_string(systemErrorNumber);
}

void ZFileDevicePrivate::recordEngineError(ZFileDevice::FileError fallback)
{
    ZFileDevice::FileError code = fileEngine->error();
    if (code == ZFileDevice::UnspecifiedFailure)
        code = fallback;
    recordError(code, fileEngine->errorString());
}

bool ZFileDevicePrivate::putCharHelper(char c)
{
    // Only the case where the byte fits the write buffer is handled here.
    if ((openMode & ZIODevice::Unbuffered) || writeBuffer.size() + 1 >= ZFILE_WRITEBUFFER_SIZE
        || ((openMode & ZIODevice::Text) && c == '\n'
            && writeBuffer.size() + 2 >= ZFILE_WRITEBUFFER_SIZE)) {
        return ZIODevicePrivate::putCharHelper(c);
    }

    if (!(openMode & ZIODevice::WriteOnly)) {
        if (openMode == ZIODevice::NotOpen)
            zWarning("ZIODevice::putChar: Closed device");
        else
            zWarning("ZIODevice::putChar: ReadOnly device");
        return false;
    }

    Z_Z(ZFileDevice);
    settlePos();
    const bool sequential = isSequential();
    if (!sequential && pos != devicePos && !z->seek(pos))
        return false;

    lastWasWrite = true;
    int len = 1;
    if ((openMode & ZIODevice::Text) && c == '\n') {
        ++len;
        *writeBuffer.reserve(1) = '\r';
    }
    *writeBuffer.reserve(1) = c;

    if (!sequential) {
        pos += len;
        devicePos += len;
        if (!buffer.isEmpty())
            buffer.skip(len);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// ZFileDevice

ZFileDevice::ZFileDevice() : ZIODevice(*new ZFileDevicePrivate, nullptr) {}

ZFileDevice::ZFileDevice(ZObject *parent) : ZIODevice(*new ZFileDevicePrivate, parent) {}

ZFileDevice::ZFileDevice(ZFileDevicePrivate &dd, ZObject *parent) : ZIODevice(dd, parent) {}

ZFileDevice::~ZFileDevice()
{
    close();
}

bool ZFileDevice::isSequential() const
{
    Z_D(const ZFileDevice);
    return d->fileEngine && d->fileEngine->isSequential();
}

int ZFileDevice::handle() const
{
    Z_D(const ZFileDevice);
    if (!isOpen() || !d->fileEngine)
        return -1;
    return d->fileEngine->handle();
}

ZString ZFileDevice::fileName() const
{
    return ZString();
}

bool ZFileDevice::flush()
{
    Z_D(ZFileDevice);
    if (!d->fileEngine) {
        zWarning("ZFileDevice::flush: No file engine. Is IODevice open?");
        return false;
    }

    if (!d->writeBuffer.isEmpty()) {
        const zint64 size = d->writeBuffer.size();
        const zint64 written = d->fileEngine->write(d->writeBuffer.readPointer(),
                                                    d->writeBuffer.nextDataBlockSize());
        if (written > 0)
            d->writeBuffer.free(int(written));
        if (written != size) {
            d->recordEngineError(WriteFailed);
            return false;
        }
    }

    if (!d->fileEngine->flush()) {
        d->recordEngineError(WriteFailed);
        return false;
    }
    return true;
}

void ZFileDevice::close()
{
    Z_D(ZFileDevice);
    if (!isOpen())
        return;
    const bool flushed = flush();
    ZIODevice::close();

    d->lastWasWrite = false;
    d->writeBuffer.clear();

    // Keep the flush error rather than the close error.
    const bool closed = d->fileEngine ? d->fileEngine->close() : true;
    if (flushed) {
        if (closed)
            unsetError();
        else
            d->recordError(d->fileEngine->error(), d->fileEngine->errorString());
    }
}

zint64 ZFileDevice::size() const
{
    Z_D(const ZFileDevice);
    if (!const_cast<ZFileDevicePrivate *>(d)->flushPendingWrite())
        return 0;
    d->cachedSize = d->ensureEngine()->size();
    return d->cachedSize;
}

bool ZFileDevice::seek(zint64 off)
{
    Z_D(ZFileDevice);
    if (!isOpen()) {
        zWarning("ZFileDevice::seek: IODevice is not open");
        return false;
    }
    if (!d->flushPendingWrite())
        return false;

    if (!d->fileEngine->seek(off) || !ZIODevice::seek(off)) {
        d->recordEngineError(PositionFailed);
        return false;
    }
    unsetError();
    return true;
}

bool ZFileDevice::atEnd() const
{
    Z_D(const ZFileDevice);
    if (!d->buffer.isEmpty())
        return false;
    if (!isOpen())
        return true;
    if (!const_cast<ZFileDevicePrivate *>(d)->flushPendingWrite())
        return false;

    if (d->fileEngine->supportsExtension(ZAbstractFileEngine::EndQueryExtension))
        return d->fileEngine->atEnd();

    // Avoid a size query while the position is known to be inside the file.
    if (pos() < d->cachedSize)
        return false;
    return bytesAvailable() == 0;
}

zint64 ZFileDevice::readData(char *data, zint64 len)
{
    Z_D(ZFileDevice);
    if (!len)
        return 0;
    unsetError();
    if (!d->flushPendingWrite())
        return -1;

    const zint64 read = d->fileEngine->read(data, len);
    if (read < 0)
        d->recordEngineError(ReadFailed);
    if (read < len)
        d->cachedSize = 0;
    return read;
}

zint64 ZFileDevice::readLineData(char *data, zint64 maxlen)
{
    Z_D(ZFileDevice);
    if (!d->flushPendingWrite())
        return -1;

    zint64 read;
    if (d->fileEngine->supportsExtension(ZAbstractFileEngine::LineReadExtension))
        read = d->fileEngine->readLine(data, maxlen);
    else
        read = ZIODevice::readLineData(data, maxlen);

    if (read < maxlen)
        d->cachedSize = 0;
    return read;
}

zint64 ZFileDevice::writeData(const char *data, zint64 len)
{
    Z_D(ZFileDevice);
    unsetError();
    d->lastWasWrite = true;
    const bool buffered = !(d->openMode & Unbuffered);

    if (buffered && d->writeBuffer.size() + len > ZFILE_WRITEBUFFER_SIZE) {
        if (!flush())
            return -1;
    }

    if (!buffered || len > ZFILE_WRITEBUFFER_SIZE) {
        const zint64 ret = d->fileEngine->write(data, len);
        if (ret < 0)
            d->recordEngineError(WriteFailed);
        return ret;
    }

    char *writePointer = d->writeBuffer.reserve(int(len));
    if (len == 1)
        *writePointer = *data;
    else if (len)
        ::memcpy(writePointer, data, size_t(len));
    return len;
}

ZFileDevice::FileError ZFileDevice::error() const
{
    Z_D(const ZFileDevice);
    return d->error;
}

void ZFileDevice::unsetError()
{
    Z_D(ZFileDevice);
    d->recordError(NoFileError);
}

bool ZFileDevice::resize(zint64 sz)
{
    Z_D(ZFileDevice);
    if (!d->flushPendingWrite())
        return false;
    d->ensureEngine();
    if (isOpen() && d->fileEngine->pos() > sz)
        seek(sz);
    if (d->fileEngine->setSize(sz)) {
        unsetError();
        d->cachedSize = sz;
        return true;
    }
    d->cachedSize = 0;
    d->recordError(ResizeFailed, d->fileEngine->errorString());
    return false;
}

ZFileDevice::Permissions ZFileDevice::permissions() const
{
    Z_D(const ZFileDevice);
    ZAbstractFileEngine::FileFlags perms =
        d->ensureEngine()->fileFlags(ZAbstractFileEngine::PermissionBits) & ZAbstractFileEngine::PermissionBits;
    return Permissions(int(uint(perms)));
}

bool ZFileDevice::setPermissions(Permissions permissions)
{
    Z_D(ZFileDevice);
    const bool ret = d->ensureEngine()->setPermissions(uint(permissions));
    if (ret)
        unsetError();
    else
        d->recordError(PermissionsFailed, d->fileEngine->errorString());
    return ret;
}

uchar *ZFileDevice::map(zint64 offset, zint64 size, MemoryMapFlags flags)
{
    Z_D(ZFileDevice);
    if (d->ensureEngine() && d->fileEngine->supportsExtension(ZAbstractFileEngine::MappingExtension)) {
        unsetError();
        uchar *address = d->fileEngine->map(offset, size, flags);
        if (!address)
            d->recordError(d->fileEngine->error(), d->fileEngine->errorString());
        return address;
    }
    return nullptr;
}

bool ZFileDevice::unmap(uchar *address)
{
    Z_D(ZFileDevice);
    if (d->fileEngine && d->fileEngine->supportsExtension(ZAbstractFileEngine::UnMapExtension)) {
        unsetError();
        const bool success = d->fileEngine->unmap(address);
        if (!success)
            d->recordError(d->fileEngine->error(), d->fileEngine->errorString());
        return success;
    }
    d->recordError(PermissionsFailed,
                   staticMetaObject.tr("No file engine available or engine does not support UnMapExtension"));
    return false;
}
