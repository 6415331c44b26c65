#include "bluetooth/zbluetoothaddress.h"
#include "bluetooth/zbluetoothhostinfo.h"
#include "corelib/kernel/zvariant.h"

#include <bluetooth/bluetooth.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

ZString text(const char *s) { return ZString::fromLatin1(s); }

struct ParseCase {
    const char *input;
    zuint64 value;
};

// Only the length before and after dropping colons decides, not their places.
const ParseCase parseCases[] = {
    {"01:23:45:67:89:AB", 0x0123456789ABull},
    {"0123456789ab", 0x0123456789ABull},
    {"0123456789AB", 0x0123456789ABull},
    {"01234:567:89AB:::", 0x0123456789ABull},
    {"ff:ff:ff:ff:ff:ff", 0xFFFFFFFFFFFFull},
    {"00:00:00:00:00:00", 0},
    {"01-23-45-67-89-AB", 0},
    {"", 0},
    {"0123456789abc", 0},
    {"0123456789a", 0},
    {"01:23:45:67:89:AG", 0},
    {"01:23:45:67:89:ABC", 0},
    {"01:23:45:67:89:A", 0},
    {"0123456789a:b:c::", 0},
    {"0123456789 b", 0},
    {":::::0123456789ab", 0x0123456789ABull},
};

} // namespace

TEST(ZBluetoothAddress, ParsesTextByLengthAfterDroppingColons)
{
    for (const ParseCase &c : parseCases) {
        SCOPED_TRACE(c.input);
        const ZBluetoothAddress address(text(c.input));
        EXPECT_EQ(address.toUInt64(), c.value);
        EXPECT_EQ(address.isNull(), c.value == 0);
    }
}

TEST(ZBluetoothAddress, TextMatchesBlueZOverRandomValues)
{
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 20000; ++i) {
        const zuint64 value = random() & 0xFFFFFFFFFFFFull;
        bdaddr_t ba;
        for (int b = 0; b < 6; ++b)
            ba.b[b] = uint8_t(value >> (8 * b));
        char upper[18];
        char lower[18];
        ba2str(&ba, upper);
        ba2strlc(&ba, lower);

        const ZBluetoothAddress address(value);
        ASSERT_EQ(address.toString().toStdString(), std::string(upper)) << std::hex << value;
        ASSERT_EQ(ZBluetoothAddress(text(lower)).toUInt64(), value) << lower;

        bdaddr_t back;
        ASSERT_EQ(str2ba(address.toString().toLatin1().constData(), &back), 0);
        ASSERT_EQ(bacmp(&back, &ba), 0) << upper;
    }
}

TEST(ZBluetoothAddress, TwelveCharactersConvertAsTheCoreConvertsThem)
{
    // Hex digits of both cases mixed with characters the core's conversion may treat
    // specially (signs, spaces, a prefix, non-hex letters).
    const char alphabet[] = "0123456789abcdefABCDEF +-xXgG:";
    std::mt19937 random(7);
    for (int i = 0; i < 50000; ++i) {
        char text[13];
        const int noisy = i % 4; // a quarter all hex
        for (int k = 0; k < 12; ++k)
            text[k] = alphabet[random() % (noisy ? sizeof(alphabet) - 1 : 22)];
        text[12] = '\0';
        const ZString s = ZString::fromLatin1(text);
        bool ok = false;
        const zuint64 core = s.toULongLong(&ok, 16);
        ASSERT_EQ(ZBluetoothAddress(s).toUInt64(), ok ? core : 0) << text;
    }
}

TEST(ZBluetoothAddress, HighBitsAreComparedButNeverPrinted)
{
    const ZBluetoothAddress high(0xABCD0123456789ABull);
    const ZBluetoothAddress low(0x0123456789ABull);
    EXPECT_EQ(high.toUInt64(), 0xABCD0123456789ABull);
    EXPECT_EQ(high.toString(), text("01:23:45:67:89:AB"));
    EXPECT_NE(high, low);
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    // The high word decides first.
    EXPECT_TRUE(ZBluetoothAddress(0x1) < ZBluetoothAddress(0x100000000ull));
    EXPECT_FALSE(ZBluetoothAddress(0x100000000ull) < ZBluetoothAddress(0x1));
    EXPECT_EQ(ZBluetoothAddress().toString(), text("00:00:00:00:00:00"));
}

TEST(ZBluetoothAddress, CopiesAreIndependent)
{
    ZBluetoothAddress a(0x1234);
    ZBluetoothAddress b(a);
    ZBluetoothAddress c;
    c = a;
    a.clear();
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(b.toUInt64(), 0x1234u);
    EXPECT_EQ(c.toUInt64(), 0x1234u);
}

TEST(ZBluetoothAddress, IsKnownToVariantsFromLoad)
{
    const int id = ZMetaType::type("ZBluetoothAddress");
    ASSERT_GT(id, 0);
    EXPECT_EQ(id, zTypeIdOf<ZBluetoothAddress>());
    const ZVariant v = ZVariant::fromValue(ZBluetoothAddress(0x42));
    EXPECT_EQ(v.userType(), id);
    EXPECT_EQ(v.value<ZBluetoothAddress>().toUInt64(), 0x42u);
}

TEST(ZBluetoothHostInfo, HoldsAddressAndNameAsDeepCopies)
{
    ZBluetoothHostInfo info;
    EXPECT_TRUE(info.address().isNull());
    EXPECT_TRUE(info.name().isNull());

    info.setAddress(ZBluetoothAddress(0x0A0B0C0D0E0Full));
    info.setName(text("hci0"));
    ZBluetoothHostInfo copy(info);
    ZBluetoothHostInfo assigned;
    assigned = info;
    info.setName(text("changed"));
    info.setAddress(ZBluetoothAddress());

    EXPECT_EQ(copy.name(), text("hci0"));
    EXPECT_EQ(copy.address().toUInt64(), 0x0A0B0C0D0E0Full);
    EXPECT_EQ(assigned.name(), text("hci0"));
    EXPECT_EQ(assigned.address().toUInt64(), 0x0A0B0C0D0E0Full);
}
