#include "bluetooth/zbluetoothserviceinfo.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/zurl.h"

#include "auto/bluetooth/btlog.h"

#include <gtest/gtest.h>

using Sequence = ZBluetoothServiceInfo::Sequence;
using Alternative = ZBluetoothServiceInfo::Alternative;

namespace {

ZString text(const char *s) { return ZString::fromLatin1(s); }
ZVariant uuidValue(zuint16 v) { return ZVariant::fromValue(ZBluetoothUuid(v)); }
ZVariant seq(const ZList<ZVariant> &items) { return ZVariant::fromValue(Sequence(items)); }

} // namespace

TEST(ZBluetoothServiceInfo, CopiesShareOneRecord)
{
    ZBluetoothServiceInfo first;
    EXPECT_FALSE(first.isValid());
    EXPECT_FALSE(first.isComplete());
    ZBluetoothServiceInfo second(first);
    ZBluetoothServiceInfo third;
    third = first;
    second.setServiceName(text("Chat"));
    EXPECT_EQ(first.serviceName(), text("Chat"));
    EXPECT_EQ(third.serviceName(), text("Chat"));
    EXPECT_TRUE(first.isValid());
    third.removeAttribute(ZBluetoothServiceInfo::ServiceName);
    EXPECT_FALSE(second.isValid());

    ZBluetoothDeviceInfo device(ZBluetoothAddress(0x99), text("d"), 0x200);
    first.setDevice(device);
    EXPECT_TRUE(second.device() == device);

    // A different record is not affected.
    ZBluetoothServiceInfo other;
    EXPECT_FALSE(other.device().isValid());
}

TEST(ZBluetoothServiceInfo, RawAttributesInAscendingOrder)
{
    ZBluetoothServiceInfo info;
    info.setAttribute(0x0200, ZVariant(7));
    info.setAttribute(0x0001, ZBluetoothUuid(zuint16(0x1101)));
    info.setAttribute(0x0100, ZVariant(text("n")));
    info.setAttribute(0x0004, ZVariant(5)); // not a sequence, still complete
    EXPECT_TRUE(info.isComplete());
    EXPECT_EQ(info.attributes(), (ZList<zuint16>{0x0001, 0x0004, 0x0100, 0x0200}));
    EXPECT_TRUE(info.contains(0x0200));
    EXPECT_FALSE(info.contains(0x0201));
    EXPECT_FALSE(info.attribute(0x0201).isValid());
    EXPECT_EQ(info.attribute(0x0001).userType(), zTypeIdOf<ZBluetoothUuid>());
    info.setAttribute(0x0200, ZVariant(8));
    EXPECT_EQ(info.attribute(0x0200).toInt(), 8);
    info.removeAttribute(0x0004);
    EXPECT_FALSE(info.isComplete());

    info.setAttribute(0x0300, Sequence({ZVariant(1)}));
    info.setAttribute(0x0301, Alternative({ZVariant(1)}));
    EXPECT_EQ(info.attribute(0x0300).userType(), zTypeIdOf<Sequence>());
    EXPECT_EQ(info.attribute(0x0301).userType(), zTypeIdOf<Alternative>());
    EXPECT_NE(zTypeIdOf<Sequence>(), zTypeIdOf<Alternative>());
    EXPECT_EQ(ZMetaType::type("ZBluetoothServiceInfo::Sequence"), zTypeIdOf<Sequence>());
    EXPECT_EQ(ZMetaType::type("ZBluetoothServiceInfo::Alternative"), zTypeIdOf<Alternative>());
}

TEST(ZBluetoothServiceInfo, ProtocolDescriptorLookup)
{
    struct Case {
        const char *what;
        ZVariant descriptors;
        ZBluetoothServiceInfo::Protocol protocol;
        int channel;
        int psm;
    };
    const ZVariant l2cap = uuidValue(0x0100);
    const ZVariant rfcomm = uuidValue(0x0003);
    const Case cases[] = {
        {"absent", ZVariant(), ZBluetoothServiceInfo::UnknownProtocol, -1, -1},
        {"rfcomm over l2cap", seq({seq({l2cap}), seq({rfcomm, ZVariant::fromValue(zuint8(5))})}),
         ZBluetoothServiceInfo::RfcommProtocol, 5, 0},
        {"l2cap psm", seq({seq({l2cap, ZVariant::fromValue(zuint16(0x1001))})}),
         ZBluetoothServiceInfo::L2capProtocol, -1, 0x1001},
        {"no uuid first", seq({seq({ZVariant(3), rfcomm}), seq({ZVariant(text("x"))})}),
         ZBluetoothServiceInfo::UnknownProtocol, -1, -1},
        {"plain integer", ZVariant(3), ZBluetoothServiceInfo::UnknownProtocol, -1, -1},
        {"empty inner skipped", seq({seq({}), seq({rfcomm, ZVariant(12)})}),
         ZBluetoothServiceInfo::RfcommProtocol, 12, -1},
        {"first match wins", seq({seq({rfcomm, ZVariant(3)}), seq({rfcomm, ZVariant(4)})}),
         ZBluetoothServiceInfo::RfcommProtocol, 3, -1},
        {"alternative is no sequence", ZVariant::fromValue(Alternative({seq({rfcomm, ZVariant(2)})})),
         ZBluetoothServiceInfo::UnknownProtocol, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZBluetoothServiceInfo info;
        if (c.descriptors.isValid())
            info.setAttribute(ZBluetoothServiceInfo::ProtocolDescriptorList, c.descriptors);
        EXPECT_EQ(info.socketProtocol(), c.protocol);
        EXPECT_EQ(info.serverChannel(), c.channel);
        EXPECT_EQ(info.protocolServiceMultiplexer(), c.psm);
    }

    ZBluetoothServiceInfo info;
    info.setAttribute(ZBluetoothServiceInfo::ProtocolDescriptorList,
                      seq({seq({l2cap, ZVariant(9)}), seq({rfcomm, ZVariant(4)})}));
    const Sequence found = info.protocolDescriptor(ZBluetoothUuid::Rfcomm);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.at(0).value<ZBluetoothUuid>(), ZBluetoothUuid(ZBluetoothUuid::Rfcomm));
    EXPECT_EQ(found.at(1).toInt(), 4);
    EXPECT_TRUE(info.protocolDescriptor(ZBluetoothUuid::Obex).isEmpty());
}

TEST(ZBluetoothServiceInfo, TypedAccessors)
{
    ZBluetoothServiceInfo info;
    EXPECT_TRUE(info.serviceName().isNull());
    EXPECT_EQ(info.serviceAvailability(), 0);
    EXPECT_TRUE(info.serviceUuid().isNull());
    EXPECT_TRUE(info.serviceClassUuids().isEmpty());

    info.setServiceDescription(text("desc"));
    info.setServiceProvider(text("prov"));
    info.setServiceAvailability(0x80);
    info.setServiceUuid(ZBluetoothUuid(zuint32(0xABCDEF)));
    EXPECT_EQ(info.serviceDescription(), text("desc"));
    EXPECT_EQ(info.serviceProvider(), text("prov"));
    EXPECT_EQ(info.attribute(0x0101).toString(), text("desc"));
    EXPECT_EQ(info.attribute(0x0102).toString(), text("prov"));
    EXPECT_EQ(info.serviceAvailability(), 0x80);
    EXPECT_EQ(info.attribute(0x0008).userType(), int(ZMetaType::UChar));
    EXPECT_EQ(info.serviceUuid(), ZBluetoothUuid(zuint32(0xABCDEF)));

    info.setAttribute(ZBluetoothServiceInfo::ServiceAvailability, ZVariant(0x1FF));
    EXPECT_EQ(info.serviceAvailability(), 0xFF);
    info.setAttribute(ZBluetoothServiceInfo::ServiceId, ZVariant(3));
    EXPECT_TRUE(info.serviceUuid().isNull());

    info.setAttribute(ZBluetoothServiceInfo::ServiceClassIds, Sequence({uuidValue(0x1101), ZVariant(7)}));
    const ZList<ZBluetoothUuid> classes = info.serviceClassUuids();
    ASSERT_EQ(classes.size(), 2);
    EXPECT_EQ(classes.at(0), ZBluetoothUuid(zuint16(0x1101)));
    EXPECT_TRUE(classes.at(1).isNull());

    EXPECT_FALSE(info.registerService(ZBluetoothAddress()));
    EXPECT_FALSE(info.isRegistered());
    EXPECT_FALSE(info.unregisterService());
}

TEST(ZBluetoothServiceInfo, DebugDumpWritesOneMessagePerValue)
{
    ZBluetoothServiceInfo info;
    // Set out of order: the dump is in ascending ids.
    info.setAttribute(0x0300, ZVariant(2.5));
    info.setAttribute(0x0200, ZVariant::fromValue(ZBluetoothAddress(1)));
    info.setAttribute(0x0100, ZVariant(text("name")));
    info.setAttribute(0x0004, Alternative({seq({uuidValue(0x0100), ZVariant::fromValue(zuint16(0x1001))}),
                                           ZVariant::fromValue(ZBluetoothUuid(zuint32(0x12345678)))}));
    info.setAttribute(0x0001, Sequence({uuidValue(0x1101)}));
    info.setAttribute(0x0002, Sequence({ZVariant::fromValue(zuint8(200)), ZVariant(zuint32(70000)),
                                        ZVariant::fromValue(char(-3)), ZVariant::fromValue(short(-4)),
                                        ZVariant(-5), ZVariant(true), ZVariant(ZUrl(text("http://a/b"))),
                                        ZVariant(),
                                        ZVariant::fromValue(ZBluetoothUuid()),
                                        ZVariant::fromValue(ZBluetoothUuid(
                                            text("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}")))}));

    ZoBtTest::MessageLog log;
    ZString written;
    {
        ZDebug dbg(&written);
        dbg << info;
    }
    EXPECT_TRUE(written.isEmpty());
    const std::vector<std::string> expected = {
        "(1)\tSequence",
        "(1)\t\tuuid 1101",
        "(2)\tSequence",
        "(2)\t\tuchar 200",
        "(2)\t\tuint 70000",
        "(2)\t\tchar -3",
        "(2)\t\tshort -4",
        "(2)\t\tint -5",
        "(2)\t\tbool 1",
        "(2)\t\turl http://a/b",
        "(2)\t\tunknown variant type 0",
        "(2)\t\tuuid NULL",
        "(2)\t\tuuid 6ba7b8109dad11d180b400c04fd430c8",
        "(4)\tAlternative",
        "(4)\t\tSequence",
        "(4)\t\t\tuuid 0100",
        "(4)\t\t\tushort 4097",
        "(4)\t\tuuid 12345678",
        "(256)\tstring name",
        "(768)\tunknown variant type 6",
    };
    EXPECT_EQ(log.texts(ZtDebugMsg), expected);
    for (const ZoBtTest::Message &m : log.messages)
        EXPECT_TRUE(m.category.empty() || m.category == "default") << m.category;
}
