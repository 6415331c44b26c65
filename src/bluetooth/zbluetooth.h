#ifndef ZBLUETOOTH_H
#define ZBLUETOOTH_H

#include "bluetooth/zbluetoothglobal.h"
#include "corelib/global/zflags.h"

namespace ZBluetooth {

// The security a server asks of its connections; none by default.
enum Security {
    NoSecurity = 0x00,
    Authorization = 0x01,
    Authentication = 0x02,
    Encryption = 0x04,
    Secure = 0x08
};
Z_DECLARE_FLAGS(SecurityFlags, Security)
Z_DECLARE_OPERATORS_FOR_FLAGS(SecurityFlags)

} // namespace ZBluetooth

#endif // ZBLUETOOTH_H
