#include <bluetooth/zbluetoothaddress.h>
#include <bluetooth/zbluetoothuuid.h>

#include <cstdio>

int main()
{
    const ZBluetoothAddress address(ZString::fromLatin1("0123456789ab"));
    const ZBluetoothUuid uuid(ZBluetoothUuid::SerialPort);
    if (address.toString() != ZString::fromLatin1("01:23:45:67:89:AB") || uuid.minimumSize() != 2
        || uuid.toUInt16() != 0x1101) {
        std::fprintf(stderr, "wrong result: %s\n", address.toString().toLatin1().constData());
        return 1;
    }
    std::puts("ok");
    return 0;
}
