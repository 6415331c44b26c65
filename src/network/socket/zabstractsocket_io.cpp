// ZAbstractSocket: buffering, reading, writing, the engine's notifications and the waits.

#include "network/socket/zabstractsocket_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/time/zelapsedtimer.h"

#include <climits>

namespace {

// Restores a flag on every exit.
class FlagGuard
{
public:
    FlagGuard(bool &flag, bool value) : f(flag), saved(flag) { f = value; }
    ~FlagGuard() { f = saved; }

private:
    bool &f;
    bool saved;
};

int timeLeft(int msecs, const ZElapsedTimer &timer)
{
    if (msecs == -1)
        return -1;
    const zint64 left = msecs - timer.elapsed();
    return left < 0 ? 0 : int(left);
}

} // namespace

bool ZAbstractSocketPrivate::fillReadBuffer()
{
    Z_Z(ZAbstractSocket);
    zint64 bytesToRead = socketEngine->bytesAvailable();
    if (bytesToRead <= 0)
        bytesToRead = 4096;
    if (readBufferSize && bytesToRead > readBufferSize - buffer.size())
        bytesToRead = readBufferSize - buffer.size();
    if (bytesToRead > INT_MAX / 2)
        bytesToRead = INT_MAX / 2;
    char *ptr = buffer.reserve(int(bytesToRead));
    const zint64 readBytes = socketEngine->read(ptr, bytesToRead);
    if (readBytes == -2) {
        buffer.chop(int(bytesToRead));
        return true;
    }
    buffer.chop(int(readBytes < 0 ? bytesToRead : bytesToRead - readBytes));
    if (!socketEngine->isValid()) {
        copyEngineError();
        z->error(socketError);
        resetEngine();
        return false;
    }
    return true;
}

bool ZAbstractSocketPrivate::canReadNotification()
{
    Z_Z(ZAbstractSocket);
    if (inReadNotification && !readNotifierStateSaved && socketEngine) {
        readNotifierStateSaved = true;
        savedReadNotifierState = socketEngine->isReadNotificationEnabled();
        socketEngine->setReadNotificationEnabled(false);
    }
    FlagGuard guard(inReadNotification, true);

    if (!buffered && socketEngine)
        socketEngine->setReadNotificationEnabled(false);

    zint64 newBytes = 0;
    if (buffered) {
        if (readBufferSize && buffer.size() >= readBufferSize)
            return false;
        const zint64 oldSize = buffer.size();
        if (!socketEngine || !fillReadBuffer()) {
            z->disconnectFromHost();
            return false;
        }
        newBytes = buffer.size() - oldSize;
        if (readBufferSize && buffer.size() == readBufferSize && socketEngine)
            socketEngine->setReadNotificationEnabled(false);
    }

    const bool hasData = newBytes > 0
        || (!buffered && socketEngine
            && (socketType == ZAbstractSocket::TcpSocket || socketEngine->hasPendingDatagrams()));
    if (hasData && !readyReadEmitted) {
        FlagGuard emitting(readyReadEmitted, true);
        z->readyRead();
    }

    if (state == ZAbstractSocket::UnconnectedState || state == ZAbstractSocket::ClosingState)
        return true;
    if ((buffered || socketType == ZAbstractSocket::UdpSocket) && socketEngine) {
        if (!(readBufferSize && z->bytesAvailable() >= readBufferSize))
            socketEngine->setReadNotificationEnabled(true);
    }
    if (readNotifierStateSaved && socketEngine) {
        if (socketEngine->isReadNotificationEnabled() != savedReadNotifierState) {
            socketEngine->setReadNotificationEnabled(savedReadNotifierState);
            readNotifierStateSaved = false;
        }
    }
    return true;
}

void ZAbstractSocketPrivate::canCloseNotification()
{
    Z_Z(ZAbstractSocket);
    if (!socketEngine)
        return;
    if (buffered) {
        const zint64 oldSize = buffer.size();
        if (!fillReadBuffer()) {
            z->disconnectFromHost();
            return;
        }
        if (buffer.size() > oldSize) {
            z->readyRead();
            // Handle the close again once the application has had the data.
            if (socketEngine)
                ZMetaObject::invokeMethod(socketEngine, "closeNotification", Zo::QueuedConnection);
            return;
        }
    } else if (socketType == ZAbstractSocket::TcpSocket && socketEngine->bytesAvailable() > 0) {
        // The application reads the rest; the engine tells again once it is drained.
        z->readyRead();
        return;
    }
    if (!socketEngine || socketEngine->bytesAvailable() > 0)
        return;
    // Everything is read: an empty read closes the engine with the reason of the end.
    char probe;
    socketEngine->read(&probe, 0);
    if (!socketEngine->isValid()) {
        copyEngineError();
        z->error(socketError);
        resetEngine();
        z->disconnectFromHost();
    }
}

bool ZAbstractSocketPrivate::readFromWait()
{
    // A readable TCP engine with nothing to read has met the end of the stream; without an
    // event loop no close notification arrives, so the wait handles the close itself.
    if (socketType == ZAbstractSocket::TcpSocket && socketEngine && socketEngine->bytesAvailable() == 0) {
        canCloseNotification();
        return false;
    }
    return canReadNotification();
}

bool ZAbstractSocketPrivate::flushWriteBuffer()
{
    Z_Z(ZAbstractSocket);
    if (!socketEngine || !socketEngine->isValid() || (writeBuffer.isEmpty() && socketEngine->bytesToWrite() == 0)) {
        if (state == ZAbstractSocket::ClosingState)
            z->disconnectFromHost();
        return false;
    }
    const int nextSize = writeBuffer.nextDataBlockSize();
    const char *ptr = writeBuffer.readPointer();
    const zint64 written = socketEngine->write(ptr, nextSize);
    if (written < 0) {
        copyEngineError();
        z->error(socketError);
        z->abort();
        return false;
    }
    writeBuffer.free(int(written));
    if (written > 0 && !bytesWrittenEmitted) {
        FlagGuard emitting(bytesWrittenEmitted, true);
        z->bytesWritten(written);
    }
    if (writeBuffer.isEmpty() && socketEngine && socketEngine->isWriteNotificationEnabled()
        && socketEngine->bytesToWrite() == 0)
        socketEngine->setWriteNotificationEnabled(false);
    if (state == ZAbstractSocket::ClosingState)
        z->disconnectFromHost();
    return true;
}

bool ZAbstractSocketPrivate::canWriteNotification()
{
    if (socketEngine && socketEngine->isWriteNotificationEnabled())
        socketEngine->setWriteNotificationEnabled(false);
    const int before = writeBuffer.size();
    flushWriteBuffer();
    if (socketEngine && !writeBuffer.isEmpty())
        socketEngine->setWriteNotificationEnabled(true);
    return writeBuffer.size() < before;
}

zint64 ZAbstractSocket::bytesAvailable() const
{
    const Z_D(ZAbstractSocket);
    zint64 available = ZIODevice::bytesAvailable();
    if (!d->buffered && d->socketEngine && d->socketEngine->isValid())
        available += d->socketEngine->bytesAvailable();
    return available;
}

zint64 ZAbstractSocket::bytesToWrite() const
{
    return d_func()->writeBuffer.size();
}

bool ZAbstractSocket::canReadLine() const
{
    const Z_D(ZAbstractSocket);
    return d->buffer.canReadLine() || ZIODevice::canReadLine();
}

bool ZAbstractSocket::atEnd() const
{
    const Z_D(ZAbstractSocket);
    return ZIODevice::atEnd() && (!isOpen() || d->buffer.isEmpty());
}

bool ZAbstractSocket::isSequential() const
{
    return true;
}

bool ZAbstractSocket::flush()
{
    Z_D(ZAbstractSocket);
    return d->socketEngine && d->flushWriteBuffer();
}

zint64 ZAbstractSocket::readBufferSize() const
{
    return d_func()->readBufferSize;
}

void ZAbstractSocket::setReadBufferSize(zint64 size)
{
    Z_D(ZAbstractSocket);
    if (d->readBufferSize == size)
        return;
    d->readBufferSize = size;
    if (!d->inReadNotification && d->socketEngine) {
        if ((size == 0 || d->buffer.size() < size) && d->state == ConnectedState)
            d->socketEngine->setReadNotificationEnabled(true);
    }
}

zint64 ZAbstractSocket::readData(char *data, zint64 maxSize)
{
    Z_D(ZAbstractSocket);
    if (d->socketEngine && !d->socketEngine->isReadNotificationEnabled() && d->socketEngine->isValid())
        d->socketEngine->setReadNotificationEnabled(true);
    if (!maxSize)
        return 0;
    if (d->buffered && d->buffer.isEmpty())
        return d->state == ConnectedState ? zint64(0) : zint64(-1);
    if (!d->socketEngine || !d->socketEngine->isValid() || d->state != ConnectedState)
        return -1;
    const zint64 readBytes = d->socketEngine->read(data, maxSize);
    if (readBytes == -2)
        return 0;
    if (readBytes < 0) {
        d->copyEngineError();
        d->resetEngine();
        d->state = UnconnectedState;
        return readBytes;
    }
    if (!d->socketEngine->isReadNotificationEnabled())
        d->socketEngine->setReadNotificationEnabled(true);
    return readBytes;
}

zint64 ZAbstractSocket::readLineData(char *data, zint64 maxlen)
{
    return ZIODevice::readLineData(data, maxlen);
}

zint64 ZAbstractSocket::writeData(const char *data, zint64 size)
{
    Z_D(ZAbstractSocket);
    if (d->state == UnconnectedState) {
        d->socketError = UnknownSocketError;
        setErrorString(staticMetaObject.tr("Socket is not connected"));
        return -1;
    }
    if (!d->buffered && d->socketType == TcpSocket && d->writeBuffer.isEmpty()) {
        if (!d->socketEngine)
            return -1;
        const zint64 written = d->socketEngine->write(data, size);
        if (written < 0) {
            d->copyEngineError();
            return written;
        }
        if (written < size) {
            const zint64 rest = size - written;
            memcpy(d->writeBuffer.reserve(int(rest)), data + written, size_t(rest));
            d->socketEngine->setWriteNotificationEnabled(true);
        }
        return size;
    }
    if (!d->buffered && d->socketType == UdpSocket) {
        if (!d->socketEngine)
            return -1;
        const zint64 written = d->socketEngine->write(data, size);
        if (written < 0)
            d->copyEngineError();
        else if (!d->writeBuffer.isEmpty())
            d->socketEngine->setWriteNotificationEnabled(true);
        if (written >= 0)
            bytesWritten(written);
        return written;
    }
    if (size == 1)
        *d->writeBuffer.reserve(1) = *data;
    else
        memcpy(d->writeBuffer.reserve(int(size)), data, size_t(size));
    if (!d->writeBuffer.isEmpty() && d->socketEngine)
        d->socketEngine->setWriteNotificationEnabled(true);
    return size;
}

bool ZAbstractSocket::waitForConnected(int msecs)
{
    Z_D(ZAbstractSocket);
    if (d->state == ConnectedState)
        return true;
    const bool wasPendingClose = d->closePending;
    d->closePending = false;
    ZElapsedTimer stopWatch;
    stopWatch.start();

    if (d->state == HostLookupState) {
        d->abortLookup();
        d->startConnecting(-1, d->lookupNow());
    }
    if (d->state == UnconnectedState)
        return false;

    bool timedOut = true;
    while (d->state == ConnectingState && (msecs == -1 || stopWatch.elapsed() < msecs)) {
        int timeout = timeLeft(msecs, stopWatch);
        if (msecs != -1 && timeout > 30000)
            timeout = 30000;
        timedOut = false;
        if (d->socketEngine && d->socketEngine->waitForWrite(timeout, &timedOut) && !timedOut)
            d->_z_testConnection();
        else
            d->_z_connectToNextAddress();
    }
    if ((timedOut && state() != ConnectedState) || state() == ConnectingState) {
        d->socketError = SocketTimeoutError;
        d->state = UnconnectedState;
        stateChanged(d->state);
        d->resetEngine();
        setErrorString(staticMetaObject.tr("Socket operation timed out"));
    }
    if (state() != ConnectedState)
        return false;
    if (wasPendingClose)
        disconnectFromHost();
    return true;
}

bool ZAbstractSocket::waitForReadyRead(int msecs)
{
    Z_D(ZAbstractSocket);
    if (d->state == UnconnectedState)
        return false;
    ZElapsedTimer stopWatch;
    stopWatch.start();
    if (d->state == HostLookupState || d->state == ConnectingState) {
        if (!waitForConnected(msecs))
            return false;
    }
    Z_ASSERT(d->socketEngine);
    do {
        bool readyToRead = false;
        bool readyToWrite = false;
        if (!d->socketEngine->waitForReadOrWrite(&readyToRead, &readyToWrite, true, !d->writeBuffer.isEmpty(),
                                                 timeLeft(msecs, stopWatch))) {
            d->copyEngineError();
            error(d->socketError);
            if (d->socketError != SocketTimeoutError)
                close();
            return false;
        }
        if (readyToRead && d->readFromWait())
            return true;
        if (readyToWrite)
            d->canWriteNotification();
        if (state() != ConnectedState)
            return false;
    } while (msecs == -1 || timeLeft(msecs, stopWatch) > 0);
    return false;
}

bool ZAbstractSocket::waitForBytesWritten(int msecs)
{
    Z_D(ZAbstractSocket);
    if (d->state == UnconnectedState) {
        zWarning("ZAbstractSocket::waitForBytesWritten() is not allowed in UnconnectedState");
        return false;
    }
    if (d->writeBuffer.isEmpty())
        return false;
    ZElapsedTimer stopWatch;
    stopWatch.start();
    if (d->state == HostLookupState || d->state == ConnectingState) {
        if (!waitForConnected(msecs))
            return false;
    }
    while (state() == ConnectedState) {
        bool readyToRead = false;
        bool readyToWrite = false;
        if (!d->socketEngine->waitForReadOrWrite(&readyToRead, &readyToWrite, true, !d->writeBuffer.isEmpty(),
                                                 timeLeft(msecs, stopWatch))) {
            d->copyEngineError();
            error(d->socketError);
            if (d->socketError != SocketTimeoutError)
                close();
            return false;
        }
        if (readyToRead && !d->readFromWait())
            return false;
        if (readyToWrite && d->canWriteNotification())
            return true;
    }
    return false;
}

bool ZAbstractSocket::waitForDisconnected(int msecs)
{
    Z_D(ZAbstractSocket);
    if (d->state == UnconnectedState) {
        zWarning("ZAbstractSocket::waitForDisconnected() is not allowed in UnconnectedState");
        return false;
    }
    ZElapsedTimer stopWatch;
    stopWatch.start();
    if (d->state == HostLookupState || d->state == ConnectingState) {
        if (!waitForConnected(msecs))
            return false;
        if (d->state == UnconnectedState)
            return true;
    }
    while (d->state != UnconnectedState) {
        bool readyToRead = false;
        bool readyToWrite = false;
        if (!d->socketEngine || !d->socketEngine->waitForReadOrWrite(&readyToRead, &readyToWrite,
                                                                     d->state == ConnectedState,
                                                                     !d->writeBuffer.isEmpty(),
                                                                     timeLeft(msecs, stopWatch))) {
            if (d->socketEngine) {
                d->copyEngineError();
                error(d->socketError);
                if (d->socketError != SocketTimeoutError)
                    close();
            }
            return d->state == UnconnectedState;
        }
        if (readyToRead)
            d->readFromWait();
        if (readyToWrite && d->state != UnconnectedState)
            d->canWriteNotification();
    }
    return true;
}
