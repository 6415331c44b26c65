#include "corelib/io/zdebug.h"
#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "network/kernel/znetworkinterface.h"
#include "platform/connectivity.h"
#include "platform/testhooks_p.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

typedef ZAbstractSocketEnums P;

ZString s(const char *text) { return ZString::fromUtf8(text); }
std::string str(const ZString &text) { return text.toStdString(); }

// --- address entries ---

TEST(ZNetworkAddressEntry, PrefixLengthGivesTheMask)
{
    const struct { const char *ip; int length; const char *mask; int expectedLength; } cases[] = {
        { "192.168.1.20", 24, "255.255.255.0", 24 },
        { "192.168.1.20", 0, "0.0.0.0", 0 },
        { "192.168.1.20", 32, "255.255.255.255", 32 },
        { "192.168.1.20", 19, "255.255.224.0", 19 },
        { "192.168.1.20", 33, "", -1 },
        { "192.168.1.20", -1, "", -1 },
        { "fe80::1", 64, "ffff:ffff:ffff:ffff::", 64 },
        { "fe80::1", 0, "::", 0 },
        { "fe80::1", 7, "fe00::", 7 },
        { "fe80::1", 128, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 128 },
        { "fe80::1", 129, "", -1 },
        { "", 8, "", -1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.ip) + "/" + std::to_string(c.length));
        ZNetworkAddressEntry entry;
        entry.setIp(ZHostAddress(s(c.ip)));
        entry.setPrefixLength(c.length);
        EXPECT_EQ(entry.prefixLength(), c.expectedLength);
        EXPECT_EQ(str(entry.netmask().toString()), c.mask);
        // The mask gives the length back.
        if (c.expectedLength >= 0) {
            ZNetworkAddressEntry again;
            again.setIp(entry.ip());
            again.setNetmask(entry.netmask());
            EXPECT_EQ(again.prefixLength(), c.expectedLength);
        }
    }
}

TEST(ZNetworkAddressEntry, MaskMustMatchAndBeContiguous)
{
    const struct { const char *ip; const char *mask; const char *kept; int length; } cases[] = {
        { "10.0.0.1", "255.255.254.0", "255.255.254.0", 23 },
        { "10.0.0.1", "255.0.255.0", "", -1 },
        { "10.0.0.1", "255.255.255.1", "", -1 },
        { "10.0.0.1", "ffff::", "", -1 },       // protocols differ
        { "fe80::1", "255.0.0.0", "", -1 },
        { "fe80::1", "ffff:ffc0::", "ffff:ffc0::", 26 },
        { "fe80::1", "ffff:0:ffff::", "", -1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.ip) + " " + c.mask);
        ZNetworkAddressEntry entry;
        EXPECT_EQ(entry.prefixLength(), -1);
        entry.setIp(ZHostAddress(s(c.ip)));
        entry.setPrefixLength(8);
        entry.setNetmask(ZHostAddress(s(c.mask)));
        EXPECT_EQ(str(entry.netmask().toString()), c.kept);
        EXPECT_EQ(entry.prefixLength(), c.length);
    }
}

TEST(ZNetworkAddressEntry, CopiesAreDeepAndCompareByValue)
{
    ZNetworkAddressEntry a;
    a.setIp(ZHostAddress(s("10.1.2.3")));
    a.setPrefixLength(16);
    a.setBroadcast(ZHostAddress(s("10.1.255.255")));
    ZNetworkAddressEntry b(a);
    EXPECT_EQ(a, b);
    b.setBroadcast(ZHostAddress());
    EXPECT_NE(a, b);
    EXPECT_EQ(str(a.broadcast().toString()), "10.1.255.255");
    b = a;
    EXPECT_EQ(a, b);
    b.setPrefixLength(8);
    EXPECT_NE(a, b);
    a.swap(b);
    EXPECT_EQ(a.prefixLength(), 8);
    EXPECT_EQ(b.prefixLength(), 16);
}

// --- interfaces from a fixed list ---

zp::InterfaceAddress v4(const unsigned char (&ip)[4], const unsigned char (&mask)[4])
{
    zp::InterfaceAddress a;
    a.family = 4;
    std::memcpy(a.address, ip, 4);
    a.hasNetmask = true;
    std::memcpy(a.netmask, mask, 4);
    return a;
}

zp::InterfaceAddress v6(const char *text, int prefix, unsigned int scope = 0)
{
    zp::InterfaceAddress a;
    a.family = 6;
    const ZIPv6Address bytes = ZHostAddress(s(text)).toIPv6Address();
    std::memcpy(a.address, bytes.c, 16);
    a.hasNetmask = prefix >= 0;
    for (int i = 0; i < 16; ++i) {
        const int bits = prefix - 8 * i;
        a.netmask[i] = bits >= 8 ? 0xff : bits <= 0 ? 0 : (unsigned char)(0xff << (8 - bits));
    }
    a.scopeId = scope;
    return a;
}

class FixedInterfaces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zp::InterfaceInfo lo;
        lo.name = "lo";
        lo.index = 1;
        lo.flags = zp::InterfaceUp | zp::InterfaceRunning | zp::InterfaceLoopback;
        lo.hardwareAddress.assign(6, 0);
        lo.addresses.push_back(v4({ 127, 0, 0, 1 }, { 255, 0, 0, 0 }));
        lo.addresses.push_back(v6("::1", 128));

        zp::InterfaceInfo eth;
        eth.name = "eth0";
        eth.index = 7;
        eth.flags = zp::InterfaceUp | zp::InterfaceBroadcast | zp::InterfaceMulticast;
        eth.hardwareAddress = { 0x02, 0xfc, 0x0a, 0xb0, 0x00, 0x01 };
        eth.addresses.push_back(v4({ 192, 168, 1, 20 }, { 255, 255, 255, 0 }));
        zp::InterfaceAddress given = v4({ 10, 0, 0, 5 }, { 255, 255, 0, 0 });
        given.hasBroadcast = true; // the kernel's broadcast address wins over the computed one
        const unsigned char b[4] = { 10, 0, 0, 255 };
        std::memcpy(given.broadcast, b, 4);
        eth.addresses.push_back(given);
        eth.addresses.push_back(v6("fe80::fc:aff:feb0:1", 64, 7));
        eth.addresses.push_back(v4({ 10, 9, 9, 9 }, { 255, 0, 255, 0 })); // not a mask
        eth.addresses.push_back(v4({ 127, 0, 0, 1 }, { 255, 0, 0, 0 }));  // duplicate of lo's

        zp::InterfaceInfo tun;
        tun.name = "tun0";
        tun.index = 9;
        tun.flags = zp::InterfacePointToPoint | zp::InterfaceUp | zp::InterfaceRunning;
        zp::InterfaceAddress noMask = v4({ 10, 8, 0, 1 }, { 0, 0, 0, 0 });
        noMask.hasNetmask = false;
        tun.addresses.push_back(noMask);

        list = { lo, eth, tun };
        zp::setFixedNetworkInterfaces(list.data(), int(list.size()));
    }
    void TearDown() override { zp::setFixedNetworkInterfaces(nullptr, -1); }

    std::vector<zp::InterfaceInfo> list;
};

TEST(ZNetworkInterface, DefaultIsInvalid)
{
    const ZNetworkInterface none;
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.index(), 0);
    EXPECT_EQ(int(none.flags()), 0);
    EXPECT_TRUE(none.name().isEmpty());
    EXPECT_TRUE(none.humanReadableName().isEmpty());
    EXPECT_TRUE(none.hardwareAddress().isEmpty());
    EXPECT_TRUE(none.addressEntries().isEmpty());
}

TEST_F(FixedInterfaces, RecordsFollowThePlatformList)
{
    const ZList<ZNetworkInterface> all = ZNetworkInterface::allInterfaces();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(str(all[0].name()), "lo");
    EXPECT_EQ(all[0].index(), 1);
    EXPECT_EQ(all[0].flags(), ZNetworkInterface::IsUp | ZNetworkInterface::IsRunning | ZNetworkInterface::IsLoopBack);
    EXPECT_EQ(str(all[0].hardwareAddress()), "00:00:00:00:00:00");
    EXPECT_EQ(str(all[1].humanReadableName()), "eth0");
    EXPECT_EQ(all[1].flags(), ZNetworkInterface::IsUp | ZNetworkInterface::CanBroadcast | ZNetworkInterface::CanMulticast);
    EXPECT_EQ(str(all[1].hardwareAddress()), "02:FC:0A:B0:00:01");
    EXPECT_EQ(all[2].flags(), ZNetworkInterface::IsUp | ZNetworkInterface::IsRunning | ZNetworkInterface::IsPointToPoint);
    EXPECT_EQ(str(all[2].hardwareAddress()), "");

    const ZList<ZNetworkAddressEntry> e = all[1].addressEntries();
    ASSERT_EQ(e.size(), 5);
    // Netmask 255.255.255.0 gives the prefix and the computed broadcast address.
    EXPECT_EQ(str(e[0].ip().toString()), "192.168.1.20");
    EXPECT_EQ(str(e[0].netmask().toString()), "255.255.255.0");
    EXPECT_EQ(e[0].prefixLength(), 24);
    EXPECT_EQ(str(e[0].broadcast().toString()), "192.168.1.255");
    EXPECT_EQ(str(e[1].broadcast().toString()), "10.0.0.255");
    EXPECT_EQ(e[1].prefixLength(), 16);
    // IPv6: prefix, no broadcast; link-local carries its interface as scope.
    EXPECT_EQ(str(e[2].ip().toString()), "fe80::fc:aff:feb0:1%eth0");
    EXPECT_EQ(e[2].prefixLength(), 64);
    EXPECT_TRUE(e[2].broadcast().isNull());
    // A netmask that is no mask is dropped, and with it the broadcast address.
    EXPECT_TRUE(e[3].netmask().isNull());
    EXPECT_EQ(e[3].prefixLength(), -1);
    EXPECT_TRUE(e[3].broadcast().isNull());
    // No netmask from the platform: no prefix, no broadcast.
    const ZList<ZNetworkAddressEntry> t = all[2].addressEntries();
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].prefixLength(), -1);
    EXPECT_TRUE(t[0].broadcast().isNull());
}

TEST_F(FixedInterfaces, LookUpsScanEveryTime)
{
    const int before = zp::networkInterfaceScanCount();
    EXPECT_EQ(ZNetworkInterface::interfaceFromIndex(7).name(), s("eth0"));
    EXPECT_EQ(ZNetworkInterface::interfaceFromName(s("tun0")).index(), 9);
    EXPECT_FALSE(ZNetworkInterface::interfaceFromName(s("ETH0")).isValid());
    EXPECT_FALSE(ZNetworkInterface::interfaceFromName(s("")).isValid());
    EXPECT_FALSE(ZNetworkInterface::interfaceFromIndex(0).isValid());
    EXPECT_FALSE(ZNetworkInterface::interfaceFromIndex(2).isValid());
    EXPECT_EQ(zp::networkInterfaceScanCount() - before, 6);

    // Every entry's address in scan order, duplicates kept.
    ZList<ZHostAddress> addresses = ZNetworkInterface::allAddresses();
    std::vector<std::string> texts;
    for (const ZHostAddress &a : addresses)
        texts.push_back(str(a.toString()));
    const std::vector<std::string> expected = { "127.0.0.1", "::1", "192.168.1.20", "10.0.0.5",
                                                "fe80::fc:aff:feb0:1%eth0", "10.9.9.9", "127.0.0.1",
                                                "10.8.0.1" };
    EXPECT_EQ(texts, expected);
}

TEST_F(FixedInterfaces, EarlierRecordsSurviveLaterScans)
{
    const ZNetworkInterface eth = ZNetworkInterface::interfaceFromName(s("eth0"));
    ZNetworkInterface copy = eth;
    zp::setFixedNetworkInterfaces(nullptr, 0);
    EXPECT_TRUE(ZNetworkInterface::allInterfaces().isEmpty());
    EXPECT_TRUE(ZNetworkInterface::allAddresses().isEmpty());
    EXPECT_FALSE(ZNetworkInterface::interfaceFromName(s("eth0")).isValid());
    EXPECT_EQ(copy.addressEntries().size(), 5);
    ZNetworkInterface other;
    copy.swap(other);
    EXPECT_FALSE(copy.isValid());
    EXPECT_EQ(other.index(), 7);
    EXPECT_EQ(eth.index(), 7);
}

TEST_F(FixedInterfaces, DebugForm)
{
    ZString out;
    ZDebug(&out) << ZNetworkInterface::interfaceFromName(s("tun0"));
    const std::string text = str(out);
    EXPECT_NE(text.find("ZNetworkInterface(name = \"tun0\", hardware address = \"\", flags = IsUp IsRunning IsPointToPoint , entries = ((address = ZHostAddress(\"10.8.0.1\") )"),
              std::string::npos) << text;
    // Addresses switch automatic spacing back on; compare with blank runs collapsed.
    ZString lo;
    ZDebug(&lo) << ZNetworkInterface::interfaceFromName(s("lo"));
    const std::string collapsed = str(lo.simplified());
    EXPECT_NE(collapsed.find("entries = ((address = ZHostAddress(\"127.0.0.1\") , netmask = ZHostAddress(\"255.0.0.0\") , "
                             "broadcast = ZHostAddress(\"127.255.255.255\") ) , (address = ZHostAddress(\"::1\") , "
                             "netmask = ZHostAddress(\"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff\") ) ) )"),
              std::string::npos) << collapsed;
    EXPECT_EQ(str(lo).back(), ' ');
    EXPECT_NE(str(lo).find(")\n"), std::string::npos);
}

// --- the machine's interfaces against iproute2 ---

struct IpEntry { std::string family, local; int prefix; std::string broadcast; };
struct IpLink { std::string name; int index; std::set<std::string> flags; std::string operstate, address; std::vector<IpEntry> entries; };

std::vector<IpLink> ipAddr()
{
    std::vector<IpLink> links;
    FILE *p = ::popen("ip -json addr 2>/dev/null", "r");
    if (!p)
        return links;
    ZByteArray json;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        json.append(buf, int(n));
    ::pclose(p);
    const ZJsonArray array = ZJsonDocument::fromJson(json).array();
    for (const ZJsonValue &v : array) {
        const ZJsonObject o = v.toObject();
        IpLink l;
        l.name = str(o.value(s("ifname")).toString());
        l.index = o.value(s("ifindex")).toInt();
        for (const ZJsonValue &f : o.value(s("flags")).toArray())
            l.flags.insert(str(f.toString()));
        l.operstate = str(o.value(s("operstate")).toString());
        if (o.value(s("link_type")).toString() != s("none"))
            l.address = str(o.value(s("address")).toString().toUpper());
        for (const ZJsonValue &a : o.value(s("addr_info")).toArray()) {
            const ZJsonObject e = a.toObject();
            l.entries.push_back({ str(e.value(s("family")).toString()), str(e.value(s("local")).toString()),
                                  e.value(s("prefixlen")).toInt(), str(e.value(s("broadcast")).toString()) });
        }
        links.push_back(l);
    }
    return links;
}

TEST(ZNetworkInterfaceMachine, MatchesIpAddr)
{
    const std::vector<IpLink> links = ipAddr();
    if (links.empty())
        GTEST_SKIP() << "ip -json addr gave nothing (iproute2 missing?)";
    const ZList<ZNetworkInterface> all = ZNetworkInterface::allInterfaces();
    ASSERT_EQ(size_t(all.size()), links.size());
    for (const IpLink &l : links) {
        SCOPED_TRACE(l.name);
        const ZNetworkInterface i = ZNetworkInterface::interfaceFromIndex(l.index);
        ASSERT_TRUE(i.isValid());
        EXPECT_EQ(str(i.name()), l.name);
        EXPECT_EQ(ZNetworkInterface::interfaceFromName(s(l.name.c_str())).index(), l.index);
        const struct { const char *word; ZNetworkInterface::InterfaceFlag flag; } flags[] = {
            { "UP", ZNetworkInterface::IsUp }, { "BROADCAST", ZNetworkInterface::CanBroadcast },
            { "LOOPBACK", ZNetworkInterface::IsLoopBack }, { "POINTOPOINT", ZNetworkInterface::IsPointToPoint },
            { "MULTICAST", ZNetworkInterface::CanMulticast },
        };
        for (const auto &f : flags)
            EXPECT_EQ(bool(i.flags() & f.flag), l.flags.count(f.word) == 1) << f.word;
        // The kernel reports "running" for operational states up and unknown.
        EXPECT_EQ(bool(i.flags() & ZNetworkInterface::IsRunning), l.operstate == "UP" || l.operstate == "UNKNOWN");
        EXPECT_EQ(str(i.hardwareAddress()), l.address);

        std::set<std::string> expected, seen;
        for (const IpEntry &e : l.entries)
            expected.insert(e.local + "/" + std::to_string(e.prefix) + " " + e.broadcast);
        for (const ZNetworkAddressEntry &e : i.addressEntries()) {
            ZHostAddress ip = e.ip();
            ip.setScopeId(ZString());
            const bool v4 = ip.protocol() == P::IPv4Protocol;
            // iproute2 names only broadcast addresses the kernel stores.
            std::string broadcast = v4 && l.flags.count("BROADCAST") ? str(e.broadcast().toString()) : "";
            seen.insert(str(ip.toString()) + "/" + std::to_string(e.prefixLength()) + " " + broadcast);
            if (!v4) {
                EXPECT_TRUE(e.broadcast().isNull());
                EXPECT_EQ(e.ip().scopeId().isEmpty(), !e.ip().isInSubnet(ZHostAddress(s("fe80::")), 10));
            }
        }
        EXPECT_EQ(seen, expected);
    }
}

} // namespace
