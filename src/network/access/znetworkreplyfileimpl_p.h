#ifndef ZNETWORKREPLYFILEIMPL_P_H
#define ZNETWORKREPLYFILEIMPL_P_H

// Reply for GET and HEAD of local files and "zrc" resources: opened at construction,
// then read straight from the file without buffering.

#include "corelib/io/zfile.h"
#include "network/access/znetworkaccessmanager.h"
#include "network/access/znetworkreply.h"
#include "network/access/znetworkreply_p.h"

class ZNetworkReplyFileImplPrivate;

class Z_NETWORK_EXPORT ZNetworkReplyFileImpl : public ZNetworkReply
{
    Z_OBJECT

public:
    ZNetworkReplyFileImpl(ZObject *parent, const ZNetworkRequest &req, ZNetworkAccessManager::Operation op);
    ~ZNetworkReplyFileImpl() override;

    void abort() override;
    void close() override;
    zint64 bytesAvailable() const override;
    bool isSequential() const override;
    zint64 size() const override;

protected:
    zint64 readData(char *data, zint64 maxlen) override;

private:
    Z_DECLARE_PRIVATE(ZNetworkReplyFileImpl)
};

class ZNetworkReplyFileImplPrivate : public ZNetworkReplyPrivate
{
    Z_DECLARE_PUBLIC(ZNetworkReplyFileImpl)

public:
    ZFile file;
    zint64 fileSize = 0;
};

#endif // ZNETWORKREPLYFILEIMPL_P_H
