// The FTP data channel: one data connection a transfer, and the listing parser.
//
// Uploads from a device go one 16 KiB block per bytes-written notification, so memory does
// not grow with the file. An active-mode listener accepts only the control connection's
// peer: anyone else who connects first is closed, and the listener keeps waiting.
#include "network/access/zftpchannel_p.h"

#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zregexp.h"
#include "corelib/time/zdatetime.h"

static ZDateTime currentDateTime()
{
    return ZDateTime::currentDateTime();
}

ZFtpDTP::Clock ZFtpDTP::clock = currentDateTime;

ZFtpDTP::ZFtpDTP(ZFtpPI *p, ZObject *parent)
    : ZObject(parent), listener(this), controlChannel(p)
{
    listener.setObjectName(ZLatin1String("ZFtpDTP active state server"));
    connect(&listener, SIGNAL(newConnection()), SLOT(setupSocket()));
}

void ZFtpDTP::setUploadData(ZByteArray *data)
{
    transferData = data;
    dataIsByteArray = true;
}

void ZFtpDTP::setDevice(ZIODevice *dev)
{
    transferData = dev;
    dataIsByteArray = false;
}

void ZFtpDTP::clearTransferData()
{
    dataIsByteArray = false;
    transferData = nullptr;
}

void ZFtpDTP::setTotalBytes(zint64 bytes)
{
    bytesTotal = bytes;
    bytesDone = 0;
    dataTransferProgress(0, bytesTotal);
}

void ZFtpDTP::connectSocketSignals()
{
    connect(socket, SIGNAL(connected()), SLOT(socketConnected()));
    connect(socket, SIGNAL(readyRead()), SLOT(socketReadyRead()));
    connect(socket, SIGNAL(error(ZAbstractSocket::SocketError)), SLOT(socketError(ZAbstractSocket::SocketError)));
    connect(socket, SIGNAL(disconnected()), SLOT(socketConnectionClosed()));
    connect(socket, SIGNAL(bytesWritten(zint64)), SLOT(socketBytesWritten(zint64)));
}

void ZFtpDTP::connectToHost(const ZString &host, zuint16 port)
{
    leftoverBytes.clear();
    if (socket) {
        delete socket;
        socket = nullptr;
    }
    socket = new ZTcpSocket(this);
    socket->setProperty("_z_networksession", property("_z_networksession"));
    socket->setObjectName(ZLatin1String("ZFtpDTP Passive state socket"));
    connectSocketSignals();
    socket->connectToHost(host, port, ZIODevice::ReadWrite, ZAbstractSocket::AnyIPProtocol);
}

int ZFtpDTP::openListener(const ZHostAddress &address)
{
    listener.setProperty("_z_networksession", property("_z_networksession"));
    if (!listener.isListening() && !listener.listen(address, 0))
        return -1;
    return listener.serverPort();
}

void ZFtpDTP::acceptPendingConnection()
{
    if (listener.isListening())
        listener.waitForNewConnection(0);
}

ZAbstractSocket::SocketState ZFtpDTP::socketState() const
{
    return socket ? socket->state() : ZAbstractSocket::UnconnectedState;
}

zint64 ZFtpDTP::bytesAvailable() const
{
    if (!socket || socket->state() != ZAbstractSocket::ConnectedState)
        return leftoverBytes.size();
    return socket->bytesAvailable();
}

zint64 ZFtpDTP::read(char *data, zint64 maxlen)
{
    zint64 n;
    if (socket && socket->state() == ZAbstractSocket::ConnectedState) {
        n = socket->read(data, maxlen);
    } else {
        n = zMin(maxlen, zint64(leftoverBytes.size()));
        memcpy(data, leftoverBytes.constData(), size_t(n));
        leftoverBytes.remove(0, int(n));
    }
    if (n > 0)
        bytesDone += n;
    return n;
}

ZByteArray ZFtpDTP::readAll()
{
    ZByteArray tmp;
    if (socket && socket->state() == ZAbstractSocket::ConnectedState) {
        tmp = socket->readAll();
        bytesDone += tmp.size();
    } else {
        tmp = leftoverBytes;
        leftoverBytes.clear();
    }
    return tmp;
}

void ZFtpDTP::writeUploadData()
{
    if (!socket)
        return;
    if (dataIsByteArray) {
        const ZByteArray *data = static_cast<ZByteArray *>(transferData);
        if (data->isEmpty())
            dataTransferProgress(0, bytesTotal);
        else
            socket->write(*data);
        socket->close(); // pending bytes still go out
        clearTransferData();
        return;
    }
    if (transferData)
        writeNextBlock();
}

void ZFtpDTP::writeNextBlock()
{
    ZIODevice *device = static_cast<ZIODevice *>(transferData);
    if (!socket || !device)
        return;
    // The socket may report the block written before write() returns; that report must
    // already ask for the next one.
    writeAgain = !dataIsByteArray;
    char buf[16384];
    const zint64 read = device->read(buf, sizeof buf);
    if (read > 0) {
        socket->write(buf, read);
    } else if (read == -1 || (!device->isSequential() && device->atEnd())) {
        if (bytesDone == 0 && socket->bytesToWrite() == 0)
            dataTransferProgress(0, bytesTotal);
        socket->close();
        clearTransferData();
    }
    writeAgain = transferData != nullptr && !dataIsByteArray;
}

void ZFtpDTP::abortDataConnection()
{
    writeAgain = false;
    clearTransferData();
    if (socket)
        socket->abort();
}

void ZFtpDTP::socketConnected()
{
    bytesDone = 0;
    connectState(DataConnected);
}

void ZFtpDTP::socketReadyRead()
{
    if (!socket)
        return;
    if (controlChannel->currentLine().isEmpty()) {
        socket->close();
        connectState(DataClosed);
        return;
    }
    if (controlChannel->currentAbortState() != ZFtpPI::NoAbort) {
        socket->readAll();
        return;
    }
    if (controlChannel->currentLine().startsWith(ZLatin1String("LIST"))) {
        while (socket->canReadLine()) {
            ZUrlInfo i;
            const ZByteArray line = socket->readLine();
            if (parseListingLine(line, ZString(), &i))
                listInfo(i);
            else if (line.endsWith("No such file or directory\r\n"))
                lastError = ZString::fromLatin1(line);
        }
        if (socket->bytesAvailable() > ZFtpMaxLineLength) {
            // A line that never ends: give up on the listing.
            lastError = ZFtp::tr("Listing line from server too long");
            socket->abort();
        }
        return;
    }
    if (!dataIsByteArray && transferData) {
        ZIODevice *device = static_cast<ZIODevice *>(transferData);
        while (socket->bytesAvailable() > 0) {
            ZByteArray ba;
            ba.resize(int(socket->bytesAvailable()));
            const zint64 n = socket->read(ba.data(), ba.size());
            if (n < 0)
                return;
            ba.resize(int(n));
            bytesDone += n;
            device->write(ba);
            dataTransferProgress(bytesDone, bytesTotal);
            if (socket == nullptr || transferData == nullptr)
                return; // a progress receiver aborted
        }
        return;
    }
    dataTransferProgress(bytesDone + socket->bytesAvailable(), bytesTotal);
    readyRead();
}

void ZFtpDTP::socketError(ZAbstractSocket::SocketError e)
{
    if (e == ZAbstractSocket::HostNotFoundError)
        connectState(DataHostNotFound);
    else if (e == ZAbstractSocket::ConnectionRefusedError)
        connectState(DataConnectionRefused);
}

void ZFtpDTP::socketConnectionClosed()
{
    if (!dataIsByteArray && transferData)
        clearTransferData();
    if (socket)
        leftoverBytes = socket->readAll();
    connectState(DataClosed);
}

void ZFtpDTP::socketBytesWritten(zint64 bytes)
{
    bytesDone += bytes;
    dataTransferProgress(bytesDone, bytesTotal);
    // Queued: this may run inside the socket's own write, which reports no nested writes.
    if (writeAgain)
        ZMetaObject::invokeMethod(this, "dataReadyRead", Zo::QueuedConnection);
}

void ZFtpDTP::setupSocket()
{
    const ZHostAddress expected = controlChannel->controlPeerAddress();
    while (listener.hasPendingConnections()) {
        ZTcpSocket *incoming = listener.nextPendingConnection();
        if (!incoming)
            break;
        if (incoming->peerAddress() != expected) {
            // Someone other than the server: refuse it and keep waiting for the server.
            incoming->abort();
            incoming->deleteLater();
            continue;
        }
        if (socket)
            socket->deleteLater();
        socket = incoming;
        socket->setObjectName(ZLatin1String("ZFtpDTP Active state socket"));
        connectSocketSignals();
        listener.close();
        return;
    }
}

void ZFtpDTP::dataReadyRead()
{
    writeNextBlock();
}

// Listing lines.

static void parseUnixDir(const ZStringList &tokens, const ZString &userName, ZUrlInfo *info)
{
    // type, permissions, owner, group, size, date, name, and the whole match first
    if (tokens.size() != 8)
        return;
    const ZChar first = tokens.at(1).at(0);
    if (first == ZLatin1Char('d')) {
        info->setDir(true);
        info->setFile(false);
        info->setSymLink(false);
    } else if (first == ZLatin1Char('-')) {
        info->setDir(false);
        info->setFile(true);
        info->setSymLink(false);
    } else if (first == ZLatin1Char('l')) {
        info->setDir(true); // a link shows as a directory
        info->setFile(false);
        info->setSymLink(true);
    }

    ZString name = tokens.at(7);
    if (info->isSymLink()) {
        const int linkPos = name.indexOf(ZLatin1String(" ->"));
        if (linkPos != -1)
            name.resize(linkPos);
    }
    info->setName(name);
    info->setOwner(tokens.at(3));
    info->setGroup(tokens.at(4));
    info->setSize(tokens.at(5).toLongLong());

    static const char *const formats[] = {"MMM dd  yyyy", "MMM dd hh:mm", "MMM  d  yyyy",
                                          "MMM  d hh:mm", "MMM  d yyyy", "MMM dd yyyy"};
    ZString dateString = tokens.at(6);
    if (!dateString.isEmpty())
        dateString[0] = dateString.at(0).toUpper();
    const ZLocale cLocale = ZLocale::c();
    ZDateTime dateTime;
    int n = 0;
    do {
        dateTime = cLocale.toDateTime(dateString, ZLatin1String(formats[n++]));
    } while (n < int(sizeof formats / sizeof *formats) && !dateTime.isValid());
    if (n == 2 || n == 4) {
        // Year-less dates are of the last twelve months.
        const ZDateTime now = ZFtpDTP::clock();
        dateTime.setDate(ZDate(now.date().year(), dateTime.date().month(), dateTime.date().day()));
        if (now.secsTo(dateTime) > 86400)
            dateTime = dateTime.addYears(-1);
    }
    if (dateTime.isValid())
        info->setLastModified(dateTime);

    const ZString p = tokens.at(2);
    static const struct { int pos; char letter; int bit; } bits[] = {
        {0, 'r', 0400}, {1, 'w', 0200}, {2, 'x', 0100}, {3, 'r', 040}, {4, 'w', 020},
        {5, 'x', 010}, {6, 'r', 04}, {7, 'w', 02}, {8, 'x', 01}};
    int permissions = 0;
    for (const auto &b : bits) {
        if (p.at(b.pos) == ZLatin1Char(b.letter))
            permissions |= b.bit;
    }
    info->setPermissions(permissions);

    const bool isOwner = info->owner() == userName;
    info->setReadable((permissions & 04) || ((permissions & 0400) && isOwner));
    info->setWritable((permissions & 02) || ((permissions & 0200) && isOwner));
}

static void parseDosDir(const ZStringList &tokens, ZUrlInfo *info)
{
    // date-time, "<DIR>" or size, name, and the whole match first
    if (tokens.size() != 4)
        return;
    const ZString name = tokens.at(3);
    info->setName(name);
    info->setSymLink(name.toLower().endsWith(ZLatin1String(".lnk")));
    if (tokens.at(2) == ZLatin1String("<DIR>")) {
        info->setFile(false);
        info->setDir(true);
    } else {
        info->setFile(true);
        info->setDir(false);
        info->setSize(tokens.at(2).toLongLong());
    }

    int permissions = 0666;
    const int dot = name.lastIndexOf(ZLatin1Char('.'));
    if (dot != -1) {
        const ZString ext = name.mid(dot + 1);
        if (ext == ZLatin1String("exe") || ext == ZLatin1String("bat") || ext == ZLatin1String("com"))
            permissions |= 0111;
    }
    info->setPermissions(permissions);
    info->setReadable(true);
    info->setWritable(info->isFile());

    ZDateTime dateTime = ZLocale::c().toDateTime(tokens.at(1), ZLatin1String("MM-dd-yy  hh:mmAP"));
    if (dateTime.date().year() < 1971)
        dateTime.setDate(ZDate(dateTime.date().year() + 100, dateTime.date().month(), dateTime.date().day()));
    info->setLastModified(dateTime);
}

bool ZFtpDTP::parseListingLine(const ZByteArray &buffer, const ZString &userName, ZUrlInfo *info)
{
    if (buffer.isEmpty())
        return false;
    const ZString line = ZString::fromLatin1(buffer).trimmed();

    ZRegExp unixPattern(ZLatin1String("^([\\-dl])([a-zA-Z\\-]{9,9})\\s+\\d+\\s+(\\S*)\\s+"
                                      "(\\S*)\\s+(\\d+)\\s+(\\S+\\s+\\S+\\s+\\S+)\\s+(\\S.*)"));
    if (unixPattern.indexIn(line) == 0) {
        parseUnixDir(unixPattern.capturedTexts(), userName, info);
        return true;
    }
    ZRegExp dosPattern(ZLatin1String("^(\\d\\d-\\d\\d-\\d\\d\\ \\ \\d\\d:\\d\\d[AP]M)\\s+(<DIR>|\\d+)\\s+(\\S.*)$"));
    if (dosPattern.indexIn(line) == 0) {
        parseDosDir(dosPattern.capturedTexts(), info);
        return true;
    }
    return false;
}
