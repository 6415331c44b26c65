#include "network/access/znetworkaccessfilebackend_p.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/znoncontiguousbytedevice_p.h"
#include "corelib/io/zurl.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/time/zdatetime.h"
#include "corelib/kernel/zmetaobject.h"
#include "network/access/zhttpnetworkreply_p.h"

// The URL as a path: without authority, query and fragment.
static const ZUrl::FormattingOptions PathOnly =
    ZUrl::FormattingOptions(ZUrl::OmitAuthority | ZUrl::OmitFragment | ZUrl::OmitQuery);

static ZString translated(const char *text)
{
    return ZCoreApplication::translate("ZNetworkAccessFileBackend", text);
}

// ---- factory ----

ZStringList ZNetworkAccessFileBackendFactory::supportedSchemes() const
{
    ZStringList schemes;
    schemes << ZString::fromLatin1("file") << ZString::fromLatin1("zrc");
    return schemes;
}

ZNetworkAccessBackend *ZNetworkAccessFileBackendFactory::create(ZNetworkAccessManager::Operation op,
                                                                const ZNetworkRequest &request) const
{
    if (op != ZNetworkAccessManager::OpGet && op != ZNetworkAccessManager::OpPut)
        return nullptr;
    const ZUrl url = request.url();
    if (url.scheme().compare(ZLatin1String("zrc"), Zo::CaseInsensitive) == 0 || url.isLocalFile())
        return new ZNetworkAccessFileBackend;
    // A scheme-prefixed path the file layer can open ("assets:/x"): the scheme is no
    // single drive letter and there is no host.
    if (!url.scheme().isEmpty() && url.authority().isEmpty() && url.scheme().length() >= 2) {
        const ZString path = url.toString(PathOnly);
        const ZFileInfo info(path);
        if (info.exists() || (op == ZNetworkAccessManager::OpPut && info.dir().exists()))
            return new ZNetworkAccessFileBackend;
    }
    return nullptr;
}

void zo_ensureFileBackendFactory()
{
    // Unregisters itself at exit.
    static ZNetworkAccessFileBackendFactory factory;
    (void)factory;
}

// ---- back-end ----

ZNetworkAccessFileBackend::ZNetworkAccessFileBackend() = default;
ZNetworkAccessFileBackend::~ZNetworkAccessFileBackend() = default;

void ZNetworkAccessFileBackend::open()
{
    ZUrl url = this->url();
    if (url.host(ZUrl::FullyDecoded) == ZLatin1String("localhost"))
        url.setHost(ZString());
    if (url.path(ZUrl::FullyDecoded).isEmpty())
        url.setPath(ZLatin1String("/"));
    setUrl(url);

    ZString fileName = url.toLocalFile();
    if (fileName.isEmpty()) {
        if (url.scheme() == ZLatin1String("zrc"))
            fileName = ZLatin1Char(':') + url.path(ZUrl::FullyDecoded);
        else
            fileName = url.toString(PathOnly);
    }
    file.setFileName(fileName);

    if (operation() == ZNetworkAccessManager::OpGet && !loadFileInfo())
        return;

    ZIODevice::OpenMode mode;
    switch (operation()) {
    case ZNetworkAccessManager::OpGet:
        mode = ZIODevice::ReadOnly;
        break;
    case ZNetworkAccessManager::OpPut:
        mode = ZIODevice::WriteOnly | ZIODevice::Truncate;
        uploadSource = createUploadReader();
        if (uploadSource)
            connect(uploadSource, SIGNAL(readyRead()), this, SLOT(uploadReadyReadSlot()));
        ZMetaObject::invokeMethod(this, "uploadReadyReadSlot", Zo::QueuedConnection);
        break;
    default:
        Z_ASSERT_X(false, "ZNetworkAccessFileBackend::open", "Got a request operation I cannot handle!!");
        return;
    }

    mode |= ZIODevice::Unbuffered;
    if (!file.open(mode)) {
        const ZString msg = translated("Error opening %1: %2").arg(this->url().toString(), file.errorString());
        if (file.exists() || operation() == ZNetworkAccessManager::OpPut)
            error(ZNetworkReply::ContentAccessDenied, msg);
        else
            error(ZNetworkReply::ContentNotFoundError, msg);
        finished();
    }
}

void ZNetworkAccessFileBackend::uploadReadyReadSlot()
{
    // A put whose file did not open has already reported its error.
    if (uploadFinished || !file.isOpen())
        return;
    for (;;) {
        zint64 haveRead = -1;
        const char *readPointer = uploadSource ? uploadSource->nextChunk(-1, haveRead) : nullptr;
        if (haveRead == -1) {
            uploadFinished = true;
            file.flush();
            file.close();
            finished();
            return;
        }
        if (haveRead == 0 || !readPointer)
            return;
        const zint64 haveWritten = file.write(readPointer, haveRead);
        if (haveWritten < 0) {
            error(ZNetworkReply::ProtocolFailure,
                  translated("Write error writing to %1: %2").arg(url().toString(), file.errorString()));
            finished();
            return;
        }
        uploadSource->advance(haveWritten);
        file.flush();
    }
}

void ZNetworkAccessFileBackend::closeDownstreamChannel()
{
    if (operation() == ZNetworkAccessManager::OpGet)
        file.close();
}

void ZNetworkAccessFileBackend::downstreamReadyWrite()
{
    Z_ASSERT_X(operation() == ZNetworkAccessManager::OpGet, "ZNetworkAccessFileBackend",
               "We're being told to download data but operation isn't GET!");
    readMoreFromFile();
}

bool ZNetworkAccessFileBackend::loadFileInfo()
{
    const ZFileInfo info(file);
    setHeader(ZNetworkRequest::LastModifiedHeader, info.lastModified());
    setHeader(ZNetworkRequest::ContentLengthHeader, zint64(info.size()));
    metaDataChanged();
    if (info.isDir()) {
        error(ZNetworkReply::ContentOperationNotPermittedError,
              translated("Cannot open %1: Path is a directory").arg(url().toString()));
        finished();
        return false;
    }
    return true;
}

bool ZNetworkAccessFileBackend::readMoreFromFile()
{
    zint64 wantToRead;
    while ((wantToRead = nextDownstreamBlockSize()) > 0) {
        ZByteArray data;
        data.resize(int(std::min<zint64>(wantToRead, 0x7fffffff)));
        const zint64 actuallyRead = file.read(data.data(), data.size());
        if (actuallyRead <= 0) {
            if (file.error() != ZFileDevice::NoFileError) {
                error(ZNetworkReply::ProtocolFailure,
                      translated("Read error reading from %1: %2").arg(url().toString(), file.errorString()));
                finished();
                return false;
            }
            finished();
            return true;
        }
        data.resize(int(actuallyRead));
        ZByteChunkQueue chunks;
        chunks.append(data);
        data.clear(); // the queue holds the only reference
        writeDownstreamData(chunks);
    }
    return true;
}
