// Lists the network interfaces and their addresses; with arguments, tells for each
// argument whether it is an address or a subnet and which interfaces it belongs to.
//   interfaces               every interface
//   interfaces 10.0.0.7 fe80::/10

#include <corelib/text/zstring.h>
#include <corelib/tools/zlist.h>
#include <network/kernel/zhostaddress.h>
#include <network/kernel/znetworkinterface.h>

#include <cstdio>

static const char *text(const ZString &s, ZByteArray &keep)
{
    keep = s.toUtf8();
    return keep.constData();
}

static void listInterfaces()
{
    ZByteArray a, b;
    for (const ZNetworkInterface &i : ZNetworkInterface::allInterfaces()) {
        std::printf("%d: %s%s%s  %s\n", i.index(), text(i.name(), a),
                    (i.flags() & ZNetworkInterface::IsUp) ? " up" : " down",
                    (i.flags() & ZNetworkInterface::IsLoopBack) ? " loopback" : "",
                    text(i.hardwareAddress(), b));
        for (const ZNetworkAddressEntry &e : i.addressEntries()) {
            std::printf("    %s/%d", text(e.ip().toString(), a), e.prefixLength());
            if (!e.broadcast().isNull())
                std::printf(" broadcast %s", text(e.broadcast().toString(), b));
            std::printf("\n");
        }
    }
}

// Names the interfaces whose networks hold the address.
static void describe(const ZString &arg)
{
    ZByteArray a, b;
    const ZHostAddress address(arg);
    if (address.isNull()) {
        const std::pair<ZHostAddress, int> subnet = ZHostAddress::parseSubnet(arg);
        if (subnet.second < 0) {
            std::printf("%s: neither an address nor a subnet\n", text(arg, a));
            return;
        }
        std::printf("%s: subnet %s/%d\n", text(arg, a), text(subnet.first.toString(), b), subnet.second);
        for (const ZHostAddress &mine : ZNetworkInterface::allAddresses()) {
            if (mine.isInSubnet(subnet))
                std::printf("    holds %s\n", text(mine.toString(), a));
        }
        return;
    }
    std::printf("%s: %s address %s%s\n", text(arg, a),
                address.protocol() == ZAbstractSocketEnums::IPv4Protocol ? "IPv4" : "IPv6",
                text(address.toString(), b), address.isLoopback() ? " (loopback)" : "");
    for (const ZNetworkInterface &i : ZNetworkInterface::allInterfaces()) {
        for (const ZNetworkAddressEntry &e : i.addressEntries()) {
            if (e.prefixLength() >= 0 && address.isInSubnet(e.ip(), e.prefixLength()))
                std::printf("    on the network of %s (%s)\n", text(i.name(), a), text(e.ip().toString(), b));
        }
    }
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        listInterfaces();
        return 0;
    }
    for (int i = 1; i < argc; ++i)
        describe(ZString::fromLocal8Bit(argv[i]));
    return 0;
}
