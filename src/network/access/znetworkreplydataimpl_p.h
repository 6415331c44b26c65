#ifndef ZNETWORKREPLYDATAIMPL_P_H
#define ZNETWORKREPLYDATAIMPL_P_H

// Reply to a "data" URL: the payload is decoded at construction and served from memory.

#include "corelib/io/zbuffer.h"
#include "network/access/znetworkaccessmanager.h"
#include "network/access/znetworkreply.h"
#include "network/access/znetworkreply_p.h"

class ZNetworkReplyDataImplPrivate;

class Z_NETWORK_EXPORT ZNetworkReplyDataImpl : public ZNetworkReply
{
    Z_OBJECT

public:
    ZNetworkReplyDataImpl(ZObject *parent, const ZNetworkRequest &req, ZNetworkAccessManager::Operation op);
    ~ZNetworkReplyDataImpl() override;

    void abort() override;
    void close() override;
    zint64 bytesAvailable() const override;
    bool isSequential() const override;
    zint64 size() const override;

protected:
    zint64 readData(char *data, zint64 maxlen) override;

private:
    Z_DECLARE_PRIVATE(ZNetworkReplyDataImpl)
};

class ZNetworkReplyDataImplPrivate : public ZNetworkReplyPrivate
{
    Z_DECLARE_PUBLIC(ZNetworkReplyDataImpl)

public:
    ZBuffer decodedBuffer;
};

// Answers every request while network access is disabled: one error, then finished.
class Z_NETWORK_EXPORT ZDisabledNetworkReply : public ZNetworkReply
{
    Z_OBJECT

public:
    ZDisabledNetworkReply(ZObject *parent, const ZNetworkRequest &req, ZNetworkAccessManager::Operation op);
    ~ZDisabledNetworkReply() override;

    void abort() override {}

protected:
    zint64 readData(char *, zint64) override { return -1; }
};

#endif // ZNETWORKREPLYDATAIMPL_P_H
