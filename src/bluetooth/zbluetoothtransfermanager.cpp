#include "bluetooth/zbluetoothtransfermanager.h"

#include "bluetooth/zbluetoothtransferreply.h"
#include "corelib/kernel/zcoreapplication.h"

ZBluetoothTransferManager::ZBluetoothTransferManager(ZObject *parent) : ZObject(parent) {}

ZBluetoothTransferManager::~ZBluetoothTransferManager() = default;

// No platform reply exists: the device is not read and nothing is emitted.
ZBluetoothTransferReply *ZBluetoothTransferManager::put(const ZBluetoothTransferRequest &, ZIODevice *)
{
    return nullptr;
}

ZString ZBluetoothTransferManager::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZBluetoothTransferManager", sourceText, disambiguation, n);
}

ZString ZBluetoothTransferManager::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}
