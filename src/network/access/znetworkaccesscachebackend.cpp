#include "network/access/znetworkaccesscachebackend_p.h"

#include "corelib/io/zurl.h"
#include "corelib/kernel/zcoreapplication.h"
#include "network/access/zabstractnetworkcache.h"

ZNetworkAccessCacheBackend::ZNetworkAccessCacheBackend() = default;
ZNetworkAccessCacheBackend::~ZNetworkAccessCacheBackend() = default;

void ZNetworkAccessCacheBackend::open()
{
    if (operation() == ZNetworkAccessManager::OpGet && sendCacheContents()) {
        setAttribute(ZNetworkRequest::FromCacheAttribute, true);
    } else {
        // A head request always ends here: the cache holds no answer without a body.
        error(ZNetworkReply::ContentNotFoundError,
              ZCoreApplication::translate("ZNetworkAccessCacheBackend", "Error opening %1")
                  .arg(url().toString()));
    }
    finished();
}

bool ZNetworkAccessCacheBackend::sendCacheContents()
{
    // What comes from the cache must not be written back to it.
    setCachingEnabled(false);
    ZAbstractNetworkCache *cache = networkCache();
    if (!cache)
        return false;
    const ZNetworkCacheMetaData item = cache->metaData(url());
    if (!item.isValid())
        return false;

    const ZNetworkCacheMetaData::AttributesMap attributes = item.attributes();
    setAttribute(ZNetworkRequest::StatusCodeAttribute,
                 attributes.value(ZNetworkRequest::StatusCodeAttribute));
    setAttribute(ZNetworkRequest::ReasonPhraseAttribute,
                 attributes.value(ZNetworkRequest::ReasonPhraseAttribute));

    const ZNetworkCacheMetaData::RawHeaderList rawHeaders = item.rawHeaders();
    for (const ZNetworkCacheMetaData::RawHeader &header : rawHeaders) {
        if (header.first.toLower() == "cache-control"
            && header.second.toLower().contains("must-revalidate"))
            return false;
        setRawHeader(header.first, header.second);
    }

    const ZVariant redirect = attributes.value(ZNetworkRequest::RedirectTargetAttribute);
    if (redirect.isValid()) {
        setAttribute(ZNetworkRequest::RedirectTargetAttribute, redirect);
        redirectionRequested(redirect.toUrl());
    }

    metaDataChanged();

    ZIODevice *contents = cache->data(url());
    if (!contents)
        return false;
    contents->setParent(this);
    writeDownstreamData(contents);
    return true;
}

void ZNetworkAccessCacheBackend::closeDownstreamChannel()
{
    if (operation() == ZNetworkAccessManager::OpGet && contentDevice) {
        contentDevice->close();
        delete contentDevice;
        contentDevice = nullptr;
    }
}

void ZNetworkAccessCacheBackend::downstreamReadyWrite()
{
    Z_ASSERT_X(false, "ZNetworkAccessCacheBackend::downstreamReadyWrite()",
               "This function show not have been called!");
}
