#include <corelib/text/zstring.h>
#include <network/kernel/zhostaddress.h>

#include <cstdio>

int main()
{
    const ZHostAddress address(ZString::fromLatin1("::ffff:10.1.2.3"));
    const auto subnet = ZHostAddress::parseSubnet(ZString::fromLatin1("10.0.0.0/8"));
    if (address.protocol() != ZAbstractSocketEnums::IPv6Protocol || address.toIPv4Address() != 0x0a010203u
        || subnet.second != 8 || ZHostAddress(address.toIPv4Address()).isInSubnet(subnet) == false) {
        std::fprintf(stderr, "wrong result: %s\n", address.toString().toUtf8().constData());
        return 1;
    }
    std::puts("ok");
    return 0;
}
