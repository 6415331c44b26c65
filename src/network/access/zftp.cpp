// The FTP client's command queue.
//
// 1. The first command queued into an empty queue starts from a zero-delay timer, so that
//    commandStarted never comes before the caller holds the id; commands behind a running one
//    start synchronously when it ends.
// 2. A failure drops every command behind the running one without signals, then done(true).
// 3. Names and raw commands go into command lines as given; one holding CR, LF or NUL fails
//    its command instead, so nothing from a name can become a command of its own.
#include "network/access/zftp.h"
#include "network/access/zftp_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/ziodevice.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/ztimer.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/thread/zatomic.h"

static ZBasicAtomicInt nextCommandId = {1};

ZFtpQueuedCommand::ZFtpQueuedCommand(ZFtp::Command cmd, const ZStringList &raw, const ZByteArray &ba)
    : command(cmd), rawCommands(raw)
{
    id = nextCommandId.fetchAndAddOrdered(1);
    transferData = new ZByteArray(ba);
    isByteArray = true;
}

ZFtpQueuedCommand::ZFtpQueuedCommand(ZFtp::Command cmd, const ZStringList &raw, ZIODevice *dev)
    : command(cmd), rawCommands(raw)
{
    id = nextCommandId.fetchAndAddOrdered(1);
    transferData = dev;
}

ZFtpQueuedCommand::~ZFtpQueuedCommand()
{
    if (isByteArray)
        delete static_cast<ZByteArray *>(transferData);
}

ZFtpPrivate::ZFtpPrivate()
    : errorString(ZFtp::tr("Unknown error"))
{
}

bool ZFtpPrivate::hasLineBreak(const ZString &s)
{
    for (const ZChar c : s) {
        const ushort u = c.unicode();
        if (u == '\r' || u == '\n' || u == 0)
            return true;
    }
    return false;
}

int ZFtpPrivate::enqueueCommand(ZFtpQueuedCommand *cmd)
{
    Z_Z(ZFtp);
    commandQueue.append(cmd);
    if (commandQueue.size() == 1)
        ZTimer::singleShot(0, z, SLOT(_z_startNextCommand()));
    return cmd->id;
}

static ZFtpQueuedCommand *checked(ZFtpQueuedCommand *cmd, std::initializer_list<const ZString *> args)
{
    for (const ZString *arg : args) {
        if (ZFtpPrivate::hasLineBreak(*arg))
            cmd->invalidArgument = true;
    }
    return cmd;
}

ZFtp::ZFtp(ZObject *parent) : ZObject(*new ZFtpPrivate, parent)
{
    Z_D(ZFtp);
    connect(&d->controlChannel, SIGNAL(connectState(int)), SLOT(_z_piConnectState(int)));
    connect(&d->controlChannel, SIGNAL(finished(ZString)), SLOT(_z_piFinished(ZString)));
    connect(&d->controlChannel, SIGNAL(error(int,ZString)), SLOT(_z_piError(int,ZString)));
    connect(&d->controlChannel, SIGNAL(rawFtpReply(int,ZString)), SLOT(_z_piFtpReply(int,ZString)));
    connect(&d->controlChannel.dataChannel, SIGNAL(readyRead()), SIGNAL(readyRead()));
    connect(&d->controlChannel.dataChannel, SIGNAL(dataTransferProgress(zint64,zint64)),
            SIGNAL(dataTransferProgress(zint64,zint64)));
    connect(&d->controlChannel.dataChannel, SIGNAL(listInfo(ZUrlInfo)), SIGNAL(listInfo(ZUrlInfo)));
}

ZFtp::~ZFtp()
{
    Z_D(ZFtp);
    abort();
    for (ZFtpQueuedCommand *c : d->commandQueue)
        delete c;
    d->commandQueue.clear();
}

ZString ZFtp::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZFtp", sourceText, disambiguation, n);
}

ZString ZFtp::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}

static ZString crlf(const ZString &line)
{
    return line + ZLatin1String("\r\n");
}

int ZFtp::connectToHost(const ZString &host, zuint16 port)
{
    Z_D(ZFtp);
    d->controlChannel.extendedTransferAllowed = true;
    const ZStringList args = {host, ZString::number(port)};
    return d->enqueueCommand(checked(new ZFtpQueuedCommand(ConnectToHost, args), {&host}));
}

int ZFtp::login(const ZString &user, const ZString &password)
{
    Z_D(ZFtp);
    const ZString u = user.isNull() ? ZString(ZLatin1String("anonymous")) : user;
    const ZString p = password.isNull() ? ZString(ZLatin1String("guestuser@")) : password;
    const ZStringList cmds = {crlf(ZLatin1String("USER ") + u), crlf(ZLatin1String("PASS ") + p)};
    return d->enqueueCommand(checked(new ZFtpQueuedCommand(Login, cmds), {&user, &password}));
}

int ZFtp::close()
{
    Z_D(ZFtp);
    return d->enqueueCommand(new ZFtpQueuedCommand(Close, {ZLatin1String("QUIT\r\n")}));
}

int ZFtp::setTransferMode(TransferMode mode)
{
    Z_D(ZFtp);
    const int id = d->enqueueCommand(new ZFtpQueuedCommand(SetTransferMode, ZStringList()));
    d->controlChannel.extendedTransferAllowed = true;
    d->transferMode = mode;
    return id;
}

int ZFtp::setProxy(const ZString &host, zuint16 port)
{
    Z_D(ZFtp);
    const ZStringList args = {host, ZString::number(port)};
    return d->enqueueCommand(checked(new ZFtpQueuedCommand(SetProxy, args), {&host}));
}

static ZString modeLine(ZFtp::TransferMode mode)
{
    return mode == ZFtp::Passive ? ZString(ZLatin1String("PASV\r\n")) : ZString(ZLatin1String("PORT\r\n"));
}

static ZString typeLine(ZFtp::TransferType type)
{
    return type == ZFtp::Binary ? ZString(ZLatin1String("TYPE I\r\n")) : ZString(ZLatin1String("TYPE A\r\n"));
}

int ZFtp::list(const ZString &dir)
{
    Z_D(ZFtp);
    ZStringList cmds = {ZLatin1String("TYPE A\r\n"), modeLine(d->transferMode)};
    cmds << (dir.isEmpty() ? ZString(ZLatin1String("LIST\r\n")) : crlf(ZLatin1String("LIST ") + dir));
    return d->enqueueCommand(checked(new ZFtpQueuedCommand(List, cmds), {&dir}));
}

int ZFtp::cd(const ZString &dir)
{
    Z_D(ZFtp);
    return d->enqueueCommand(checked(new ZFtpQueuedCommand(Cd, {crlf(ZLatin1String("CWD ") + dir)}), {&dir}));
}

int ZFtp::get(const ZString &file, ZIODevice *dev, TransferType type)
{
    Z_D(ZFtp);
    const ZStringList cmds = {typeLine(type), crlf(ZLatin1String("SIZE ") + file), modeLine(d->transferMode),
                              crlf(ZLatin1String("RETR ") + file)};
    return d->enqueueCommand(checked(new ZFtpQueuedCommand(Get, cmds, dev), {&file}));
}

int ZFtp::put(const ZByteArray &data, const ZString &file, TransferType type)
{
    Z_D(ZFtp);
    const ZStringList cmds = {typeLine(type), modeLine(d->transferMode),
                              crlf(ZLatin1String("ALLO ") + ZString::number(data.size())),
                              crlf(ZLatin1String("STOR ") + file)};
    return d->enqueueCommand(checked(new ZFtpQueuedCommand(Put, cmds, data), {&file}));
}

int ZFtp::put(ZIODevice *dev, const ZString &file, TransferType type)
{
    Z_D(ZFtp);
    ZStringList cmds = {typeLine(type), modeLine(d->transferMode)};
    if (!dev->isSequential())
        cmds << crlf(ZLatin1String("ALLO ") + ZString::number(dev->size()));
    cmds << crlf(ZLatin1String("STOR ") + file);
    return d->enqueueCommand(checked(new ZFtpQueuedCommand(Put, cmds, dev), {&file}));
}

int ZFtp::remove(const ZString &file)
{
    Z_D(ZFtp);
    return d->enqueueCommand(checked(new ZFtpQueuedCommand(Remove, {crlf(ZLatin1String("DELE ") + file)}), {&file}));
}

int ZFtp::mkdir(const ZString &dir)
{
    Z_D(ZFtp);
    return d->enqueueCommand(checked(new ZFtpQueuedCommand(Mkdir, {crlf(ZLatin1String("MKD ") + dir)}), {&dir}));
}

int ZFtp::rmdir(const ZString &dir)
{
    Z_D(ZFtp);
    return d->enqueueCommand(checked(new ZFtpQueuedCommand(Rmdir, {crlf(ZLatin1String("RMD ") + dir)}), {&dir}));
}

int ZFtp::rename(const ZString &oldname, const ZString &newname)
{
    Z_D(ZFtp);
    const ZStringList cmds = {crlf(ZLatin1String("RNFR ") + oldname), crlf(ZLatin1String("RNTO ") + newname)};
    return d->enqueueCommand(checked(new ZFtpQueuedCommand(Rename, cmds), {&oldname, &newname}));
}

int ZFtp::rawCommand(const ZString &command)
{
    Z_D(ZFtp);
    const ZString trimmed = command.trimmed();
    return d->enqueueCommand(checked(new ZFtpQueuedCommand(RawCommand, {crlf(trimmed)}), {&trimmed}));
}

zint64 ZFtp::bytesAvailable() const
{
    return d_func()->controlChannel.dataChannel.bytesAvailable();
}

zint64 ZFtp::read(char *data, zint64 maxlen)
{
    return d_func()->controlChannel.dataChannel.read(data, maxlen);
}

ZByteArray ZFtp::readAll()
{
    return d_func()->controlChannel.dataChannel.readAll();
}

void ZFtp::abort()
{
    Z_D(ZFtp);
    if (d->commandQueue.isEmpty())
        return;
    clearQueuedCommands();
    d->controlChannel.abort();
}

int ZFtp::currentCommandId() const
{
    const ZFtpPrivate *d = d_func();
    return d->commandQueue.isEmpty() ? 0 : d->commandQueue.first()->id;
}

ZIODevice *ZFtp::currentDevice() const
{
    const ZFtpPrivate *d = d_func();
    if (d->commandQueue.isEmpty())
        return nullptr;
    const ZFtpQueuedCommand *c = d->commandQueue.first();
    return c->isByteArray ? nullptr : static_cast<ZIODevice *>(c->transferData);
}

ZFtp::Command ZFtp::currentCommand() const
{
    const ZFtpPrivate *d = d_func();
    return d->commandQueue.isEmpty() ? None : d->commandQueue.first()->command;
}

bool ZFtp::hasQueuedCommands() const
{
    return d_func()->commandQueue.size() > 1;
}

void ZFtp::clearQueuedCommands()
{
    Z_D(ZFtp);
    while (d->commandQueue.size() > 1)
        delete d->commandQueue.takeLast();
}

ZFtp::State ZFtp::state() const
{
    return d_func()->state;
}

ZFtp::Error ZFtp::error() const
{
    return d_func()->error;
}

ZString ZFtp::errorString() const
{
    return d_func()->errorString;
}

void ZFtp::_z_startNextCommand()
{
    Z_D(ZFtp);
    if (d->commandQueue.isEmpty())
        return;
    ZFtpQueuedCommand *c = d->commandQueue.first();
    c->started = true;
    d->error = NoError;
    d->errorString = ZLatin1String("Unknown error");

    if (d->controlChannel.dataChannel.bytesAvailable() > 0)
        d->controlChannel.dataChannel.readAll();
    commandStarted(c->id);

    if (c->invalidArgument) {
        _z_piError(UnknownError, tr("Invalid character in argument"));
        return;
    }

    if (c->command == Login && !d->proxyHost.isEmpty() && !c->rawCommands.isEmpty()) {
        ZString loginString = c->rawCommands.first().trimmed();
        loginString += ZLatin1Char('@') + d->host;
        if (d->port && d->port != 21)
            loginString += ZLatin1Char(':') + ZString::number(d->port);
        c->rawCommands[0] = crlf(loginString);
    }

    if (c->command == SetTransferMode) {
        _z_piFinished(ZLatin1String("Transfer mode set"));
    } else if (c->command == SetProxy) {
        d->proxyHost = c->rawCommands.value(0);
        d->proxyPort = zuint16(c->rawCommands.value(1).toUInt());
        c->rawCommands.clear();
        _z_piFinished(ZLatin1String("Proxy set to ") + d->proxyHost + ZLatin1Char(':') + ZString::number(d->proxyPort));
    } else if (c->command == ConnectToHost) {
        d->controlChannel.setProperty("_z_networksession", property("_z_networksession"));
        if (!d->proxyHost.isEmpty()) {
            d->host = c->rawCommands.value(0);
            d->port = zuint16(c->rawCommands.value(1).toUInt());
            d->controlChannel.connectToHost(d->proxyHost, d->proxyPort);
        } else {
            d->controlChannel.connectToHost(c->rawCommands.value(0), zuint16(c->rawCommands.value(1).toUInt()));
        }
    } else {
        ZFtpDTP &dtp = d->controlChannel.dataChannel;
        if (c->command == Put) {
            if (c->isByteArray) {
                ZByteArray *ba = static_cast<ZByteArray *>(c->transferData);
                dtp.setUploadData(ba);
                dtp.setTotalBytes(ba->size());
            } else if (c->transferData) {
                ZIODevice *dev = static_cast<ZIODevice *>(c->transferData);
                if (dev->isOpen() || dev->open(ZIODevice::ReadOnly)) {
                    dtp.setDevice(dev);
                    if (dev->isSequential()) {
                        dtp.setTotalBytes(0);
                        connect(dev, SIGNAL(readyRead()), &dtp, SLOT(dataReadyRead()));
                        connect(dev, SIGNAL(readChannelFinished()), &dtp, SLOT(dataReadyRead()));
                    } else {
                        dtp.setTotalBytes(dev->size());
                    }
                }
            }
        } else if (c->command == Get && c->transferData) {
            dtp.setDevice(static_cast<ZIODevice *>(c->transferData));
        } else if (c->command == Close) {
            d->state = Closing;
            stateChanged(d->state);
        }
        d->controlChannel.queueCommandLines(c->rawCommands);
    }
}

void ZFtp::_z_piFinished(const ZString &)
{
    Z_D(ZFtp);
    if (d->commandQueue.isEmpty() || !d->commandQueue.first()->started)
        return;
    ZFtpQueuedCommand *c = d->commandQueue.first();
    if (c->command == Close && d->state != Unconnected) {
        // Done when the server has closed the connection.
        d->closeAwaitsStateChange = true;
        return;
    }
    commandFinished(c->id, false);
    d->commandQueue.removeFirst();
    delete c;
    if (d->commandQueue.isEmpty())
        done(false);
    else
        _z_startNextCommand();
}

void ZFtp::_z_piError(int errorCode, const ZString &text)
{
    Z_D(ZFtp);
    if (d->commandQueue.isEmpty()) {
        zWarning("ZFtpPrivate::_z_piError was called without pending command!");
        return;
    }
    ZFtpQueuedCommand *c = d->commandQueue.first();
    if (!c->started)
        return;
    const ZString line = d->controlChannel.currentLine();
    if (c->command == Get && line.startsWith(ZLatin1String("SIZE "))) {
        d->controlChannel.dataChannel.setTotalBytes(0); // size unknown; the transfer goes on
        return;
    }
    if (c->command == Put && line.startsWith(ZLatin1String("ALLO ")))
        return;

    d->error = Error(errorCode);
    static const struct { Command command; const char *prefix; } prefixes[] = {
        {ConnectToHost, "Connecting to host failed:\n"}, {Login, "Login failed:\n"},
        {List, "Listing directory failed:\n"}, {Cd, "Changing directory failed:\n"},
        {Get, "Downloading file failed:\n"}, {Put, "Uploading file failed:\n"},
        {Remove, "Removing file failed:\n"}, {Mkdir, "Creating directory failed:\n"},
        {Rmdir, "Removing directory failed:\n"}};
    d->errorString = text;
    for (const auto &p : prefixes) {
        if (p.command == c->command)
            d->errorString = ZLatin1String(p.prefix) + text;
    }

    d->controlChannel.dropQueuedLines();
    clearQueuedCommands();
    commandFinished(c->id, true);
    d->commandQueue.removeFirst();
    delete c;
    if (d->commandQueue.isEmpty())
        done(true);
    else
        _z_startNextCommand();
}

void ZFtp::_z_piConnectState(int s)
{
    Z_D(ZFtp);
    d->state = State(s);
    stateChanged(d->state);
    if (d->closeAwaitsStateChange) {
        d->closeAwaitsStateChange = false;
        _z_piFinished(ZLatin1String("Connection closed"));
    }
}

void ZFtp::_z_piFtpReply(int code, const ZString &text)
{
    Z_D(ZFtp);
    if (currentCommand() == RawCommand) {
        d->controlChannel.rawReplyMode = true;
        rawCommandReply(code, text);
    }
}
