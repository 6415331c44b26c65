#include "network/access/znetworkaccessmanager.h"
#include "network/access/znetworkaccessmanager_p.h"
#include "network/access/zhttpmultipart.h"
#include "network/access/zhttpmultipart_p.h"

#include "corelib/io/zdebug.h"

ZNetworkRequest ZNetworkAccessManagerPrivate::prepareMultipart(const ZNetworkRequest &request,
                                                               ZHttpMultiPart *multiPart)
{
    ZNetworkRequest prepared(request);
    ZHttpMultiPartPrivate *mp = multiPart->d_func();
    if (!request.header(ZNetworkRequest::ContentTypeHeader).isValid()) {
        ZByteArray contentType("multipart/");
        switch (mp->contentType) {
        case ZHttpMultiPart::RelatedContent:
            contentType += "related";
            break;
        case ZHttpMultiPart::FormDataContent:
            contentType += "form-data";
            break;
        case ZHttpMultiPart::AlternativeContent:
            contentType += "alternative";
            break;
        default:
            contentType += "mixed";
            break;
        }
        contentType += "; boundary=\"";
        contentType += mp->boundary;
        contentType += '"';
        prepared.setHeader(ZNetworkRequest::ContentTypeHeader, ZVariant(contentType));
    }
    if (!request.hasRawHeader("MIME-Version"))
        prepared.setRawHeader("MIME-Version", "1.0");

    ZIODevice *device = mp->ioDevice;
    if (!device->isReadable()) {
        if (!device->isOpen()) {
            if (!device->open(ZIODevice::ReadOnly))
                zWarning("could not open device for reading");
        } else {
            zWarning("device is not readable");
        }
    }
    return prepared;
}

ZNetworkReply *ZNetworkAccessManager::post(const ZNetworkRequest &request, ZHttpMultiPart *multiPart)
{
    const ZNetworkRequest prepared = d_func()->prepareMultipart(request, multiPart);
    return post(prepared, static_cast<ZIODevice *>(multiPart->d_func()->ioDevice));
}

ZNetworkReply *ZNetworkAccessManager::put(const ZNetworkRequest &request, ZHttpMultiPart *multiPart)
{
    const ZNetworkRequest prepared = d_func()->prepareMultipart(request, multiPart);
    return put(prepared, static_cast<ZIODevice *>(multiPart->d_func()->ioDevice));
}
