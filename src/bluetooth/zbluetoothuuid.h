#ifndef ZBLUETOOTHUUID_H
#define ZBLUETOOTHUUID_H

// A Bluetooth UUID: the full 128-bit value, with the 16- and 32-bit short forms that
// stand for UUIDs on the Bluetooth base UUID 00000000-0000-1000-8000-00805F9B34FB.

#include "bluetooth/zbluetoothglobal.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/plugin/zuuid.h"

// A full UUID in network byte order.
struct zuint128
{
    zuint8 data[16];
};

class Z_BLUETOOTH_EXPORT ZBluetoothUuid : public ZUuid
{
public:
    // Assigned numbers of the protocols.
    enum ProtocolUuid {
        Sdp = 0x0001,
        Udp = 0x0002,
        Rfcomm = 0x0003,
        Tcp = 0x0004,
        TcsBin = 0x0005,
        TcsAt = 0x0006,
        Att = 0x0007,
        Obex = 0x0008,
        Ip = 0x0009,
        Ftp = 0x000A,
        Http = 0x000C,
        Wsp = 0x000E,
        Bnep = 0x000F,
        Upnp = 0x0010,
        Hidp = 0x0011,
        HardcopyControlChannel = 0x0012,
        HardcopyDataChannel = 0x0014,
        HardcopyNotification = 0x0016,
        Avctp = 0x0017,
        Avdtp = 0x0019,
        Cmtp = 0x001B,
        UdiCPlain = 0x001D,
        McapControlChannel = 0x001E,
        McapDataChannel = 0x001F,
        L2cap = 0x0100
    };

    // Assigned numbers of the service classes.
    enum ServiceClassUuid {
        ServiceDiscoveryServer = 0x1000,
        BrowseGroupDescriptor = 0x1001,
        PublicBrowseGroup = 0x1002,
        SerialPort = 0x1101,
        LANAccessUsingPPP = 0x1102,
        DialupNetworking = 0x1103,
        IrMCSync = 0x1104,
        ObexObjectPush = 0x1105,
        OBEXFileTransfer = 0x1106,
        IrMCSyncCommand = 0x1107,
        Headset = 0x1108,
        AudioSource = 0x110A,
        AudioSink = 0x110B,
        AV_RemoteControlTarget = 0x110C,
        AdvancedAudioDistribution = 0x110D,
        AV_RemoteControl = 0x110E,
        AV_RemoteControlController = 0x110F,
        HeadsetAG = 0x1112,
        PANU = 0x1115,
        NAP = 0x1116,
        GN = 0x1117,
        DirectPrinting = 0x1118,
        ReferencePrinting = 0x1119,
        ImagingResponder = 0x111B,
        ImagingAutomaticArchive = 0x111C,
        ImagingReferenceObjects = 0x111D,
        Handsfree = 0x111E,
        HandsfreeAudioGateway = 0x111F,
        DirectPrintingReferenceObjectsService = 0x1120,
        ReflectedUI = 0x1121,
        BasicPrinting = 0x1122,
        PrintingStatus = 0x1123,
        HumanInterfaceDeviceService = 0x1124,
        HardcopyCableReplacement = 0x1125,
        HCRPrint = 0x1126,
        HCRScan = 0x1127,
        SIMAccess = 0x112D,
        PhonebookAccessPCE = 0x112E,
        PhonebookAccessPSE = 0x112F,
        PhonebookAccess = 0x1130,
        HeadsetHS = 0x1131,
        MessageAccessServer = 0x1132,
        MessageNotificationServer = 0x1133,
        MessageAccessProfile = 0x1134,
        PnPInformation = 0x1200,
        GenericNetworking = 0x1201,
        GenericFileTransfer = 0x1202,
        GenericAudio = 0x1203,
        GenericTelephony = 0x1204,
        VideoSource = 0x1303,
        VideoSink = 0x1304,
        VideoDistribution = 0x1305,
        HDP = 0x1400,
        HDPSource = 0x1401,
        HDPSink = 0x1402
    };

    ZBluetoothUuid();
    ZBluetoothUuid(ProtocolUuid uuid);
    ZBluetoothUuid(ServiceClassUuid uuid);
    explicit ZBluetoothUuid(zuint16 uuid);
    explicit ZBluetoothUuid(zuint32 uuid);
    explicit ZBluetoothUuid(zuint128 uuid);
    // Text the core parser rejects gives the null UUID.
    explicit ZBluetoothUuid(const ZString &uuid);
    ZBluetoothUuid(const ZBluetoothUuid &uuid);
    ZBluetoothUuid(const ZUuid &uuid);
    ~ZBluetoothUuid();
    ZBluetoothUuid &operator=(const ZBluetoothUuid &other) = default;

    bool operator==(const ZBluetoothUuid &other) const;
    bool operator!=(const ZBluetoothUuid &other) const { return !operator==(other); }

    // 2 or 4 for a UUID on the base UUID (the base itself is 2), 0 for null, else 16.
    int minimumSize() const;
    zuint16 toUInt16(bool *ok = nullptr) const;
    zuint32 toUInt32(bool *ok = nullptr) const;
    zuint128 toUInt128() const;
};

Z_DECLARE_METATYPE(ZBluetoothUuid)

#endif // ZBLUETOOTHUUID_H
