#ifndef ZBLUETOOTHTRANSFERREPLY_H
#define ZBLUETOOTHTRANSFERREPLY_H

// One running transfer. Abstract: a platform provides the reply that moves the bytes.

#include "bluetooth/zbluetoothtransfermanager.h"
#include "bluetooth/zbluetoothtransferrequest.h"
#include "corelib/kernel/zobject.h"

class ZBluetoothTransferReplyPrivate;

class Z_BLUETOOTH_EXPORT ZBluetoothTransferReply : public ZObject
{
    Z_OBJECT

public:
    enum TransferError {
        NoError = 0,
        UnknownError,
        FileNotFoundError,
        HostNotFoundError,
        UserCanceledTransferError
    };

    ~ZBluetoothTransferReply();

    virtual bool isFinished() const = 0;
    virtual bool isRunning() const = 0;
    virtual TransferError error() const = 0;
    virtual ZString errorString() const = 0;

    ZBluetoothTransferManager *manager() const;
    ZBluetoothTransferRequest request() const;

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

public Z_SLOTS:
    void abort();

Z_SIGNALS:
    void finished(ZBluetoothTransferReply *reply);
    void transferProgress(zint64 bytesTransferred, zint64 bytesTotal);

protected:
    explicit ZBluetoothTransferReply(ZObject *parent = nullptr);
    void setManager(ZBluetoothTransferManager *manager);
    void setRequest(const ZBluetoothTransferRequest &request);

private:
    Z_DISABLE_COPY(ZBluetoothTransferReply)
    ZBluetoothTransferReplyPrivate *d_reply;
};

#endif // ZBLUETOOTHTRANSFERREPLY_H
