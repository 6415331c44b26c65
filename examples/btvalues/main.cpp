// Tells for each argument whether it is a Bluetooth address or UUID, and prints its forms:
//   btvalues 00:11:22:AA:BB:CC 0000110a-0000-1000-8000-00805f9b34fb
#include <bluetooth/zbluetoothaddress.h>
#include <bluetooth/zbluetoothuuid.h>
#include <corelib/text/zbytearray.h>
#include <corelib/text/zstring.h>

#include <cstdio>

int main(int argc, char **argv)
{
    int unknown = 0;
    for (int i = 1; i < argc; ++i) {
        const ZString text = ZString::fromLocal8Bit(argv[i]);
        const ZBluetoothAddress address(text);
        if (!address.isNull()) {
            std::printf("%s: address %s (%llu)\n", argv[i], address.toString().toUtf8().constData(),
                        static_cast<unsigned long long>(address.toUInt64()));
            continue;
        }
        const ZBluetoothUuid uuid(text);
        if (!uuid.isNull()) {
            std::printf("%s: UUID %s, shortest form %d bytes", argv[i], uuid.toString().toUtf8().constData(),
                        uuid.minimumSize());
            bool ok = false;
            const zuint16 shortForm = uuid.toUInt16(&ok);
            if (ok)
                std::printf(" (0x%04x)", shortForm);
            std::printf("\n");
            continue;
        }
        std::printf("%s: neither an address nor a UUID\n", argv[i]);
        ++unknown;
    }
    return unknown == 0 ? 0 : 1;
}
