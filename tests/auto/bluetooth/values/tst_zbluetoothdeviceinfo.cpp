#include "bluetooth/zbluetoothdeviceinfo.h"

#include <gtest/gtest.h>

namespace {

ZString text(const char *s) { return ZString::fromLatin1(s); }

} // namespace

TEST(ZBluetoothDeviceInfo, DefaultsAndDecodingConstructor)
{
    const ZBluetoothDeviceInfo empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_FALSE(empty.isCached());
    EXPECT_TRUE(empty.address().isNull());
    EXPECT_TRUE(empty.name().isNull());
    EXPECT_EQ(empty.rssi(), 1);
    EXPECT_EQ(int(empty.serviceClasses()), 0);
    EXPECT_EQ(empty.majorDeviceClass(), 0);
    EXPECT_EQ(empty.minorDeviceClass(), 0);
    EXPECT_EQ(int(empty.serviceUuidsCompleteness()), 2);
    EXPECT_TRUE(empty.serviceUuids().isEmpty());

    const ZBluetoothDeviceInfo phone(ZBluetoothAddress(0x112233445566ull), text("phone"), 0x5A020C);
    EXPECT_TRUE(phone.isValid());
    EXPECT_FALSE(phone.isCached());
    EXPECT_EQ(phone.rssi(), 0);
    EXPECT_EQ(phone.address().toUInt64(), 0x112233445566ull);
    EXPECT_EQ(phone.name(), text("phone"));
    EXPECT_EQ(phone.minorDeviceClass(), 3);
    EXPECT_EQ(phone.majorDeviceClass(), 2);
    EXPECT_EQ(int(phone.serviceClasses()), 0x2D0);
    EXPECT_EQ(int(phone.serviceUuidsCompleteness()), 2);
}

TEST(ZBluetoothDeviceInfo, DecodesEveryClassOfDeviceWord)
{
    const ZBluetoothAddress address(0x1);
    for (zuint32 low = 0; low < (1u << 24); ++low) {
        // Bits 24-31 must be ignored: vary them with the low bits.
        const zuint32 word = low | ((low * 2654435761u) & 0xFF000000u);
        const ZBluetoothDeviceInfo info(address, ZString(), word);
        const zuint32 rebuilt = (zuint32(int(info.serviceClasses())) << 13)
            | (zuint32(info.majorDeviceClass()) << 8) | (zuint32(info.minorDeviceClass()) << 2)
            | (low & 0x3);
        if (rebuilt != low || info.minorDeviceClass() > 0x3F || int(info.majorDeviceClass()) > 0x1F
            || int(info.serviceClasses()) > 0x7FF) {
            FAIL() << "word " << std::hex << word;
        }
    }
}

TEST(ZBluetoothDeviceInfo, EqualityIgnoresOnlyTheSignalStrength)
{
    const ZList<ZBluetoothUuid> ab = {ZBluetoothUuid(zuint16(0x1101)), ZBluetoothUuid(zuint16(0x1105))};
    const ZList<ZBluetoothUuid> ba = {ab.at(1), ab.at(0)};
    const ZBluetoothDeviceInfo base(ZBluetoothAddress(0xAB), text("dev"), 0x5A020C);

    struct Case {
        const char *what;
        ZBluetoothDeviceInfo other;
        bool equal;
    };
    std::vector<Case> cases;
    auto variant = [&](const char *what, bool equal, auto change) {
        ZBluetoothDeviceInfo other(base);
        change(other);
        cases.push_back({what, other, equal});
    };
    variant("copy", true, [](ZBluetoothDeviceInfo &) {});
    variant("rssi", true, [](ZBluetoothDeviceInfo &o) { o.setRssi(-70); });
    variant("cached", false, [](ZBluetoothDeviceInfo &o) { o.setCached(true); });
    variant("completeness", false, [](ZBluetoothDeviceInfo &o) {
        o.setServiceUuids(ZList<ZBluetoothUuid>(), ZBluetoothDeviceInfo::DataComplete);
    });
    cases.push_back({"name", ZBluetoothDeviceInfo(ZBluetoothAddress(0xAB), text("other"), 0x5A020C), false});
    cases.push_back({"address", ZBluetoothDeviceInfo(ZBluetoothAddress(0xAC), text("dev"), 0x5A020C), false});
    cases.push_back({"minor", ZBluetoothDeviceInfo(ZBluetoothAddress(0xAB), text("dev"), 0x5A0208), false});
    cases.push_back({"major", ZBluetoothDeviceInfo(ZBluetoothAddress(0xAB), text("dev"), 0x5A030C), false});
    cases.push_back({"services", ZBluetoothDeviceInfo(ZBluetoothAddress(0xAB), text("dev"), 0x7A020C), false});
    cases.push_back({"ignored bits", ZBluetoothDeviceInfo(ZBluetoothAddress(0xAB), text("dev"), 0xFF5A020F), true});
    cases.push_back({"invalid", ZBluetoothDeviceInfo(), false});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base == c.other, c.equal);
        EXPECT_EQ(base != c.other, !c.equal);
    }

    ZBluetoothDeviceInfo first(base), second(base);
    first.setServiceUuids(ab, ZBluetoothDeviceInfo::DataIncomplete);
    second.setServiceUuids(ab, ZBluetoothDeviceInfo::DataIncomplete);
    EXPECT_TRUE(first == second);
    second.setServiceUuids(ba, ZBluetoothDeviceInfo::DataIncomplete);
    EXPECT_FALSE(first == second);
    second.setServiceUuids(ZList<ZBluetoothUuid>{ab.at(0)}, ZBluetoothDeviceInfo::DataIncomplete);
    EXPECT_FALSE(first == second);
}

TEST(ZBluetoothDeviceInfo, ServiceUuidsAndCopies)
{
    ZBluetoothDeviceInfo info(ZBluetoothAddress(0x1), text("x"), 0);
    ZBluetoothDeviceInfo::DataCompleteness seen = ZBluetoothDeviceInfo::DataIncomplete;
    EXPECT_TRUE(info.serviceUuids(&seen).isEmpty());
    EXPECT_EQ(seen, ZBluetoothDeviceInfo::DataUnavailable);

    info.setServiceUuids(ZList<ZBluetoothUuid>(), ZBluetoothDeviceInfo::DataComplete);
    EXPECT_EQ(info.serviceUuidsCompleteness(), ZBluetoothDeviceInfo::DataComplete);
    const ZList<ZBluetoothUuid> list = {ZBluetoothUuid(zuint16(0x110A)), ZBluetoothUuid(zuint32(0x12345678))};
    info.setServiceUuids(list, ZBluetoothDeviceInfo::DataIncomplete);
    EXPECT_EQ(info.serviceUuids(nullptr), list);
    EXPECT_EQ(info.serviceUuidsCompleteness(), ZBluetoothDeviceInfo::DataIncomplete);

    info.setRssi(-42);
    ZBluetoothDeviceInfo copy(info);
    ZBluetoothDeviceInfo assigned;
    assigned = info;
    EXPECT_EQ(copy.rssi(), -42);
    EXPECT_EQ(assigned.rssi(), -42);
    EXPECT_TRUE(assigned.isValid());
    copy.setCached(true);
    copy.setRssi(5);
    EXPECT_FALSE(info.isCached());
    EXPECT_EQ(info.rssi(), -42);
}
