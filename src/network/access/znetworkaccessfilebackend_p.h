#ifndef ZNETWORKACCESSFILEBACKEND_P_H
#define ZNETWORKACCESSFILEBACKEND_P_H

// Puts to local files and to paths the file layer opens through a scheme prefix, and gets
// that reach the back-ends instead of the local-file reply.

#include "corelib/io/zfile.h"
#include "network/access/znetworkaccessbackend_p.h"

class ZNonContiguousByteDevice;

class Z_NETWORK_EXPORT ZNetworkAccessFileBackend : public ZNetworkAccessBackend
{
    Z_OBJECT

public:
    ZNetworkAccessFileBackend();
    ~ZNetworkAccessFileBackend() override;

    void open() override;
    void closeDownstreamChannel() override;
    void downstreamReadyWrite() override;

public Z_SLOTS:
    void uploadReadyReadSlot();

private:
    bool loadFileInfo();
    bool readMoreFromFile();

    ZNonContiguousByteDevice *uploadSource = nullptr;
    ZFile file;
    bool uploadFinished = false;
};

class Z_NETWORK_EXPORT ZNetworkAccessFileBackendFactory : public ZNetworkAccessBackendFactory
{
public:
    ZStringList supportedSchemes() const override;
    ZNetworkAccessBackend *create(ZNetworkAccessManager::Operation op,
                                  const ZNetworkRequest &request) const override;
};

// Creates the process-wide file factory on first call; the manager calls it after the FTP
// factory's, so that the FTP factory is asked first.
Z_NETWORK_EXPORT void zo_ensureFileBackendFactory();

#endif // ZNETWORKACCESSFILEBACKEND_P_H
