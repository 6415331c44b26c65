#include "network/access/znetworkreply.h"
#include "network/access/znetworkreply_p.h"

ZNetworkReplyPrivate::ZNetworkReplyPrivate()
{
    attributeMap.insert(ZNetworkRequest::EncryptedAttribute, false);
}

ZNetworkReply::ZNetworkReply(ZObject *parent) : ZNetworkReply(*new ZNetworkReplyPrivate, parent) {}

ZNetworkReply::ZNetworkReply(ZNetworkReplyPrivate &dd, ZObject *parent) : ZIODevice(dd, parent)
{
    static const int errorTypeId = zTypeIdOf<ZNetworkReply::NetworkError>();
    Z_UNUSED(errorTypeId);
}

ZNetworkReply::~ZNetworkReply() = default;

void ZNetworkReply::close()
{
    ZIODevice::close();
}

bool ZNetworkReply::isSequential() const
{
    return true;
}

zint64 ZNetworkReply::readBufferSize() const
{
    return d_func()->readBufferLimit;
}

void ZNetworkReply::setReadBufferSize(zint64 size)
{
    d_func()->readBufferLimit = size;
}

ZNetworkAccessManager *ZNetworkReply::manager() const
{
    return d_func()->manager.data();
}

ZNetworkRequest ZNetworkReply::request() const
{
    return d_func()->request;
}

ZNetworkAccessManager::Operation ZNetworkReply::operation() const
{
    return d_func()->operation;
}

ZNetworkReply::NetworkError ZNetworkReply::error() const
{
    return d_func()->errorCode;
}

bool ZNetworkReply::isFinished() const
{
    return d_func()->finished;
}

bool ZNetworkReply::isRunning() const
{
    return !isFinished();
}

ZUrl ZNetworkReply::url() const
{
    return d_func()->url;
}

ZVariant ZNetworkReply::header(ZNetworkRequest::KnownHeaders header) const
{
    return d_func()->cookedValues.value(header);
}

bool ZNetworkReply::hasRawHeader(const ZByteArray &headerName) const
{
    Z_D(const ZNetworkReply);
    return d->lookupRawHeader(headerName) != d->rawPairs.constEnd();
}

ZList<ZByteArray> ZNetworkReply::rawHeaderList() const
{
    return d_func()->rawHeaderNames();
}

ZByteArray ZNetworkReply::rawHeader(const ZByteArray &headerName) const
{
    Z_D(const ZNetworkReply);
    const auto it = d->lookupRawHeader(headerName);
    return it != d->rawPairs.constEnd() ? it->second : ZByteArray();
}

const ZList<ZPair<ZByteArray, ZByteArray>> &ZNetworkReply::rawHeaderPairs() const
{
    return d_func()->rawPairs;
}

ZVariant ZNetworkReply::attribute(ZNetworkRequest::Attribute code) const
{
    return d_func()->attributeMap.value(code);
}

void ZNetworkReply::ignoreSslErrors() {}

zint64 ZNetworkReply::writeData(const char *, zint64)
{
    return -1;
}

void ZNetworkReply::setOperation(ZNetworkAccessManager::Operation operation)
{
    d_func()->operation = operation;
}

void ZNetworkReply::setRequest(const ZNetworkRequest &request)
{
    d_func()->request = request;
}

void ZNetworkReply::setUrl(const ZUrl &url)
{
    d_func()->url = url;
}

void ZNetworkReply::setFinished(bool finished)
{
    d_func()->finished = finished;
}

void ZNetworkReply::setError(NetworkError errorCode, const ZString &errorString)
{
    d_func()->errorCode = errorCode;
    setErrorString(errorString);
}

void ZNetworkReply::setHeader(ZNetworkRequest::KnownHeaders header, const ZVariant &value)
{
    d_func()->setCookedHeader(header, value);
}

void ZNetworkReply::setRawHeader(const ZByteArray &headerName, const ZByteArray &value)
{
    d_func()->setRawHeader(headerName, value);
}

void ZNetworkReply::setAttribute(ZNetworkRequest::Attribute code, const ZVariant &value)
{
    Z_D(ZNetworkReply);
    if (value.isValid())
        d->attributeMap.insert(code, value);
    else
        d->attributeMap.remove(code);
}

void ZNetworkReply::sslConfigurationImplementation(void *) const {}

void ZNetworkReply::setSslConfigurationImplementation(const void *) {}

void ZNetworkReply::ignoreSslErrorsImplementation(const void *) {}
