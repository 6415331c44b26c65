// Host address texts, subnet texts and the address's stream form from untrusted input.
//
// Input: one byte of flags, then the data. Bit 0: the text is UTF-16 little-endian, else
// UTF-8. Bits 1-2: 0 address text, 1 subnet text, 2 stream form (bit 3: little-endian).
// An address that parses prints and parses back to the same address and scope; a valid
// subnet holds its own network, has a prefix within the protocol's width and prints back
// to itself; a stream that reads cleanly writes back to an address that reads the same.

#include "fuzz_common.h"

#include "corelib/io/zdatastream.h"
#include "corelib/text/zstring.h"
#include "network/kernel/zhostaddress.h"

#include <cstdint>

namespace {

typedef ZAbstractSocketEnums P;

void checkText(const ZString &text)
{
    const ZHostAddress lazy(text);
    ZHostAddress eager;
    const bool ok = eager.setAddress(text);
    FUZZ_CHECK(ok == !lazy.isNull());
    FUZZ_CHECK(lazy == eager);
    if (!ok)
        return;
    FUZZ_CHECK(eager.protocol() == P::IPv4Protocol || eager.protocol() == P::IPv6Protocol);
    const ZHostAddress again(eager.toString());
    FUZZ_CHECK(again == eager);
    FUZZ_CHECK(again.scopeId() == eager.scopeId());
    FUZZ_CHECK(again.toString() == eager.toString());
    FUZZ_CHECK(eager.isInSubnet(eager, 128));
}

void checkSubnet(const ZString &text)
{
    const std::pair<ZHostAddress, int> subnet = ZHostAddress::parseSubnet(text);
    if (subnet.second < 0) {
        FUZZ_CHECK(subnet.first.isNull());
        return;
    }
    const P::NetworkLayerProtocol protocol = subnet.first.protocol();
    FUZZ_CHECK(protocol == P::IPv4Protocol || protocol == P::IPv6Protocol);
    FUZZ_CHECK(subnet.second <= (protocol == P::IPv4Protocol ? 32 : 128));
    FUZZ_CHECK(subnet.first.isInSubnet(subnet));
    ZString printed = subnet.first.toString();
    printed += ZLatin1Char('/');
    printed += ZString::number(subnet.second);
    const std::pair<ZHostAddress, int> again = ZHostAddress::parseSubnet(printed);
    FUZZ_CHECK(again.second == subnet.second);
    FUZZ_CHECK(again.first == subnet.first);
}

void checkStream(const ZByteArray &bytes, bool littleEndian)
{
    const ZDataStream::ByteOrder order = littleEndian ? ZDataStream::LittleEndian : ZDataStream::BigEndian;
    ZDataStream in(bytes);
    in.setByteOrder(order);
    ZHostAddress address(ZHostAddress::LoopbackIPv4);
    in >> address;
    if (in.status() != ZDataStream::Ok)
        return;
    ZByteArray written;
    {
        ZDataStream out(&written, ZIODevice::WriteOnly);
        out.setByteOrder(order);
        out << address;
    }
    ZDataStream back(written);
    back.setByteOrder(order);
    ZHostAddress again;
    back >> again;
    FUZZ_CHECK(back.status() == ZDataStream::Ok);
    FUZZ_CHECK(back.atEnd());
    FUZZ_CHECK(again == address);
    FUZZ_CHECK(again.protocol() == address.protocol());
    FUZZ_CHECK(again.scopeId() == address.scopeId());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t flags = in.byte();
    switch ((flags >> 1) & 3) {
    case 2:
        checkStream(in.rest(), flags & 8);
        break;
    default: {
        const ZString text = (flags & 1) ? in.utf16Rest() : ZString::fromUtf8(in.rest());
        if ((flags >> 1) & 1)
            checkSubnet(text);
        else
            checkText(text);
        break;
    }
    }
    return 0;
}
