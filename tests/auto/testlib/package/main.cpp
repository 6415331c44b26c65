#include <testlib/ztestcase.h>

#include <cstdio>
#include <cstring>
#include <memory>

int main()
{
    std::unique_ptr<char[]> hex(ZTest::toHexRepresentation("\x01\xff", 2));
    if (std::strcmp(hex.get(), "01 FF") != 0 || ZTest::keyToAscii(ZTest::asciiToKey('q')) != 'q') {
        std::fprintf(stderr, "wrong result: %s\n", hex.get());
        return 1;
    }
    std::puts("ok");
    return 0;
}
