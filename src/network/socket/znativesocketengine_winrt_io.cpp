// The native engine's data path: the read loop, reads and writes, datagrams, the waits and
// the notification switches.

#include "network/socket/znativesocketengine_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/time/zelapsedtimer.h"
#include "corelib/tools/zpointer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

void ZNativeSocketEngineCallbacks::startRead(const std::shared_ptr<ZNativeSocketChannel> &channel)
{
    if (!channel->readBuffer)
        channel->readBuffer = std::make_shared<std::vector<char>>(std::size_t(ZNativeSocketChannel::ReadSize));
    zp::AsyncOp op = channel->stream->readAsync(channel->readBuffer, ZNativeSocketChannel::ReadSize);
    op->setCompleted([channel](zp::AsyncOperation &done) { handleReadDone(channel, done); });
}

void ZNativeSocketEngineCallbacks::postEnd(ZNativeSocketChannel &channel)
{
    if (channel.engine && !channel.endPosted) {
        channel.endPosted = true;
        ZMetaObject::invokeMethod(channel.engine, "closeNotification", Zo::QueuedConnection);
    }
}

void ZNativeSocketEngineCallbacks::handleReadDone(const std::shared_ptr<ZNativeSocketChannel> &channel,
                                                  zp::AsyncOperation &op)
{
    const zp::AsyncStatus status = op.status();
    bool next = false;
    {
        std::lock_guard<std::mutex> g(channel->lock);
        channel->reading = false;
        if (status == zp::AsyncStatus::Canceled)
            return; // closed by the engine
        if (status == zp::AsyncStatus::Error || op.result() == 0) {
            // The loop ends; the engine closes once the unread bytes are read.
            channel->ended = true;
            if (status == zp::AsyncStatus::Error) {
                const int code = op.errorCode();
                if (code == ECONNRESET || code == EPIPE) {
                    channel->endError = ZAbstractSocket::RemoteHostClosedError;
                    channel->endText = "The remote host closed the connection";
                } else if (code == ETIMEDOUT) {
                    channel->endError = ZAbstractSocket::NetworkError;
                    channel->endText = "Network operation timed out";
                } else {
                    channel->endError = ZAbstractSocket::NetworkError;
                    channel->endText = "Unable to receive a message";
                }
            } else {
                channel->endError = ZAbstractSocket::RemoteHostClosedError;
                channel->endText = "The remote host closed the connection";
            }
            if (channel->unread() == 0)
                postEnd(*channel);
            else if (channel->engine && channel->readNotificationEnabled)
                channel->engine->readReady();
            channel->changed.notify_all();
            return;
        }
        const std::size_t n = op.result();
        if (channel->readPos == zint64(channel->store.size())) {
            channel->store.clear();
            channel->readPos = 0;
        }
        channel->store.append(op.buffer()->data(), int(n));
        if (channel->engine && channel->readNotificationEnabled)
            channel->engine->readReady();
        channel->changed.notify_all();
        // Read ahead only while the reader keeps up; read() restarts the loop.
        next = channel->unread() < ZNativeSocketChannel::ReadAheadLimit;
        channel->reading = next;
    }
    if (next)
        startRead(channel);
}

void ZNativeSocketEngineCallbacks::handleNewDatagram(const std::weak_ptr<ZNativeSocketChannel> &weak,
                                                     zp::Datagram &&datagram)
{
    std::shared_ptr<ZNativeSocketChannel> channel = weak.lock();
    if (!channel)
        return;
    std::lock_guard<std::mutex> g(channel->lock);
    channel->datagrams.push_back(std::move(datagram));
    if (channel->engine)
        channel->engine->readReady();
    channel->changed.notify_all();
}

void ZNativeSocketEngineCallbacks::handleNewConnection(const std::weak_ptr<ZNativeSocketChannel> &weak,
                                                       std::shared_ptr<zp::StreamSocket> socket)
{
    std::shared_ptr<ZNativeSocketChannel> channel = weak.lock();
    if (!channel)
        return;
    std::lock_guard<std::mutex> g(channel->lock);
    channel->connections.push_back(std::move(socket));
    if (channel->engine) {
        channel->engine->connectionReady();
        channel->engine->readReady();
    }
    channel->changed.notify_all();
}

zint64 ZNativeSocketEngine::bytesAvailable() const
{
    const Z_D(ZNativeSocketEngine);
    if (d->socketType != ZAbstractSocket::TcpSocket)
        return -1;
    std::lock_guard<std::mutex> g(d->channel->lock);
    return d->channel->unread();
}

zint64 ZNativeSocketEngine::read(char *data, zint64 maxSize)
{
    Z_D(ZNativeSocketEngine);
    if (d->socketType != ZAbstractSocket::TcpSocket)
        return -1;
    const std::shared_ptr<ZNativeSocketChannel> hold = d->channel;
    ZNativeSocketChannel &c = *hold;
    bool restart = false;
    bool finish = false;
    ZAbstractSocket::SocketError endError = ZAbstractSocket::UnknownSocketError;
    const char *endText = nullptr;
    zint64 n = 0;
    {
        std::lock_guard<std::mutex> g(c.lock);
        n = std::min(maxSize, c.unread());
        if (n > 0) {
            std::memcpy(data, c.store.constData() + c.readPos, size_t(n));
            c.readPos += n;
            if (c.readPos == zint64(c.store.size())) {
                c.store.clear();
                c.readPos = 0;
            } else if (c.readPos >= ZNativeSocketChannel::ReadAheadLimit && c.readPos * 2 >= zint64(c.store.size())) {
                c.store.remove(0, int(c.readPos));
                c.readPos = 0;
            }
        }
        if (c.ended && c.unread() == 0) {
            if (maxSize == 0 && isValid()) {
                // The receiver's close handler finishes: the connection is over.
                endError = c.endError;
                endText = c.endText ? c.endText : "The remote host closed the connection";
                c.engine = nullptr;
                finish = true;
            } else if (n > 0 && c.engine) {
                // Drained now: the receiver hears of the end (again, if it heard while bytes were left).
                ZMetaObject::invokeMethod(c.engine, "closeNotification", Zo::QueuedConnection);
            } else {
                ZNativeSocketEngineCallbacks::postEnd(c);
            }
        } else if (!c.reading && c.unread() < ZNativeSocketChannel::ReadAheadLimit && c.stream) {
            c.reading = restart = true;
        }
    }
    if (finish) {
        // Closing ends a pending read on this thread, and its handler takes the channel's lock.
        d->channel.reset();
        close();
        d->resetChannel();
        d->setError(endError, endText);
        return -1;
    }
    if (restart)
        ZNativeSocketEngineCallbacks::startRead(hold);
    return n;
}

zint64 ZNativeSocketEngine::write(const char *data, zint64 size)
{
    Z_D(ZNativeSocketEngine);
    zp::AsyncOp op;
    if (d->socketType == ZAbstractSocket::TcpSocket && d->stream)
        op = d->stream->writeAsync(data, size_t(size));
    else if (d->socketType == ZAbstractSocket::UdpSocket && d->datagram)
        op = d->datagram->writeAsync(data, size_t(size));
    if (!op) {
        zErrnoWarning(ENOTCONN, "Failed to get output stream to socket.");
        return -1;
    }
    op->setCompleted([](zp::AsyncOperation &done) {
        if (done.status() == zp::AsyncStatus::Error)
            zErrnoWarning(done.errorCode(), "A socket error occurred.");
    });
    // The events processed meanwhile may delete this engine.
    ZPointer<ZNativeSocketEngine> alive(this);
    const zp::AsyncStatus status = zp::AsyncStatus(d->waitForOperation(*op));
    if (!alive)
        return -1;
    if (status != zp::AsyncStatus::Completed) {
        if (status == zp::AsyncStatus::Error)
            d->setErrorFromErrno(op->errorCode(), ZAbstractSocket::NetworkError, "Unable to write");
        return -1;
    }
    const zint64 written = zint64(op->result());
    if (written != 0 && d->writeNotificationEnabled)
        writeReady();
    return written;
}

zint64 ZNativeSocketEngine::readDatagram(char *data, zint64 maxSize, ZHostAddress *address, zuint16 *port)
{
    Z_D(ZNativeSocketEngine);
    if (d->socketType != ZAbstractSocket::UdpSocket)
        return -1;
    zp::Datagram datagram;
    {
        std::lock_guard<std::mutex> g(d->channel->lock);
        if (d->channel->datagrams.empty())
            return -1;
        datagram = std::move(d->channel->datagrams.front());
        d->channel->datagrams.pop_front();
    }
    // What does not fit is dropped with the datagram.
    const zint64 n = std::min(maxSize, zint64(datagram.data.size()));
    if (n > 0)
        std::memcpy(data, datagram.data.data(), size_t(n));
    if (address)
        *address = datagram.sender.address.empty() ? ZHostAddress()
                                                   : ZHostAddress(ZString::fromLatin1(datagram.sender.address.c_str()));
    if (port)
        *port = zuint16(datagram.sender.port);
    return n;
}

zint64 ZNativeSocketEngine::writeDatagram(const char *data, zint64 size, const ZHostAddress &address, zuint16 port)
{
    Z_D(ZNativeSocketEngine);
    if (d->socketType != ZAbstractSocket::UdpSocket || !d->datagram)
        return -1;
    zp::AsyncOp op = d->datagram->sendAsync(address.toString().toUtf8().constData(), std::to_string(port), data,
                                            size_t(size));
    // The events processed meanwhile may delete this engine.
    ZPointer<ZNativeSocketEngine> alive(this);
    const zp::AsyncStatus status = zp::AsyncStatus(d->waitForOperation(*op));
    if (!alive)
        return -1;
    if (status != zp::AsyncStatus::Completed) {
        if (status == zp::AsyncStatus::Error)
            d->setErrorFromErrno(op->errorCode(), ZAbstractSocket::NetworkError, "Unable to send a message");
        return -1;
    }
    return zint64(op->result());
}

bool ZNativeSocketEngine::hasPendingDatagrams() const
{
    const Z_D(ZNativeSocketEngine);
    std::lock_guard<std::mutex> g(d->channel->lock);
    return !d->channel->datagrams.empty();
}

zint64 ZNativeSocketEngine::pendingDatagramSize() const
{
    const Z_D(ZNativeSocketEngine);
    std::lock_guard<std::mutex> g(d->channel->lock);
    return d->channel->datagrams.empty() ? 0 : zint64(d->channel->datagrams.front().data.size());
}

zint64 ZNativeSocketEngine::bytesToWrite() const
{
    return 0;
}

template <typename Ready>
bool ZNativeSocketEnginePrivate::waitOnChannel(int msecs, Ready ready)
{
    ZElapsedTimer timer;
    timer.start();
    ZPointer<ZNativeSocketEngine> alive(z_func());
    std::shared_ptr<ZNativeSocketChannel> c = channel;
    for (;;) {
        {
            std::unique_lock<std::mutex> g(c->lock);
            if (ready(*c))
                return true;
            const zint64 left = msecs < 0 ? -1 : msecs - timer.elapsed();
            if (left <= 0 && msecs >= 0)
                return false;
            // With an event loop, wake every few milliseconds for the thread's other events.
            const zint64 slice = ZAbstractEventDispatcher::instance(z_func()->thread()) ? 5 : 1000;
            c->changed.wait_for(g, std::chrono::milliseconds(left < 0 ? slice : std::min(left, slice)));
            if (ready(*c))
                return true;
        }
        processEvents();
        if (!alive || c != channel)
            return true; // the events closed or deleted the engine; the caller looks again
    }
}

bool ZNativeSocketEngine::waitForRead(int msecs, bool *timedOut)
{
    Z_D(ZNativeSocketEngine);
    if (!isValid()) {
        zWarning("ZNativeSocketEngine::waitForRead() was called on an uninitialized socket device");
        return false;
    }
    if (d->state == ZAbstractSocket::UnconnectedState) {
        zWarning("ZNativeSocketEngine::waitForRead() was called in ZAbstractSocket::UnconnectedState");
        return false;
    }
    if (timedOut)
        *timedOut = false;
    if (d->waitOnChannel(msecs, [](ZNativeSocketChannel &c) { return c.unread() > 0 || c.ended || !c.connections.empty(); }))
        return true;
    d->setError(ZAbstractSocket::SocketTimeoutError, "Network operation timed out");
    if (timedOut)
        *timedOut = true;
    return false;
}

bool ZNativeSocketEngine::waitForWrite(int msecs, bool *timedOut)
{
    bool readyToRead = false;
    bool readyToWrite = false;
    return waitForReadOrWrite(&readyToRead, &readyToWrite, false, true, msecs, timedOut);
}

bool ZNativeSocketEngine::waitForReadOrWrite(bool *readyToRead, bool *readyToWrite, bool checkRead, bool checkWrite,
                                             int msecs, bool *timedOut)
{
    Z_D(ZNativeSocketEngine);
    if (timedOut)
        *timedOut = false;
    if (!isValid())
        return false;
    // Writes block until the platform took the bytes: a connected engine can always write.
    const bool writable = checkWrite && d->state == ZAbstractSocket::ConnectedState;
    const bool udp = d->socketType == ZAbstractSocket::UdpSocket;
    bool canRead = false;
    const bool ready = writable
        || d->waitOnChannel(msecs, [&](ZNativeSocketChannel &c) {
               canRead = checkRead && (c.unread() > 0 || c.ended || !c.connections.empty() || (udp && !c.datagrams.empty()));
               return canRead;
           });
    if (writable && checkRead) {
        std::lock_guard<std::mutex> g(d->channel->lock);
        canRead = d->channel->unread() > 0 || d->channel->ended || (udp && !d->channel->datagrams.empty());
    }
    if (readyToRead)
        *readyToRead = canRead;
    if (readyToWrite)
        *readyToWrite = writable;
    if (!ready) {
        d->setError(ZAbstractSocket::SocketTimeoutError, "Network operation timed out");
        if (timedOut)
            *timedOut = true;
    }
    return ready;
}

bool ZNativeSocketEngine::isReadNotificationEnabled() const
{
    const Z_D(ZNativeSocketEngine);
    std::lock_guard<std::mutex> g(d->channel->lock);
    return d->channel->readNotificationEnabled;
}

void ZNativeSocketEngine::setReadNotificationEnabled(bool enable)
{
    Z_D(ZNativeSocketEngine);
    ZNativeSocketChannel &c = *d->channel;
    std::lock_guard<std::mutex> g(c.lock);
    const bool was = c.readNotificationEnabled;
    c.readNotificationEnabled = enable;
    // Bytes that arrived while notifications were off are announced now; a paused read loop
    // would otherwise never announce them.
    if (enable && !was && c.engine) {
        if (c.unread() > 0)
            readReady();
        else if (c.ended)
            ZNativeSocketEngineCallbacks::postEnd(c);
    }
}

bool ZNativeSocketEngine::isWriteNotificationEnabled() const
{
    return d_func()->writeNotificationEnabled;
}

void ZNativeSocketEngine::setWriteNotificationEnabled(bool enable)
{
    Z_D(ZNativeSocketEngine);
    d->writeNotificationEnabled = enable;
    if (!enable || d->state != ZAbstractSocket::ConnectedState || bytesToWrite() != 0)
        return;
    // No write queue: the engine is writable at once, once. A receiver that asks again from
    // inside the notification is served by this loop, not by recursion, and may delete the
    // engine on the way.
    if (d->inWriteNotification) {
        d->writeAgain = true;
        return;
    }
    ZPointer<ZNativeSocketEngine> alive(this);
    d->inWriteNotification = true;
    do {
        d->writeAgain = false;
        d->writeNotificationEnabled = false;
        writeNotification();
        if (!alive)
            return;
    } while (d->writeAgain && d->state == ZAbstractSocket::ConnectedState);
    d->writeNotificationEnabled = false;
    d->inWriteNotification = false;
}

bool ZNativeSocketEngine::isExceptionNotificationEnabled() const
{
    return d_func()->exceptionNotificationEnabled;
}

void ZNativeSocketEngine::setExceptionNotificationEnabled(bool enable)
{
    d_func()->exceptionNotificationEnabled = enable;
}
