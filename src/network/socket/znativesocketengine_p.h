#ifndef ZNATIVESOCKETENGINE_P_H
#define ZNATIVESOCKETENGINE_P_H

// The engine over the platform's asynchronous sockets (platform/socket.h).
//
// 1. Completions and events arrive on the platform's thread. They reach the engine only
//    through its shared channel, whose `engine` pointer the destructor clears under the
//    channel's lock; a completion that comes later finds null and does nothing.
// 2. Each TCP connection keeps one read outstanding while fewer than ReadAheadLimit bytes
//    wait unread; `read` starts the next one once the reader has drained below it.
// 3. An accepted connection gets its own channel, which starts reading at once and is
//    handed, with its descriptor, to the engine that adopts it.
// 4. The end of the peer's data, or a read that fails, ends the loop: once the unread bytes
//    are read, the engine closes with the error and tells its receiver through a close
//    notification.

#include "network/socket/zabstractsocketengine_p.h"
#include "platform/socket.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class ZNativeSocketEnginePrivate;
class ZNativeSocketEngine;

struct ZNativeSocketChannel
{
    enum { ReadSize = 8192, ReadAheadLimit = 65536 };

    std::mutex lock;
    std::condition_variable changed; // bytes, datagrams, connections or the end arrived
    ZNativeSocketEngine *engine = nullptr;

    std::shared_ptr<zp::StreamSocket> stream;
    std::shared_ptr<std::vector<char>> readBuffer;
    // Received bytes; [readPos, store.size()) is unread.
    ZByteArray store;
    zint64 readPos = 0;
    bool reading = false;
    bool ended = false;
    bool endPosted = false; // a close notification for the end is on its way
    ZAbstractSocket::SocketError endError = ZAbstractSocket::RemoteHostClosedError;
    const char *endText = nullptr;

    std::deque<zp::Datagram> datagrams;
    std::deque<std::shared_ptr<zp::StreamSocket>> connections;

    bool readNotificationEnabled = true;

    zint64 unread() const { return zint64(store.size()) - readPos; }
};

class Z_NETWORK_EXPORT ZNativeSocketEngine : public ZAbstractSocketEngine
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZNativeSocketEngine)

public:
    explicit ZNativeSocketEngine(ZObject *parent = nullptr);
    ~ZNativeSocketEngine();

    bool initialize(zintptr socketDescriptor, ZAbstractSocket::SocketState socketState = ZAbstractSocket::ConnectedState);
    bool initialize(ZAbstractSocket::SocketType type,
                    ZAbstractSocket::NetworkLayerProtocol protocol = ZAbstractSocket::IPv4Protocol);
    zintptr socketDescriptor() const;
    bool isValid() const;
    bool connectToHost(const ZHostAddress &address, zuint16 port);
    bool connectToHostByName(const ZString &name, zuint16 port);
    bool bind(const ZHostAddress &address, zuint16 port);
    bool listen();
    int accept();
    void close();
    zint64 bytesAvailable() const;
    zint64 read(char *data, zint64 maxlen);
    zint64 write(const char *data, zint64 len);
    bool joinMulticastGroup(const ZHostAddress &groupAddress, const ZNetworkInterface &iface);
    bool leaveMulticastGroup(const ZHostAddress &groupAddress, const ZNetworkInterface &iface);
    ZNetworkInterface multicastInterface() const;
    bool setMulticastInterface(const ZNetworkInterface &iface);
    zint64 readDatagram(char *data, zint64 maxlen, ZHostAddress *addr = nullptr, zuint16 *port = nullptr);
    zint64 writeDatagram(const char *data, zint64 len, const ZHostAddress &addr, zuint16 port);
    bool hasPendingDatagrams() const;
    zint64 pendingDatagramSize() const;
    zint64 bytesToWrite() const;
    int option(SocketOption option) const;
    bool setOption(SocketOption option, int value);
    bool waitForRead(int msecs = 30000, bool *timedOut = nullptr);
    bool waitForWrite(int msecs = 30000, bool *timedOut = nullptr);
    bool waitForReadOrWrite(bool *readyToRead, bool *readyToWrite, bool checkRead, bool checkWrite,
                            int msecs = 30000, bool *timedOut = nullptr);
    bool isReadNotificationEnabled() const;
    void setReadNotificationEnabled(bool enable);
    bool isWriteNotificationEnabled() const;
    void setWriteNotificationEnabled(bool enable);
    bool isExceptionNotificationEnabled() const;
    void setExceptionNotificationEnabled(bool enable);

    int receiveBufferSize() const;
    void setReceiveBufferSize(int size);
    int sendBufferSize() const;
    void setSendBufferSize(int size);

Z_SIGNALS:
    void connectionReady();
    void readReady();
    void writeReady();

private:
    friend struct ZNativeSocketEngineCallbacks;
    Z_DISABLE_COPY(ZNativeSocketEngine)
};

class ZNativeSocketEnginePrivate : public ZAbstractSocketEnginePrivate
{
    Z_DECLARE_PUBLIC(ZNativeSocketEngine)

public:
    ZNativeSocketEnginePrivate();
    ~ZNativeSocketEnginePrivate();
    static ZNativeSocketEnginePrivate *get(ZNativeSocketEngine *engine) { return engine->d_func(); }

    bool createNewSocket(ZAbstractSocket::SocketType type, ZAbstractSocket::NetworkLayerProtocol protocol);
    bool fetchConnectionParameters();
    int option(ZAbstractSocketEngine::SocketOption option) const;
    bool setOption(ZAbstractSocketEngine::SocketOption option, int value);
    void setError(ZAbstractSocket::SocketError error, const char *text) const;
    // Sets the error an errno stands for; false when it stands for none of the engine's texts.
    void setErrorFromErrno(int error, ZAbstractSocket::SocketError fallback, const char *fallbackText) const;

    // Waits for a platform operation while the thread's events keep moving.
    int waitForOperation(zp::AsyncOperation &op);
    // Processes the thread's events once; false when the thread has no dispatcher.
    bool processEvents();
    // Waits on the channel until ready() holds or msecs pass (-1: no limit); true when it holds.
    template <typename Ready>
    bool waitOnChannel(int msecs, Ready ready);
    // A fresh channel for this engine, registered for the platform's handlers.
    void resetChannel(const std::shared_ptr<ZNativeSocketChannel> &replacement = nullptr);

    int socketDescriptor = -1;
    bool writeNotificationEnabled = true;
    bool inWriteNotification = false;
    bool writeAgain = false;
    bool exceptionNotificationEnabled = false;
    std::shared_ptr<zp::StreamSocket> stream;
    std::shared_ptr<zp::DatagramSocket> datagram;
    std::shared_ptr<zp::StreamListener> listener;
    std::shared_ptr<ZNativeSocketChannel> channel;
};

// The platform's handlers; each holds the channel, never the engine.
struct ZNativeSocketEngineCallbacks
{
    static void startRead(const std::shared_ptr<ZNativeSocketChannel> &channel);
    static void handleReadDone(const std::shared_ptr<ZNativeSocketChannel> &channel, zp::AsyncOperation &op);
    static void handleNewDatagram(const std::weak_ptr<ZNativeSocketChannel> &channel, zp::Datagram &&datagram);
    static void handleNewConnection(const std::weak_ptr<ZNativeSocketChannel> &channel,
                                    std::shared_ptr<zp::StreamSocket> socket);
    // Under the channel's lock: tells the engine, if any, that the loop ended.
    static void postEnd(ZNativeSocketChannel &channel);
};

#endif // ZNATIVESOCKETENGINE_P_H
