#ifndef ZP_SOCKET_H
#define ZP_SOCKET_H

// The platform's asynchronous sockets: a stream socket (connect to a host and service,
// partial reads, writes), a datagram socket (bind, one datagram per send, message events
// with the sender) and a listener (bind, connection events). They run over non-blocking
// POSIX descriptors watched by one epoll thread, which also runs every completion handler
// and event handler, as the platform's own threads would.
//
// 1. An operation ends once, as Completed, Error (with the errno) or Canceled. Its handler
//    runs on the epoll thread, or on the caller's thread when it had already ended when
//    the handler was set.
// 2. Closing a socket cancels its outstanding operations.
// 3. Hosts and services are text: an address literal or a name, and a decimal port
//    ("" lets the system choose on a bind). IPv4-mapped IPv6 peers are reported as IPv4.
//    A host starting with "/" is the path of a local (AF_UNIX) socket file, for connects
//    and binds; the service is then ignored and endpoints are empty.
#include "platform/zplatformglobal.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zp {

enum class AsyncStatus { Started = 0, Completed = 1, Canceled = 2, Error = 3 };

class AsyncOperation;
typedef std::shared_ptr<AsyncOperation> AsyncOp;
typedef std::function<void(AsyncOperation &)> CompletionHandler;

class ZP_EXPORT AsyncOperation : public std::enable_shared_from_this<AsyncOperation>
{
public:
    AsyncOperation();
    ~AsyncOperation();
    AsyncOperation(const AsyncOperation &) = delete;
    AsyncOperation &operator=(const AsyncOperation &) = delete;

    AsyncStatus status() const;
    int errorCode() const;
    // Bytes read or written; 0 for a read at the end of the stream.
    std::size_t result() const;
    // The bytes a read delivered (its buffer), valid once Completed.
    const std::shared_ptr<std::vector<char>> &buffer() const { return buf; }

    // Replaces nothing: a second handler is ignored (returns false).
    bool setCompleted(CompletionHandler handler);
    // Blocks up to ms milliseconds (-1: no limit); true once the operation has ended.
    bool wait(int ms) const;

    // For the stand-in: ends the operation (once; later calls do nothing).
    void finish(AsyncStatus status, int error, std::size_t result);

private:
    struct State;
    std::unique_ptr<State> s;
    std::shared_ptr<std::vector<char>> buf;
    friend class SocketCore;
    friend void releaseSocketCompletions();
};

struct Endpoint
{
    std::string address; // empty when unknown
    int port = 0;
};

class SocketCore;

class ZP_EXPORT StreamSocket
{
public:
    // Null with *error set (the create hook) when the platform refuses.
    static std::shared_ptr<StreamSocket> create(int *error);
    ~StreamSocket();

    AsyncOp connectAsync(const std::string &host, const std::string &service);
    // Reads up to count bytes into buffer (resized to count); completes as soon as any
    // bytes are there, with 0 at the end of the stream. One read at a time.
    AsyncOp readAsync(const std::shared_ptr<std::vector<char>> &buffer, std::size_t count);
    // Copies the bytes; completes when all are sent.
    AsyncOp writeAsync(const char *data, std::size_t size);
    void close();

    Endpoint localEndpoint() const;
    Endpoint remoteEndpoint() const;
    // -1 when the socket has no descriptor or the system refuses.
    int noDelay() const;
    bool setNoDelay(bool on);
    int keepAlive() const;
    bool setKeepAlive(bool on);
    int outboundBufferSize() const;
    bool setOutboundBufferSize(int size);

private:
    StreamSocket();
    friend class SocketCore;
    std::shared_ptr<SocketCore> core;
};

struct Datagram
{
    Endpoint sender;
    std::vector<char> data;
};

class ZP_EXPORT DatagramSocket
{
public:
    static std::shared_ptr<DatagramSocket> create(int *error);
    ~DatagramSocket();

    // Runs on the epoll thread for every datagram that arrives after a bind or connect.
    void setMessageReceived(std::function<void(Datagram &&)> handler);
    AsyncOp bindAsync(const std::string &host, const std::string &service);
    AsyncOp connectAsync(const std::string &host, const std::string &service);
    // One datagram; the result is the number of bytes sent.
    AsyncOp sendAsync(const std::string &host, const std::string &service, const char *data,
                      std::size_t size);
    // One datagram to the connected peer.
    AsyncOp writeAsync(const char *data, std::size_t size);
    void close();

    Endpoint localEndpoint() const;
    Endpoint remoteEndpoint() const;

private:
    DatagramSocket();
    std::shared_ptr<SocketCore> core;
};

class ZP_EXPORT StreamListener
{
public:
    static std::shared_ptr<StreamListener> create(int *error);
    ~StreamListener();

    // Runs on the epoll thread for every accepted connection.
    void setConnectionReceived(std::function<void(std::shared_ptr<StreamSocket>)> handler);
    // Binds and starts listening.
    AsyncOp bindAsync(const std::string &host, const std::string &service);
    void close();

    Endpoint localEndpoint() const;

private:
    StreamListener();
    std::shared_ptr<SocketCore> core;
};

} // namespace zp

#endif
