#ifndef ZFTP_H
#define ZFTP_H

// An FTP client that queues its commands. Each call returns a command id at once and does
// no I/O; the life of every command is reported through commandStarted, commandFinished
// and done. A failed command drops every command queued behind it.

#include "corelib/kernel/zobject.h"
#include "corelib/text/zstring.h"
#include "network/kernel/znetworkglobal.h"
#include "network/kernel/zurlinfo.h"

class ZFtpPrivate;
class ZIODevice;

class Z_NETWORK_EXPORT ZFtp : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZFtp)

public:
    explicit ZFtp(ZObject *parent = nullptr);
    virtual ~ZFtp();

    enum State { Unconnected, LookingUpHost, Connecting, Connected, LoggedIn, Closing };
    enum Error { NoError, UnknownError, HostNotFound, ConnectionRefused, NotConnected };
    enum Command {
        None, SetTransferMode, SetProxy, ConnectToHost, Login, Close, List, Cd, Get, Put,
        Remove, Mkdir, Rmdir, Rename, RawCommand
    };
    enum TransferMode { Active, Passive };
    enum TransferType { Binary, Ascii };

    // A name or command holding CR, LF or NUL fails its command without sending anything.
    int setProxy(const ZString &host, zuint16 port);
    int connectToHost(const ZString &host, zuint16 port);
    // Null (not empty) arguments log in anonymously.
    int login(const ZString &user = ZString(), const ZString &password = ZString());
    int close();
    int setTransferMode(TransferMode mode);
    int list(const ZString &dir = ZString());
    int cd(const ZString &dir);
    // With a null device the bytes are read through read()/readAll() as they arrive.
    int get(const ZString &file, ZIODevice *dev = nullptr, TransferType type = Binary);
    int put(const ZByteArray &data, const ZString &file, TransferType type = Binary);
    int put(ZIODevice *dev, const ZString &file, TransferType type = Binary);
    int remove(const ZString &file);
    int mkdir(const ZString &dir);
    int rmdir(const ZString &dir);
    int rename(const ZString &oldname, const ZString &newname);
    int rawCommand(const ZString &command);

    zint64 bytesAvailable() const;
    zint64 read(char *data, zint64 maxlen);
    ZByteArray readAll();

    int currentId() const { return currentCommandId(); }
    int currentCommandId() const;
    ZIODevice *currentDevice() const;
    Command currentCommand() const;
    bool hasPendingCommands() const { return hasQueuedCommands(); }
    bool hasQueuedCommands() const;
    void clearPendingCommands() { clearQueuedCommands(); }
    void clearQueuedCommands();

    State state() const;
    Error error() const;
    ZString errorString() const;

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

public Z_SLOTS:
    void abort();

Z_SIGNALS:
    void stateChanged(int);
    void listInfo(const ZUrlInfo &);
    void readyRead();
    void dataTransferProgress(zint64, zint64);
    void rawCommandReply(int, const ZString &);
    void commandStarted(int);
    void commandFinished(int, bool);
    void done(bool);

private Z_SLOTS:
    void _z_startNextCommand();
    void _z_piFinished(const ZString &);
    void _z_piError(int, const ZString &);
    void _z_piConnectState(int);
    void _z_piFtpReply(int, const ZString &);

private:
    Z_DISABLE_COPY(ZFtp)
};

#endif // ZFTP_H
