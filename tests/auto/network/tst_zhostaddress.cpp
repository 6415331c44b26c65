#include "corelib/text/zstring.h"
#include "network/kernel/zhostaddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

typedef ZAbstractSocketEnums P;

ZString s(const char *text) { return ZString::fromUtf8(text); }
std::string str(const ZString &text) { return text.toStdString(); }

// Text in, protocol and canonical text out (empty for texts that must be refused).
struct TextCase { const char *text; P::NetworkLayerProtocol protocol; const char *canonical; };

const TextCase textCases[] = {
    { "192.168.0.1", P::IPv4Protocol, "192.168.0.1" },
    { "  10.0.0.1\t", P::IPv4Protocol, "10.0.0.1" },
    { "127.1", P::IPv4Protocol, "127.0.0.1" },
    { "10.1.2", P::IPv4Protocol, "10.1.0.2" },
    { "2130706433", P::IPv4Protocol, "127.0.0.1" },
    { "0x7f.0.0.1", P::IPv4Protocol, "127.0.0.1" },
    { "0177.0.0.1", P::IPv4Protocol, "127.0.0.1" },
    { "2001:db8::1", P::IPv6Protocol, "2001:db8::1" },
    { "::", P::IPv6Protocol, "::" },
    { "::1", P::IPv6Protocol, "::1" },
    { "1::", P::IPv6Protocol, "1::" },
    { "FE80:0:0:0:0:0:0:1", P::IPv6Protocol, "fe80::1" },
    { "::ffff:192.168.0.1", P::IPv6Protocol, "::ffff:192.168.0.1" },
    { "::1.2.3.4", P::IPv6Protocol, "::1.2.3.4" },
    { "fe80::1%eth0", P::IPv6Protocol, "fe80::1%eth0" },
    { "fe80::1%", P::IPv6Protocol, "fe80::1" },
    { "1:0:0:2:0:0:0:3", P::IPv6Protocol, "1:0:0:2::3" },
    { "1:0:0:2:0:0:3:4", P::IPv6Protocol, "1::2:0:0:3:4" },
    { "1:2:3:4:5:6:7:0", P::IPv6Protocol, "1:2:3:4:5:6:7:0" },
    { "256.1.1.1", P::UnknownNetworkLayerProtocol, "" },
    { "1.2.3.4.5", P::UnknownNetworkLayerProtocol, "" },
    { "1.2.65536", P::UnknownNetworkLayerProtocol, "" },
    { "1::2::3", P::UnknownNetworkLayerProtocol, "" },
    { "1:2:3:4:5:6:7:8:9", P::UnknownNetworkLayerProtocol, "" },
    { ":1:2:3:4:5:6:7", P::UnknownNetworkLayerProtocol, "" },
    { "12345::", P::UnknownNetworkLayerProtocol, "" },
    { "::ffff:01.2.3.4", P::UnknownNetworkLayerProtocol, "" },
    { "1.2.3.\xc3\xa9", P::UnknownNetworkLayerProtocol, "" },
    { "", P::UnknownNetworkLayerProtocol, "" },
    { " \t ", P::UnknownNetworkLayerProtocol, "" },
};

TEST(ZHostAddressText, ParsesAndFormatsEveryForm)
{
    for (const TextCase &c : textCases) {
        SCOPED_TRACE(c.text);
        ZHostAddress lazy(s(c.text));
        EXPECT_EQ(lazy.protocol(), c.protocol);
        EXPECT_EQ(str(lazy.toString()), c.canonical);
        ZHostAddress eager;
        EXPECT_EQ(eager.setAddress(s(c.text)), c.protocol != P::UnknownNetworkLayerProtocol);
        EXPECT_EQ(eager.isNull(), c.protocol == P::UnknownNetworkLayerProtocol);
        EXPECT_EQ(str(eager.toString()), c.canonical);
    }
}

} // namespace
