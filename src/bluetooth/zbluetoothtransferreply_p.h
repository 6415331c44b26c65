#ifndef ZBLUETOOTHTRANSFERREPLY_P_H
#define ZBLUETOOTHTRANSFERREPLY_P_H

#include "bluetooth/zbluetoothtransferrequest.h"

class ZBluetoothTransferManager;

class Z_BLUETOOTH_EXPORT ZBluetoothTransferReplyPrivate
{
public:
    ZBluetoothTransferReplyPrivate();
    ZBluetoothTransferReplyPrivate(const ZBluetoothTransferReplyPrivate &other);
    ZBluetoothTransferReplyPrivate &operator=(const ZBluetoothTransferReplyPrivate &other);
    ~ZBluetoothTransferReplyPrivate();

    ZBluetoothTransferManager *m_manager;
    ZBluetoothTransferRequest m_request;
};

#endif // ZBLUETOOTHTRANSFERREPLY_P_H
