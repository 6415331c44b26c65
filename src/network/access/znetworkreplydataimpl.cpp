#include "network/access/znetworkreplydataimpl_p.h"

#include "corelib/io/zdataurl_p.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zmetatype.h"

// Everything is announced through queued invocations, so an application that connects
// after receiving the reply still sees each signal.

ZNetworkReplyDataImpl::ZNetworkReplyDataImpl(ZObject *parent, const ZNetworkRequest &req,
                                             ZNetworkAccessManager::Operation op)
    : ZNetworkReply(*new ZNetworkReplyDataImplPrivate, parent)
{
    Z_D(ZNetworkReplyDataImpl);
    setRequest(req);
    setUrl(req.url());
    setOperation(op);
    setFinished(true);
    ZNetworkReply::open(ZIODevice::ReadOnly);

    const ZUrl url = req.url();
    ZString mimeType;
    ZByteArray payload;
    if (zDecodeDataUrl(url, mimeType, payload)) {
        const zint64 size = payload.size();
        setHeader(ZNetworkRequest::ContentTypeHeader, mimeType);
        setHeader(ZNetworkRequest::ContentLengthHeader, size);
        ZMetaObject::invokeMethod(this, "metaDataChanged", Zo::QueuedConnection);

        d->decodedBuffer.setData(payload);
        d->decodedBuffer.open(ZIODevice::ReadOnly);

        ZMetaObject::invokeMethod(this, "downloadProgress", Zo::QueuedConnection, Z_ARG(zint64, size),
                                  Z_ARG(zint64, size));
        ZMetaObject::invokeMethod(this, "readyRead", Zo::QueuedConnection);
        ZMetaObject::invokeMethod(this, "finished", Zo::QueuedConnection);
    } else {
        const ZString msg = ZCoreApplication::translate("ZNetworkAccessDataBackend", "Invalid URI: %1").arg(url.toString());
        setError(ZNetworkReply::ProtocolFailure, msg);
        ZMetaObject::invokeMethod(this, "error", Zo::QueuedConnection,
                                  Z_ARG(ZNetworkReply::NetworkError, ZNetworkReply::ProtocolFailure));
        ZMetaObject::invokeMethod(this, "finished", Zo::QueuedConnection);
    }
}

ZNetworkReplyDataImpl::~ZNetworkReplyDataImpl() = default;

void ZNetworkReplyDataImpl::abort()
{
    ZNetworkReply::close();
}

void ZNetworkReplyDataImpl::close()
{
    ZNetworkReply::close();
}

zint64 ZNetworkReplyDataImpl::bytesAvailable() const
{
    Z_D(const ZNetworkReplyDataImpl);
    return ZNetworkReply::bytesAvailable() + d->decodedBuffer.bytesAvailable();
}

bool ZNetworkReplyDataImpl::isSequential() const
{
    return true;
}

zint64 ZNetworkReplyDataImpl::size() const
{
    Z_D(const ZNetworkReplyDataImpl);
    return d->decodedBuffer.size();
}

zint64 ZNetworkReplyDataImpl::readData(char *data, zint64 maxlen)
{
    Z_D(ZNetworkReplyDataImpl);
    // An exhausted buffer reads 0, which the device base turns into the end of data.
    return d->decodedBuffer.read(data, maxlen);
}

ZDisabledNetworkReply::ZDisabledNetworkReply(ZObject *parent, const ZNetworkRequest &req,
                                             ZNetworkAccessManager::Operation op)
    : ZNetworkReply(parent)
{
    setRequest(req);
    setUrl(req.url());
    setOperation(op);

    zRegisterMetaType<ZNetworkReply::NetworkError>("ZNetworkReply::NetworkError");
    const ZString msg = ZNetworkAccessManager::tr("Network access is disabled.");
    setError(ZNetworkReply::UnknownNetworkError, msg);
    ZMetaObject::invokeMethod(this, "error", Zo::QueuedConnection,
                              Z_ARG(ZNetworkReply::NetworkError, ZNetworkReply::UnknownNetworkError));
    ZMetaObject::invokeMethod(this, "finished", Zo::QueuedConnection);
}

ZDisabledNetworkReply::~ZDisabledNetworkReply() = default;
