#ifndef ZBLUETOOTHTRANSFERMANAGER_H
#define ZBLUETOOTHTRANSFERMANAGER_H

// Starts object pushes to remote devices. This platform performs none: put() returns null.

#include "bluetooth/zbluetoothglobal.h"
#include "corelib/kernel/zobject.h"

class ZBluetoothTransferReply;
class ZBluetoothTransferRequest;
class ZIODevice;

class Z_BLUETOOTH_EXPORT ZBluetoothTransferManager : public ZObject
{
    Z_OBJECT

public:
    explicit ZBluetoothTransferManager(ZObject *parent = nullptr);
    ~ZBluetoothTransferManager();

    ZBluetoothTransferReply *put(const ZBluetoothTransferRequest &request, ZIODevice *data);

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

Z_SIGNALS:
    void finished(ZBluetoothTransferReply *reply);

private:
    Z_DISABLE_COPY(ZBluetoothTransferManager)
};

#endif // ZBLUETOOTHTRANSFERMANAGER_H
