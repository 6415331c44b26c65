// The FTP control channel: command lines out, replies in.
//
// 1. Lines of one client command are queued and sent one at a time; the next goes out when
//    the final reply to the previous one has been handled.
// 2. A reply's code comes from its first line; a multi-line reply may span notifications.
//    Replies and single lines are capped at ZFtpMaxLineLength: past that the server is
//    taken as hostile, the command fails and the connection is closed.
// 3. Passive data connections always go to the control connection's peer: a 227 reply's
//    host numbers are ignored, so a server cannot point the client at another host.
#include "network/access/zftpchannel_p.h"

#include "corelib/kernel/zvariant.h"
#include "corelib/text/zregexp.h"

ZFtpPI::ZFtpPI(ZObject *parent)
    : ZObject(parent), dataChannel(this), controlSocket(nullptr)
{
    controlSocket.setObjectName(ZLatin1String("ZFtpPI_socket"));
    connect(&controlSocket, SIGNAL(hostFound()), SLOT(hostFound()));
    connect(&controlSocket, SIGNAL(connected()), SLOT(connected()));
    connect(&controlSocket, SIGNAL(disconnected()), SLOT(connectionClosed()));
    connect(&controlSocket, SIGNAL(readyRead()), SLOT(readyRead()));
    connect(&controlSocket, SIGNAL(error(ZAbstractSocket::SocketError)), SLOT(error(ZAbstractSocket::SocketError)));
    connect(&dataChannel, SIGNAL(connectState(int)), SLOT(dtpConnectState(int)));
}

void ZFtpPI::connectToHost(const ZString &host, zuint16 port)
{
    connectState(ZFtp::LookingUpHost);
    const ZVariant session = property("_z_networksession");
    controlSocket.setProperty("_z_networksession", session);
    dataChannel.setProperty("_z_networksession", session);
    controlSocket.connectToHost(host, port, ZIODevice::ReadWrite, ZAbstractSocket::AnyIPProtocol);
}

bool ZFtpPI::queueCommandLines(const ZStringList &lines)
{
    if (!queuedLines.isEmpty())
        return false;
    if (controlSocket.state() != ZAbstractSocket::ConnectedState || replyState != Idle) {
        error(ZFtp::NotConnected, ZFtp::tr("Not connected"));
        return true;
    }
    queuedLines = lines;
    sendNextLine();
    return true;
}

void ZFtpPI::dropQueuedLines()
{
    queuedLines.clear();
    dataChannel.abortDataConnection();
    lineInProgress.clear();
    replyState = Idle;
}

void ZFtpPI::abort()
{
    queuedLines.clear();
    if (abortState != NoAbort || lineInProgress.isEmpty())
        return;
    if (lineInProgress.startsWith(ZLatin1String("STOR "))) {
        // The server must be told, or it waits for more upload data.
        abortState = AbortSent;
        controlSocket.write("ABOR\r\n", 6);
    } else {
        // The server notices the closed data connection by itself.
        abortState = DiscardNextReply;
    }
    dataChannel.abortDataConnection();
}

void ZFtpPI::hostFound()
{
    connectState(ZFtp::Connecting);
}

void ZFtpPI::connected()
{
    // Whatever the previous connection left half done belongs to it.
    replyText = ZString();
    awaitingDataClose = false;
    awaitingDataConnect = false;
    abortState = NoAbort;
    replyState = Greeting;
    controlSocket.setSocketOption(ZAbstractSocket::LowDelayOption, 1);
    connectState(ZFtp::Connected);
}

void ZFtpPI::connectionClosed()
{
    controlSocket.close();
    connectState(ZFtp::Unconnected);
}

void ZFtpPI::delayedCloseFinished()
{
    connectState(ZFtp::Unconnected);
}

void ZFtpPI::error(ZAbstractSocket::SocketError e)
{
    const ZString peer = controlSocket.peerName();
    if (e == ZAbstractSocket::HostNotFoundError) {
        connectState(ZFtp::Unconnected);
        error(ZFtp::HostNotFound, ZFtp::tr("Host %1 not found").arg(peer));
    } else if (e == ZAbstractSocket::ConnectionRefusedError) {
        connectState(ZFtp::Unconnected);
        error(ZFtp::ConnectionRefused, ZFtp::tr("Connection refused to host %1").arg(peer));
    } else if (e == ZAbstractSocket::SocketTimeoutError) {
        connectState(ZFtp::Unconnected);
        error(ZFtp::ConnectionRefused, ZFtp::tr("Connection timed out to host %1").arg(peer));
    }
}

void ZFtpPI::failHostile(const ZString &text)
{
    // Closing reports Unconnected first, as every lost connection does; then the command fails.
    replyText = ZString();
    queuedLines.clear();
    lineInProgress.clear();
    controlSocket.abort();
    error(ZFtp::UnknownError, text);
}

static bool validReplyCode(const ZString &line)
{
    if (line.size() < 3)
        return false;
    const ushort a = line.at(0).unicode(), b = line.at(1).unicode(), c = line.at(2).unicode();
    return a >= '1' && a <= '5' && b >= '0' && b <= '5' && c >= '0' && c <= '9';
}

void ZFtpPI::readyRead()
{
    if (awaitingDataClose)
        return;
    while (controlSocket.canReadLine()) {
        ZString line = ZString::fromLatin1(controlSocket.readLine());
        if (replyText.isEmpty()) {
            if (!validReplyCode(line))
                return; // dropped; the rest waits for the next notification
            for (int i = 0; i < 3; ++i)
                replyCode[i] = static_cast<signed char>(line.at(i).unicode() - '0');
        }
        ZString endMarker, continuationMarker;
        for (int i = 0; i < 3; ++i)
            endMarker += ZChar(ushort('0' + replyCode[i]));
        continuationMarker = endMarker + ZLatin1Char('-');
        endMarker += ZLatin1Char(' ');

        while (line.left(4) != endMarker) {
            if (line.left(4) == continuationMarker)
                replyText += line.mid(4);
            else
                replyText += line;
            if (replyText.size() > ZFtpMaxLineLength) {
                failHostile(ZFtp::tr("Reply from server too long"));
                return;
            }
            if (!controlSocket.canReadLine()) {
                if (controlSocket.bytesAvailable() > ZFtpMaxLineLength)
                    failHostile(ZFtp::tr("Reply from server too long"));
                return; // continued on the next notification
            }
            line = ZString::fromLatin1(controlSocket.readLine());
        }
        replyText += line.mid(4);
        if (replyText.endsWith(ZLatin1String("\r\n")))
            replyText.chop(2);

        if (processReply())
            replyText = ZString();
        if (awaitingDataClose || controlSocket.state() != ZAbstractSocket::ConnectedState)
            return; // a held reply must stay first; a closed socket has nothing more
    }
    // A line that never ends.
    if (controlSocket.bytesAvailable() > ZFtpMaxLineLength)
        failHostile(ZFtp::tr("Reply from server too long"));
}

bool ZFtpPI::processReply()
{
    const int code = replyCode[0] * 100 + replyCode[1] * 10 + replyCode[2];

    if (code == 226 || (code == 250 && lineInProgress.startsWith(ZLatin1String("RETR")))) {
        if (dataChannel.socketState() != ZAbstractSocket::UnconnectedState) {
            awaitingDataClose = true;
            return false;
        }
    }

    if (abortState == AbortSent) {
        abortState = DiscardNextReply;
    } else if (abortState == DiscardNextReply) {
        abortState = NoAbort;
        if (replyState == Waiting && replyCode[0] >= 2) {
            // The aborted line's final reply: most servers send no other, so the line ends
            // here, failed, or the connection would wait for ever.
            replyState = Idle;
            queuedLines.clear();
            error(ZFtp::UnknownError, ZFtp::tr("Operation aborted"));
            if (replyState != Waiting)
                sendNextLine();
        }
        return true;
    }

    switch (replyState) {
    case Greeting:
        if (replyCode[0] == 2) {
            replyState = Idle;
            finished(ZFtp::tr("Connected to host %1").arg(controlSocket.peerName()));
            break;
        }
        if (replyCode[0] >= 3) {
            // The server turned us away; without this the connect would wait for ever.
            const ZString text = replyText;
            failHostile(text);
        }
        return true;
    case Waiting:
        if (code == 202) {
            replyState = Failure;
        } else {
            static const ReplyState table[5] = {Waiting, Success, Idle, Failure, Failure};
            replyState = table[replyCode[0] - 1];
        }
        break;
    default:
        return true;
    }

    rawFtpReply(code, replyText);

    if (rawReplyMode) {
        rawReplyMode = false;
    } else if (code == 227) {
        ZRegExp addrPortPattern(ZLatin1String("(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"));
        if (addrPortPattern.indexIn(replyText) != -1) {
            const zuint16 port = zuint16((addrPortPattern.cap(5).toUInt() << 8) + addrPortPattern.cap(6).toUInt());
            awaitingDataConnect = true;
            dataChannel.connectToHost(controlSocket.peerAddress().toString(), port);
        }
    } else if (code == 229) {
        const int portPos = replyText.indexOf(ZLatin1Char('('));
        if (portPos != -1) {
            const ZChar delimiter = replyText.at(portPos + 1);
            const ZStringList parts = replyText.mid(portPos + 1).split(delimiter);
            if (parts.size() >= 4) {
                awaitingDataConnect = true;
                dataChannel.connectToHost(controlSocket.peerAddress().toString(), zuint16(parts.at(3).toInt()));
            }
        }
    } else if (code == 230) {
        if (lineInProgress.startsWith(ZLatin1String("USER ")) && !queuedLines.isEmpty()
            && queuedLines.first().startsWith(ZLatin1String("PASS "))) {
            queuedLines.removeFirst(); // logged in without a password
        }
        connectState(ZFtp::LoggedIn);
    } else if (code == 213) {
        if (lineInProgress.startsWith(ZLatin1String("SIZE ")))
            dataChannel.setTotalBytes(replyText.simplified().toLongLong());
    } else if (replyCode[0] == 1 && lineInProgress.startsWith(ZLatin1String("STOR "))) {
        dataChannel.acceptPendingConnection();
        dataChannel.writeUploadData();
    }

    switch (replyState) {
    case Success:
        replyState = Idle;
        [[fallthrough]];
    case Idle:
        if (dataChannel.hasError()) {
            const ZString text = dataChannel.errorText();
            dataChannel.clearError();
            error(ZFtp::UnknownError, text);
        }
        sendNextLine();
        break;
    case Failure:
        if (lineInProgress.startsWith(ZLatin1String("EPSV"))) {
            extendedTransferAllowed = false;
            queuedLines.prepend(ZLatin1String("PASV\r\n"));
        } else if (lineInProgress.startsWith(ZLatin1String("EPRT"))) {
            extendedTransferAllowed = false;
            queuedLines.prepend(ZLatin1String("PORT\r\n"));
        } else {
            error(ZFtp::UnknownError, replyText);
        }
        // A receiver of the error may already have sent the next command's first line.
        if (replyState != Waiting) {
            replyState = Idle;
            sendNextLine();
        }
        break;
    default:
        break;
    }
    return true;
}

bool ZFtpPI::sendNextLine()
{
    if (awaitingDataConnect)
        return true; // resumed when the data channel reports DataConnected
    if (queuedLines.isEmpty()) {
        lineInProgress.clear();
        finished(replyText);
        return false;
    }
    lineInProgress = queuedLines.first();
    const ZHostAddress address = controlSocket.localAddress();
    const bool ipv6 = address.protocol() == ZAbstractSocket::IPv6Protocol;
    if (lineInProgress.startsWith(ZLatin1String("PORT"))) {
        ZString failure;
        int port = -1;
        if (ipv6 && !extendedTransferAllowed) {
            // A PORT line cannot carry an IPv6 address.
            failure = ZFtp::tr("Active mode is not possible: the server refused EPRT on an IPv6 connection");
        } else if ((port = dataChannel.openListener(address)) < 0) {
            failure = ZFtp::tr("Active mode is not possible: cannot listen for the data connection");
        }
        if (!failure.isEmpty()) {
            queuedLines.clear();
            lineInProgress.clear();
            replyState = Idle;
            error(ZFtp::UnknownError, failure);
            return false;
        }
        if (ipv6) {
            lineInProgress = ZLatin1String("EPRT |2|") + address.toString() + ZLatin1Char('|')
                    + ZString::number(port) + ZLatin1String("|\r\n");
        } else {
            const zuint32 ip = address.toIPv4Address();
            lineInProgress = ZString::fromLatin1("PORT %1,%2,%3,%4,%5,%6\r\n")
                                     .arg((ip >> 24) & 0xff).arg((ip >> 16) & 0xff).arg((ip >> 8) & 0xff)
                                     .arg(ip & 0xff).arg((port >> 8) & 0xff).arg(port & 0xff);
        }
    } else if (lineInProgress.startsWith(ZLatin1String("PASV")) && ipv6 && extendedTransferAllowed) {
        lineInProgress = ZLatin1String("EPSV\r\n");
    }
    queuedLines.removeFirst();
    replyState = Waiting;
    controlSocket.write(lineInProgress.toLatin1());
    return true;
}

void ZFtpPI::dtpConnectState(int s)
{
    switch (s) {
    case ZFtpDTP::DataClosed:
        if (awaitingDataClose) {
            if (processReply())
                replyText = ZString();
            else
                return;
        }
        awaitingDataClose = false;
        readyRead();
        break;
    case ZFtpDTP::DataConnected:
        awaitingDataConnect = false;
        sendNextLine();
        break;
    case ZFtpDTP::DataHostNotFound:
    case ZFtpDTP::DataConnectionRefused:
        // Cleared here too, or no line of any later command would ever be sent.
        awaitingDataConnect = false;
        error(ZFtp::ConnectionRefused, ZFtp::tr("Data Connection refused"));
        if (replyState != Waiting)
            sendNextLine();
        break;
    default:
        break;
    }
}
