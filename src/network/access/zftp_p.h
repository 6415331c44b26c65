#ifndef ZFTP_P_H
#define ZFTP_P_H

#include "corelib/kernel/zobject_p.h"
#include "network/access/zftp.h"
#include "network/access/zftpchannel_p.h"

class ZIODevice;

// One queued command. Ids come from one process-wide counter, so they are unique across clients.
class ZFtpQueuedCommand
{
public:
    ZFtpQueuedCommand(ZFtp::Command cmd, const ZStringList &raw, const ZByteArray &ba);
    ZFtpQueuedCommand(ZFtp::Command cmd, const ZStringList &raw, ZIODevice *dev = nullptr);
    ~ZFtpQueuedCommand();

    int id;
    ZFtp::Command command;
    ZStringList rawCommands;
    void *transferData = nullptr; // an owned copy of the upload bytes, or the caller's device
    bool isByteArray = false;
    // Set when an argument holds CR, LF or NUL: the command fails without sending a line.
    bool invalidArgument = false;
    // The control channel's reports belong to the command it is running; one queued from a
    // done() handler has not started yet when the failed command's last line is processed.
    bool started = false;
};

class ZFtpPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZFtp)

public:
    ZFtpPrivate();

    int enqueueCommand(ZFtpQueuedCommand *cmd);
    // True when a name or command could smuggle a second command line in.
    static bool hasLineBreak(const ZString &s);

    ZFtpPI controlChannel;
    ZList<ZFtpQueuedCommand *> commandQueue;
    bool closeAwaitsStateChange = false;
    ZFtp::State state = ZFtp::Unconnected;
    ZFtp::TransferMode transferMode = ZFtp::Passive;
    ZFtp::Error error = ZFtp::NoError;
    ZString errorString;
    ZString host;
    zuint16 port = 0;
    ZString proxyHost;
    zuint16 proxyPort = 0;
};

#endif // ZFTP_P_H
