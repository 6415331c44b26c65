// The HTTP reply and the network cache: serving an entry, the response header block
// (redirect target, revalidation on 304, the stale entry on 5xx), saving the response,
// and the Cache-Control parser.

#include "network/access/znetworkreplyhttpimpl_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/time/zdatetime.h"
#include "network/access/zhttpthreaddelegate_p.h"
#include "network/access/znetworkaccessmanager_p.h"

// ---- Cache-Control

static bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

static bool isSeparator(char c)
{
    static const char separators[] = "()<>@,;:\\\"/[]?={}";
    return isWhitespace(c) || c == 0 || memchr(separators, c, sizeof(separators) - 1) != nullptr;
}

static int skipWhitespace(const ZByteArray &header, int pos)
{
    const int size = header.size();
    while (pos < size && isWhitespace(header.at(pos)))
        ++pos;
    return std::min(pos, size);
}

ZHash<ZByteArray, ZByteArray> parseCacheControl(const ZByteArray &header)
{
    ZHash<ZByteArray, ZByteArray> result;
    const int size = header.size();
    int pos = 0;
    for (;;) {
        pos = skipWhitespace(header, pos);
        if (pos >= size)
            return result;
        const int comma = header.indexOf(',', pos);
        const int equal = header.indexOf('=', pos);
        if (comma == pos || equal == pos)
            return result; // broken
        int end = comma < 0 ? size : comma;
        if (equal >= 0 && equal < end)
            end = equal;
        const ZByteArray key = header.mid(pos, end - pos).trimmed().toLower();
        pos = end + 1;

        // A missing comma counts as infinitely far.
        if (uint(equal) < uint(comma)) {
            pos = skipWhitespace(header, pos);
            if (pos >= size)
                return result;
            ZByteArray value;
            if (header.at(pos) == '"') {
                ++pos;
                while (pos < size && header.at(pos) != '"') {
                    char c = header.at(pos);
                    if (c == '\\') {
                        ++pos;
                        if (pos >= size)
                            return result; // broken
                        c = header.at(pos);
                    }
                    value += c;
                    ++pos;
                }
            } else {
                while (pos < size && !isSeparator(header.at(pos)))
                    value += header.at(pos++);
            }
            result.insert(key, value);
            const int next = header.indexOf(',', pos);
            if (next < 0)
                return result;
            pos = next + 1;
        } else {
            result.insert(key, ZByteArray());
        }
    }
}

// ---- serving an entry

bool ZNetworkReplyHttpImplPrivate::serveFromCache(const ZNetworkCacheMetaData &metaData)
{
    Z_Z(ZNetworkReplyHttpImpl);
    setCachingEnabled(false);
    if (!metaData.isValid())
        return false;
    ZAbstractNetworkCache *cache = networkCache();
    Z_ASSERT(cache);
    ZIODevice *contents = cache->data(url);
    if (!contents)
        return false;
    contents->setParent(z);

    const ZNetworkCacheMetaData::AttributesMap attributes = metaData.attributes();
    int status = attributes.value(ZNetworkRequest::StatusCodeAttribute).toInt();
    if (status < 100)
        status = 200;
    z->setAttribute(ZNetworkRequest::StatusCodeAttribute, status);
    z->setAttribute(ZNetworkRequest::ReasonPhraseAttribute, attributes.value(ZNetworkRequest::ReasonPhraseAttribute));
    z->setAttribute(ZNetworkRequest::FromCacheAttribute, true);
    for (const auto &pair : metaData.rawHeaders())
        z->setRawHeader(pair.first, pair.second);
    recordRedirectTarget(status);

    cacheReadDevice = contents;
    ZObject::connect(contents, SIGNAL(readyRead()), z, SLOT(_z_cacheLoadReadyRead()));
    ZObject::connect(contents, SIGNAL(readChannelFinished()), z, SLOT(_z_cacheLoadReadyRead()));
    // Queued, so that a caller that has just received the reply still sees the signals.
    ZMetaObject::invokeMethod(z, "metaDataChanged", Zo::QueuedConnection);
    ZMetaObject::invokeMethod(z, "_z_cacheLoadReadyRead", Zo::QueuedConnection);
    servedFromCache = true;
    return true;
}

void ZNetworkReplyHttpImplPrivate::_z_cacheLoadReadyRead()
{
    Z_Z(ZNetworkReplyHttpImpl);
    if (state != Running || !cacheReadDevice || !z->isOpen() || !cacheReadDevice->bytesAvailable())
        return;

    const ZVariant length = z->header(ZNetworkRequest::ContentLengthHeader);
    z->readyRead();
    if (downloadProgressTimer.elapsed() >= 100) {
        downloadProgressTimer.start();
        z->downloadProgress(downloadedCount, length.isValid() ? length.toLongLong() : -1);
    }
    // What the user left unread moves to the queue, so the device can be let go.
    if (cacheReadDevice->bytesAvailable())
        downloadQueue.append(cacheReadDevice->readAll());

    if (cacheReadDevice->isSequential()) {
        char c;
        const zint64 got = cacheReadDevice->getChar(&c) ? 1 : -1;
        if (got < 0) {
            cacheReadDevice->deleteLater();
            cacheReadDevice = nullptr;
            ZMetaObject::invokeMethod(z, "_z_finished", Zo::QueuedConnection);
        } else {
            cacheReadDevice->ungetChar(c);
        }
    } else if (cacheReadDevice->atEnd()) {
        cacheReadDevice->deleteLater();
        cacheReadDevice = nullptr;
        ZMetaObject::invokeMethod(z, "_z_finished", Zo::QueuedConnection);
    }
}

// ---- the response header block

void ZNetworkReplyHttpImplPrivate::recordRedirectTarget(int statusCode)
{
    Z_Z(ZNetworkReplyHttpImpl);
    if (statusCode != 301 && statusCode != 302 && statusCode != 303 && statusCode != 307)
        return;
    const ZByteArray location = z->rawHeader("location");
    ZUrl target = ZUrl(ZString::fromUtf8(location));
    if (!target.isValid())
        target = ZUrl(ZString::fromLatin1(location));
    z->setAttribute(ZNetworkRequest::RedirectTargetAttribute, target);
}

void ZNetworkReplyHttpImplPrivate::replyDownloadMetaData(const ZList<ZPair<ZByteArray, ZByteArray> > &headers,
                                                         int statusCode, const ZString &reasonPhrase,
                                                         bool pipeliningUsed, ZSharedPointer<char> handle,
                                                         zint64 contentLength, bool spdyUsed)
{
    Z_Z(ZNetworkReplyHttpImpl);
    Z_UNUSED(contentLength);
    httpStatus = statusCode;
    httpReason = reasonPhrase;

    if (handle) {
        zeroCopyHandle = handle;
        zeroCopyBuffer = handle.data();
        zeroCopyFilled = 0;
        z->setAttribute(ZNetworkRequest::SharedDownloadBufferAttribute, ZVariant::fromValue(handle));
    }
    z->setAttribute(ZNetworkRequest::PipeliningUsedAttribute, pipeliningUsed);
    z->setAttribute(ZNetworkRequest::AltProtocolUsedAttribute, spdyUsed);

    for (const auto &pair : headers) {
        ZByteArray value = z->rawHeader(pair.first);
        if (!value.isEmpty())
            value += pair.first.toLower() == "set-cookie" ? ZByteArray("\n") : ZByteArray(", ");
        value += pair.second;
        z->setRawHeader(pair.first, value);
    }

    z->setAttribute(ZNetworkRequest::StatusCodeAttribute, statusCode);
    z->setAttribute(ZNetworkRequest::ReasonPhraseAttribute, reasonPhrase);
    recordRedirectTarget(statusCode);

    ZAbstractNetworkCache *cache = networkCache();
    if (statusCode >= 500 && statusCode <= 599 && cache) {
        // A stale entry is better than a server error, unless it must be revalidated.
        const ZNetworkCacheMetaData metaData = cache->metaData(request.url());
        bool mustRevalidate = false;
        for (const auto &pair : metaData.rawHeaders()) {
            if (pair.first.toLower() == "cache-control")
                mustRevalidate = parseCacheControl(pair.second).contains("must-revalidate");
        }
        if (!mustRevalidate && serveFromCache(metaData))
            return;
    }
    if (statusCode == 304 && cache) {
        const ZNetworkCacheMetaData oldMetaData = cache->metaData(request.url());
        const ZNetworkCacheMetaData metaData = buildCacheMetaData(oldMetaData);
        if (oldMetaData != metaData)
            cache->updateMetaData(metaData);
        if (serveFromCache(metaData))
            return;
    }
    if (statusCode != 304 && statusCode != 303 && !cacheSavingActive())
        setCachingEnabled(true);
    announceMetaData();
}

// ---- saving into the cache

bool ZNetworkReplyHttpImplPrivate::cacheSavingActive() const
{
    return cacheSaving && networkCache();
}

bool ZNetworkReplyHttpImplPrivate::operationIsCacheable() const
{
    return operation == ZNetworkAccessManager::OpGet || operation == ZNetworkAccessManager::OpHead;
}

void ZNetworkReplyHttpImplPrivate::enableCacheIfAllowed()
{
    if (networkCache() && request.attribute(ZNetworkRequest::CacheSaveAttribute, true).toBool())
        cacheSaving = true;
}

void ZNetworkReplyHttpImplPrivate::setCachingEnabled(bool enable)
{
    if (enable == cacheSaving)
        return;
    if (enable) {
        if (downloadedCount != 0) {
            zDebug("setCachingEnabled: %lld bytesDownloaded", static_cast<long long>(downloadedCount));
            zCritical("ZNetworkReplyImpl: backend error: caching was enabled after some bytes had been written");
            return;
        }
        enableCacheIfAllowed();
    } else {
        zDebug("ZNetworkReplyImpl: setCachingEnabled(true) called after setCachingEnabled(false)");
        if (ZAbstractNetworkCache *cache = networkCache())
            cache->remove(url);
        cacheWriteDevice = nullptr;
        cacheSaving = false;
    }
}

void ZNetworkReplyHttpImplPrivate::initCacheSaveDevice()
{
    Z_Z(ZNetworkReplyHttpImpl);
    // Partial content is never cached.
    if (z->attribute(ZNetworkRequest::StatusCodeAttribute).toInt() == 206) {
        cacheSaving = false;
        return;
    }
    ZNetworkCacheMetaData fresh;
    fresh.setUrl(url);
    ZNetworkCacheMetaData metaData = buildCacheMetaData(fresh);
    const ZVariant redirect = z->attribute(ZNetworkRequest::RedirectTargetAttribute);
    if (redirect.isValid()) {
        ZNetworkCacheMetaData::AttributesMap attributes = metaData.attributes();
        attributes.insert(ZNetworkRequest::RedirectTargetAttribute, redirect);
        metaData.setAttributes(attributes);
    }
    ZAbstractNetworkCache *cache = networkCache();
    cacheWriteDevice = cache ? cache->prepare(metaData) : nullptr;
    if (cacheWriteDevice)
        ZObject::connect(cacheWriteDevice, SIGNAL(aboutToClose()), z, SLOT(_z_cacheSaveDeviceAboutToClose()));
    if (!cacheWriteDevice || !cacheWriteDevice->isOpen()) {
        if (cacheWriteDevice)
            zCritical("ZNetworkReplyImpl: network cache returned a device that is not open -- "
                      "class %s probably needs to be fixed", cache->metaObject()->className());
        if (cache)
            cache->remove(url);
        cacheWriteDevice = nullptr;
        cacheSaving = false;
    }
}

void ZNetworkReplyHttpImplPrivate::_z_cacheSaveDeviceAboutToClose()
{
    cacheWriteDevice = nullptr;
}

void ZNetworkReplyHttpImplPrivate::commitCacheSave()
{
    ZAbstractNetworkCache *cache = networkCache();
    if (cacheSaving && errorCode != ZNetworkReply::NoError) {
        if (cache)
            cache->remove(url);
    } else if (cacheSaving && cacheWriteDevice && cache) {
        cache->insert(cacheWriteDevice);
    }
    cacheWriteDevice = nullptr;
    cacheSaving = false;
}

ZNetworkCacheMetaData ZNetworkReplyHttpImplPrivate::buildCacheMetaData(const ZNetworkCacheMetaData &oldMetaData) const
{
    Z_Z(const ZNetworkReplyHttpImpl);
    ZNetworkCacheMetaData metaData = oldMetaData;

    ZNetworkHeadersPrivate cached;
    cached.replaceAllRawHeaders(metaData.rawHeaders());

    for (const ZByteArray &name : z->rawHeaderList()) {
        const ZByteArray lower = name.toLower();
        // Hop-by-hop fields describe this connection, not the entry. Set-Cookie stays out
        // too: served again later it would bring back cookies the jar has since dropped,
        // and session cookies would outlive the session.
        if (lower == "connection" || lower == "keep-alive" || lower == "proxy-authenticate"
            || lower == "proxy-authorization" || lower == "te" || lower == "trailers"
            || lower == "transfer-encoding" || lower == "upgrade" || lower == "set-cookie")
            continue;
        const ZByteArray value = z->rawHeader(name);
        if (lower == "warning" && value.size() == 3 && value.at(0) == '1' && isdigit(uchar(value.at(1)))
            && isdigit(uchar(value.at(2))))
            continue;
        if (cached.lookupRawHeader(name) != cached.rawPairs.constEnd()
            && (lower == "content-encoding" || lower == "content-range" || lower == "content-type"
                || lower == "content-length"))
            continue;
        cached.setRawHeader(name, value);
    }
    metaData.setRawHeaders(cached.rawPairs);

    auto valueOf = [&cached](const char *name, ZByteArray *out) {
        auto it = cached.lookupRawHeader(name);
        if (it == cached.rawPairs.constEnd())
            return false;
        *out = it->second;
        return true;
    };
    ZByteArray value;
    ZHash<ZByteArray, ZByteArray> cacheControl;
    const bool haveCacheControl = valueOf("Cache-Control", &value);
    if (haveCacheControl)
        cacheControl = parseCacheControl(value);
    const ZByteArray maxAge = cacheControl.value("max-age");
    if (haveCacheControl && !maxAge.isEmpty()) {
        metaData.setExpirationDate(ZDateTime::currentDateTime().addSecs(maxAge.toLongLong()));
    } else if (valueOf("expires", &value)) {
        metaData.setExpirationDate(ZNetworkHeadersPrivate::parseHttpDate(value));
    }
    if (valueOf("last-modified", &value))
        metaData.setLastModified(ZNetworkHeadersPrivate::parseHttpDate(value));

    bool saveToDisk = false;
    if (operation == ZNetworkAccessManager::OpGet) {
        saveToDisk = true;
        ZByteArray pragma;
        if (valueOf("pragma", &pragma) && pragma == "no-cache")
            saveToDisk = false;
        if (cacheControl.contains("no-cache") || cacheControl.contains("no-store"))
            saveToDisk = false;
    } else if (operation == ZNetworkAccessManager::OpPost) {
        saveToDisk = cacheControl.contains("max-age");
    }
    metaData.setSaveToDisk(saveToDisk);

    if (httpStatus != 304) {
        ZNetworkCacheMetaData::AttributesMap attributes;
        attributes.insert(ZNetworkRequest::StatusCodeAttribute, httpStatus);
        attributes.insert(ZNetworkRequest::ReasonPhraseAttribute, httpReason);
        metaData.setAttributes(attributes);
    }
    return metaData;
}
