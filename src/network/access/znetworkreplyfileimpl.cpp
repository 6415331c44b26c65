#include "network/access/znetworkreplyfileimpl_p.h"

#include "corelib/io/zfileinfo.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/time/zdatetime.h"

namespace {

void queueFailure(ZNetworkReply *reply, ZNetworkReply::NetworkError code)
{
    ZMetaObject::invokeMethod(reply, "error", Zo::QueuedConnection, Z_ARG(ZNetworkReply::NetworkError, code));
    ZMetaObject::invokeMethod(reply, "finished", Zo::QueuedConnection);
}

} // namespace

ZNetworkReplyFileImpl::ZNetworkReplyFileImpl(ZObject *parent, const ZNetworkRequest &req,
                                             ZNetworkAccessManager::Operation op)
    : ZNetworkReply(*new ZNetworkReplyFileImplPrivate, parent)
{
    Z_D(ZNetworkReplyFileImpl);
    setRequest(req);
    setUrl(req.url());
    setOperation(op);
    // Complete from the start: the signals below only report it.
    setFinished(true);
    ZNetworkReply::open(ZIODevice::ReadOnly);

    ZUrl url = req.url();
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
            fileName = url.toString(ZUrl::OmitAuthority | ZUrl::OmitQuery | ZUrl::OmitFragment);
    }

    if (ZFileInfo(fileName).isDir()) {
        const ZString msg = ZCoreApplication::translate("ZNetworkAccessFileBackend",
                                                        "Cannot open %1: Path is a directory").arg(url.toString());
        setError(ZNetworkReply::ContentOperationNotPermittedError, msg);
        queueFailure(this, ZNetworkReply::ContentOperationNotPermittedError);
        return;
    }

    d->file.setFileName(fileName);
    if (!d->file.open(ZIODevice::ReadOnly | ZIODevice::Unbuffered)) {
        const ZString msg = ZCoreApplication::translate("ZNetworkAccessFileBackend", "Error opening %1: %2")
                                .arg(d->file.fileName(), d->file.errorString());
        const ZNetworkReply::NetworkError code =
            d->file.exists() ? ZNetworkReply::ContentAccessDenied : ZNetworkReply::ContentNotFoundError;
        setError(code, msg);
        queueFailure(this, code);
        return;
    }

    d->fileSize = d->file.size();
    setHeader(ZNetworkRequest::LastModifiedHeader, ZFileInfo(d->file).lastModified());
    setHeader(ZNetworkRequest::ContentLengthHeader, d->fileSize);

    ZMetaObject::invokeMethod(this, "metaDataChanged", Zo::QueuedConnection);
    ZMetaObject::invokeMethod(this, "downloadProgress", Zo::QueuedConnection, Z_ARG(zint64, d->fileSize),
                              Z_ARG(zint64, d->fileSize));
    ZMetaObject::invokeMethod(this, "readyRead", Zo::QueuedConnection);
    ZMetaObject::invokeMethod(this, "finished", Zo::QueuedConnection);
}

ZNetworkReplyFileImpl::~ZNetworkReplyFileImpl() = default;

void ZNetworkReplyFileImpl::close()
{
    Z_D(ZNetworkReplyFileImpl);
    ZNetworkReply::close();
    d->file.close();
}

void ZNetworkReplyFileImpl::abort()
{
    Z_D(ZNetworkReplyFileImpl);
    ZNetworkReply::close();
    d->file.close();
}

zint64 ZNetworkReplyFileImpl::bytesAvailable() const
{
    Z_D(const ZNetworkReplyFileImpl);
    if (!d->file.isOpen())
        return ZNetworkReply::bytesAvailable();
    return ZNetworkReply::bytesAvailable() + d->file.bytesAvailable();
}

bool ZNetworkReplyFileImpl::isSequential() const
{
    return true;
}

zint64 ZNetworkReplyFileImpl::size() const
{
    Z_D(const ZNetworkReplyFileImpl);
    return d->fileSize;
}

zint64 ZNetworkReplyFileImpl::readData(char *data, zint64 maxlen)
{
    Z_D(ZNetworkReplyFileImpl);
    if (!d->file.isOpen())
        return -1;
    const zint64 ret = d->file.read(data, maxlen);
    // The file closes with the last byte, so a reply read to the end holds no descriptor.
    if (bytesAvailable() == 0 && d->file.isOpen())
        d->file.close();
    if (ret == 0 && bytesAvailable() == 0)
        return -1;
    return ret;
}
