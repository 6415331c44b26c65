#include "network/access/znetworkaccessftpbackend_p.h"

#include "corelib/io/znoncontiguousbytedevice_p.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/thread/zatomic.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zcryptographichash.h"
#include "network/access/zftp_p.h"
#include "network/access/zhttpnetworkreply_p.h"
#include "network/access/znetworkaccessmanager_p.h"
#include "network/kernel/zauthenticator.h"

#include <memory>

// One request runs: log in (or take a logged-in connection), HELP to learn whether SIZE
// and MDTM are understood, ask them for a get, then transfer. The connection goes back to
// the cache after a transfer and is thrown away after any failure.

namespace {

const zuint16 DefaultFtpPort = 21;
ZBasicAtomicInt liveConnections = 0;

bool isFtpScheme(const ZUrl &url)
{
    return url.scheme().compare(ZLatin1String("ftp"), Zo::CaseInsensitive) == 0;
}

} // namespace

// ---- factory ----

ZStringList ZNetworkAccessFtpBackendFactory::supportedSchemes() const
{
    return ZStringList() << ZLatin1String("ftp");
}

ZNetworkAccessBackend *ZNetworkAccessFtpBackendFactory::create(ZNetworkAccessManager::Operation op,
                                                               const ZNetworkRequest &request) const
{
    if (op != ZNetworkAccessManager::OpGet && op != ZNetworkAccessManager::OpPut)
        return nullptr;
    if (!isFtpScheme(request.url()))
        return nullptr;
    return new ZNetworkAccessFtpBackend;
}

void zo_ensureFtpBackendFactory()
{
    // Destroyed at process exit; the registry it joins is complete before it, so outlives it.
    static ZNetworkAccessFtpBackendFactory factory;
    (void)factory;
}

// ---- cached connection ----

ZNetworkAccessCachedFtpConnection::ZNetworkAccessCachedFtpConnection()
{
    setExpires(true);
    setShareable(false);
    liveConnections.ref();
}

ZNetworkAccessCachedFtpConnection::~ZNetworkAccessCachedFtpConnection()
{
    liveConnections.deref();
}

void ZNetworkAccessCachedFtpConnection::dispose()
{
    // Never connected, or already closed: QUIT would go nowhere and done() never come.
    if (state() == ZFtp::Unconnected && currentCommand() == ZFtp::None) {
        deleteLater();
        return;
    }
    connect(this, SIGNAL(done(bool)), this, SLOT(deleteLater()));
    // A server that drops the connection without answering QUIT ends the queue with no done().
    connect(this, &ZFtp::stateChanged, this, [this](int s) {
        if (s == ZFtp::Unconnected)
            deleteLater();
    });
    close();
}

int ZNetworkAccessCachedFtpConnection::liveCount()
{
    return liveConnections.loadAcquire();
}

// ---- back-end ----

ZNetworkAccessFtpBackend::ZNetworkAccessFtpBackend() = default;

ZNetworkAccessFtpBackend::~ZNetworkAccessFtpBackend()
{
    // Abandoned mid-way: stop whatever the connection is doing before handing it back.
    if (connection && state != Disconnecting)
        connection->abort();
    releaseConnection(ReleaseToCache);
}

ZString ZNetworkAccessFtpBackend::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZNetworkAccessFtpBackend", sourceText, disambiguation, n);
}

ZByteArray ZNetworkAccessFtpBackend::cacheKeyFor(const ZUrl &url)
{
    ZUrl copy = url;
    copy.setPort(url.port(DefaultFtpPort));
    ZByteArray key = "ftp-connection:";
    key += copy.toEncoded(ZUrl::OmitPassword | ZUrl::OmitPath | ZUrl::OmitQuery | ZUrl::OmitFragment);
    // A connection logged in with one password must not serve a request that gives another.
    const ZString password = url.password(ZUrl::FullyDecoded);
    if (!password.isEmpty()) {
        key += '#';
        key += ZCryptographicHash::hash(password.toUtf8(), ZCryptographicHash::AlgorithmSha256).toHex();
    }
    return key;
}

ZString ZNetworkAccessFtpBackend::urlForMessages() const
{
    return url().toString(ZUrl::OmitPassword);
}

void ZNetworkAccessFtpBackend::open()
{
    ZUrl url = this->url();
    if (url.path(ZUrl::FullyDecoded).isEmpty()) {
        url.setPath(ZLatin1String("/"));
        setUrl(url);
    }
    const ZString path = url.path(ZUrl::FullyDecoded);
    if (path.endsWith(ZLatin1Char('/'))) {
        error(ZNetworkReply::ContentOperationNotPermittedError,
              tr("Cannot open %1: is a directory").arg(urlForMessages()));
        finished();
        return;
    }

    // Decoded CR, LF or NUL would end a command line early and smuggle another in.
    const ZString user = url.userName(ZUrl::FullyDecoded);
    const ZString password = url.password(ZUrl::FullyDecoded);
    if (ZFtpPrivate::hasLineBreak(path) || ZFtpPrivate::hasLineBreak(user) || ZFtpPrivate::hasLineBreak(password)) {
        const char *text = operation() == ZNetworkAccessManager::OpGet ? "Error while downloading %1: %2"
                                                                        : "Error while uploading %1: %2";
        error(ZNetworkReply::ProtocolInvalidOperationError,
              tr(text).arg(urlForMessages(), ZFtp::tr("Invalid character in argument")));
        finished();
        return;
    }

    state = LoggingIn;
    connectionKey = cacheKeyFor(url);
    ZNetworkAccessCache *cache = manager->objectCache;
    if (!cache->requestEntry(connectionKey, this, SLOT(ftpConnectionReady(ZNetworkAccessCache::CacheableObject*)))) {
        ZNetworkAccessCachedFtpConnection *ftp = new ZNetworkAccessCachedFtpConnection;
        ftp->setProperty("_z_networksession", property("_z_networksession"));
        ftp->connectToHost(url.host(ZUrl::FullyDecoded), zuint16(url.port(DefaultFtpPort)));
        ftp->login(user, password);
        cache->addEntry(connectionKey, ftp);
        ftpConnectionReady(ftp);
    }

    if (operation() == ZNetworkAccessManager::OpPut) {
        uploadDevice = ZNonContiguousByteDeviceFactory::wrap(createUploadReader());
        uploadDevice->setParent(this);
    }
}

void ZNetworkAccessFtpBackend::closeDownstreamChannel()
{
    state = Disconnecting;
    if (operation() == ZNetworkAccessManager::OpGet && connection)
        connection->abort();
}

void ZNetworkAccessFtpBackend::downstreamReadyWrite()
{
    if (state == Transferring && connection && connection->bytesAvailable())
        deliverAvailable();
}

void ZNetworkAccessFtpBackend::ftpConnectionReady(ZNetworkAccessCache::CacheableObject *object)
{
    connection = static_cast<ZNetworkAccessCachedFtpConnection *>(object);
    connect(connection.data(), SIGNAL(done(bool)), this, SLOT(ftpDone()));
    connect(connection.data(), SIGNAL(rawCommandReply(int,ZString)), this, SLOT(ftpRawCommandReply(int,ZString)));
    connect(connection.data(), SIGNAL(readyRead()), this, SLOT(ftpReadyRead()));

    // A reused connection is logged in already and has nothing queued that would call us.
    // Its error(), if any, is from its previous user's aborted transfer.
    if (connection->state() == ZFtp::LoggedIn)
        advance();
}

void ZNetworkAccessFtpBackend::ftpDone()
{
    if (!connection)
        return;

    if (state == LoggingIn && connection->state() != ZFtp::LoggedIn) {
        if (connection->state() == ZFtp::Connected) {
            // Login refused: ask the application, trying again on the same connection.
            ZUrl newUrl = url();
            const ZString userInfo = newUrl.userInfo(ZUrl::FullyEncoded);
            newUrl.setUserInfo(ZString());
            setUrl(newUrl);

            ZAuthenticator auth;
            authenticationRequired(&auth);
            if (!auth.isNull()) {
                connection->login(auth.user(), auth.password());
                return;
            }

            newUrl.setUserInfo(userInfo);
            setUrl(newUrl);
            error(ZNetworkReply::AuthenticationRequiredError,
                  tr("Logging in to %1 failed: authentication required").arg(url().host()));
        } else {
            ZNetworkReply::NetworkError code = ZNetworkReply::ProtocolFailure;
            if (connection->error() == ZFtp::HostNotFound)
                code = ZNetworkReply::HostNotFoundError;
            else if (connection->error() == ZFtp::ConnectionRefused)
                code = ZNetworkReply::ConnectionRefusedError;
            error(code, connection->errorString());
        }
        releaseConnection(DiscardFromCache);
        finished();
        return;
    }

    if (connection->error() != ZFtp::NoError) {
        const char *text = operation() == ZNetworkAccessManager::OpGet ? "Error while downloading %1: %2"
                                                                        : "Error while uploading %1: %2";
        const ZString msg = tr(text).arg(urlForMessages(), connection->errorString());
        // A failed query means the file is not there.
        error(state == QueryingFileInfo ? ZNetworkReply::ContentNotFoundError : ZNetworkReply::ContentAccessDenied,
              msg);
        releaseConnection(DiscardFromCache);
        finished();
        return;
    }

    advance();
}

// One step of the conversation, after the previous one succeeded.
void ZNetworkAccessFtpBackend::advance()
{
    const bool isGet = operation() == ZNetworkAccessManager::OpGet;
    const ZString path = url().path(ZUrl::FullyDecoded);
    switch (state) {
    case LoggingIn:
        state = ProbingFeatures;
        if (isGet)
            helpCommandId = connection->rawCommand(ZLatin1String("HELP"));
        else
            advance();
        break;
    case ProbingFeatures:
        state = QueryingFileInfo;
        if (isGet && (serverHasSize || serverHasMdtm)) {
            if (serverHasSize) {
                connection->rawCommand(ZLatin1String("TYPE I"));
                sizeCommandId = connection->rawCommand(ZLatin1String("SIZE ") + path);
            }
            if (serverHasMdtm)
                modTimeCommandId = connection->rawCommand(ZLatin1String("MDTM ") + path);
        } else {
            advance();
        }
        break;
    case QueryingFileInfo:
        state = Transferring;
        metaDataChanged();
        if (isGet) {
            setCachingEnabled(true);
            connection->get(path, nullptr, ZFtp::Binary);
        } else {
            connection->put(uploadDevice, path, ZFtp::Binary);
        }
        break;
    case Transferring:
        releaseConnection(ReleaseToCache);
        finished();
        break;
    case Idle:
    case Disconnecting:
        break;
    }
}

void ZNetworkAccessFtpBackend::ftpReadyRead()
{
    deliverAvailable();
}

void ZNetworkAccessFtpBackend::deliverAvailable()
{
    ZByteChunkQueue list;
    list.append(connection->readAll());
    writeDownstreamData(list);
}

void ZNetworkAccessFtpBackend::ftpRawCommandReply(int code, const ZString &text)
{
    if (!connection)
        return;
    const int id = connection->currentId();
    if (id == helpCommandId && (code == 200 || code == 214)) {
        serverHasSize = text.contains(ZLatin1String("SIZE"), Zo::CaseSensitive);
        serverHasMdtm = text.contains(ZLatin1String("MDTM"), Zo::CaseSensitive);
    } else if (code == 213) {
        if (id == sizeCommandId) {
            setHeader(ZNetworkRequest::ContentLengthHeader, text.toLongLong());
        } else if (id == modTimeCommandId) {
            setHeader(ZNetworkRequest::LastModifiedHeader,
                      ZDateTime::fromString(text, ZLatin1String("yyyyMMddHHmmss")));
        }
    }
}

void ZNetworkAccessFtpBackend::releaseConnection(CacheCleanupMode mode)
{
    state = Disconnecting;
    if (!connection)
        return;
    ZNetworkAccessCachedFtpConnection *ftp = connection.data();
    connection = nullptr;
    disconnect(ftp, nullptr, this, nullptr);
    ZNetworkAccessCache *cache = manager->objectCache;
    if (mode == DiscardFromCache) {
        cache->removeEntry(connectionKey);
        ftp->dispose();
    } else if (ftp->currentCommand() != ZFtp::None) {
        releaseWhenIdle(ftp, cache, connectionKey);
    } else {
        cache->releaseEntry(connectionKey);
    }
}

// An aborted transfer ends with a failure of its own; the next user would take that failure
// for its own command, so the connection goes back only once its queue has run empty.
void ZNetworkAccessFtpBackend::releaseWhenIdle(ZNetworkAccessCachedFtpConnection *ftp, ZNetworkAccessCache *cache,
                                               const ZByteArray &key)
{
    const ZPointer<ZNetworkAccessCache> guard(cache);
    auto link = std::make_shared<ZMetaObject::Connection>();
    *link = connect(ftp, &ZFtp::done, ftp, [ftp, guard, key, link](bool) {
        ZObject::disconnect(*link);
        // A cleared cache has disposed of the connection already.
        if (!guard || ftp->cacheKey() != key)
            return;
        if (ftp->state() == ZFtp::LoggedIn) {
            guard->releaseEntry(key);
        } else {
            guard->removeEntry(key);
            ftp->dispose();
        }
    });
}
