#include "bluetooth/zbluetoothuuid.h"
#include "corelib/kernel/zvariant.h"

#include <bluetooth/bluetooth.h>
#include <bluetooth/sdp.h>
#include <bluetooth/sdp_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

const zuint8 baseBytes[16] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                              0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB};

std::string hex(const zuint8 *bytes)
{
    std::string s;
    char buf[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
        s += buf;
    }
    return s;
}

std::string hex(const zuint128 &v) { return hex(v.data); }

zuint128 bytesOf(const uuid_t &uuid)
{
    zuint128 v;
    std::memcpy(v.data, &uuid.value.uuid128, 16);
    return v;
}

} // namespace

TEST(ZBluetoothUuid, ShortFormsAndTheirSizes)
{
    const ZBluetoothUuid serial(zuint16(0x1101));
    bool ok = false;
    EXPECT_EQ(serial.minimumSize(), 2);
    EXPECT_EQ(serial.toUInt16(&ok), 0x1101);
    EXPECT_TRUE(ok);
    EXPECT_EQ(serial.toUInt32(&ok), 0x00001101u);
    EXPECT_TRUE(ok);
    const zuint8 serialBytes[16] = {0x00, 0x00, 0x11, 0x01, 0x00, 0x00, 0x10, 0x00,
                                    0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB};
    EXPECT_EQ(hex(serial.toUInt128()), hex(serialBytes));

    const ZBluetoothUuid wide(zuint32(0x12345678));
    EXPECT_EQ(wide.minimumSize(), 4);
    EXPECT_EQ(wide.toUInt16(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(wide.toUInt32(&ok), 0x12345678u);
    EXPECT_TRUE(ok);

    // The base itself is a 16-bit alias; the all-zero UUID is not.
    const ZBluetoothUuid base(zuint16(0));
    EXPECT_EQ(hex(base.toUInt128()), hex(baseBytes));
    EXPECT_EQ(base.minimumSize(), 2);
    EXPECT_FALSE(base.isNull());
    EXPECT_EQ(ZBluetoothUuid().minimumSize(), 0);
    EXPECT_TRUE(ZBluetoothUuid().isNull());
    EXPECT_EQ(ZBluetoothUuid().toUInt32(&ok), 0u);
    EXPECT_FALSE(ok);

    const ZBluetoothUuid other(ZString::fromLatin1("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"));
    EXPECT_EQ(other.minimumSize(), 16);
    EXPECT_EQ(other.toUInt16(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(other.toUInt32(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(ZBluetoothUuid(ZString::fromLatin1("not a uuid")).isNull());
}

TEST(ZBluetoothUuid, EnumerationsAndShortValuesAgree)
{
    EXPECT_EQ(ZBluetoothUuid(ZBluetoothUuid::Rfcomm), ZBluetoothUuid(zuint16(0x0003)));
    EXPECT_EQ(ZBluetoothUuid(ZBluetoothUuid::L2cap), ZBluetoothUuid(zuint32(0x0100)));
    EXPECT_EQ(ZBluetoothUuid(ZBluetoothUuid::SerialPort), ZBluetoothUuid(zuint16(0x1101)));
    EXPECT_EQ(ZBluetoothUuid(ZBluetoothUuid::PublicBrowseGroup), ZBluetoothUuid(zuint16(0x1002)));
    EXPECT_NE(ZBluetoothUuid(ZBluetoothUuid::Rfcomm), ZBluetoothUuid(ZBluetoothUuid::L2cap));
}

TEST(ZBluetoothUuid, ShortFormsMatchBlueZOverRandomValues)
{
    std::mt19937 random(1217);
    for (int i = 0; i < 20000; ++i) {
        const zuint32 v32 = random();
        const zuint16 v16 = zuint16(v32);
        uuid_t s16, s32, l16, l32;
        sdp_uuid16_create(&s16, v16);
        sdp_uuid32_create(&s32, v32);
        sdp_uuid16_to_uuid128(&l16, &s16);
        sdp_uuid32_to_uuid128(&l32, &s32);
        ASSERT_EQ(hex(ZBluetoothUuid(v16).toUInt128()), hex(bytesOf(l16))) << v16;
        ASSERT_EQ(hex(ZBluetoothUuid(v32).toUInt128()), hex(bytesOf(l32))) << v32;
    }
}

TEST(ZBluetoothUuid, FullFormsMatchBlueZOverRandomValues)
{
    std::mt19937 random(20261217);
    for (int i = 0; i < 20000; ++i) {
        zuint128 bytes;
        for (zuint8 &b : bytes.data)
            b = zuint8(random());
        // A third keep the base suffix, some of those with a 16-bit first field.
        if (i % 3 == 0) {
            std::memcpy(bytes.data + 4, baseBytes + 4, 12);
            if (i % 2 == 0)
                bytes.data[0] = bytes.data[1] = 0;
        }
        const ZBluetoothUuid uuid(bytes);
        ASSERT_EQ(hex(uuid.toUInt128()), hex(bytes));

        uint128_t raw;
        std::memcpy(&raw, bytes.data, 16);
        uuid_t full, reduced;
        sdp_uuid128_create(&full, &raw);
        reduced = full;
        // Reduces in place only what lies on the base UUID.
        sdp_uuid128_to_uuid(&reduced);
        bool ok16 = false;
        bool ok32 = false;
        const zuint16 short16 = uuid.toUInt16(&ok16);
        const zuint32 short32 = uuid.toUInt32(&ok32);
        switch (reduced.type) {
        case SDP_UUID16:
            ASSERT_EQ(uuid.minimumSize(), 2);
            ASSERT_TRUE(ok16);
            ASSERT_EQ(short16, reduced.value.uuid16);
            ASSERT_EQ(short32, reduced.value.uuid16);
            break;
        case SDP_UUID32:
            ASSERT_EQ(uuid.minimumSize(), 4);
            ASSERT_FALSE(ok16);
            ASSERT_EQ(short16, 0);
            ASSERT_EQ(short32, reduced.value.uuid32);
            break;
        default:
            ASSERT_EQ(uuid.minimumSize(), 16);
            ASSERT_FALSE(ok16);
            ASSERT_FALSE(ok32);
            break;
        }

        // BlueZ's text form reads back as the same UUID.
        char text[MAX_LEN_UUID_STR];
        ASSERT_EQ(sdp_uuid2strn(&full, text, sizeof text), 0);
        const ZBluetoothUuid parsed(ZString::fromLatin1(("{" + std::string(text) + "}").c_str()));
        ASSERT_EQ(parsed, uuid) << text;
    }
}

TEST(ZBluetoothUuid, TravelsInVariants)
{
    const int id = zTypeIdOf<ZBluetoothUuid>();
    EXPECT_EQ(ZMetaType::type("ZBluetoothUuid"), id);
    const ZVariant v = ZVariant::fromValue(ZBluetoothUuid(zuint16(0x1105)));
    EXPECT_EQ(v.userType(), id);
    EXPECT_EQ(v.value<ZBluetoothUuid>().toUInt16(), 0x1105);
}
