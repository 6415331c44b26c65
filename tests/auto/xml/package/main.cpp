#include <xml/sax/zxmlattributes.h>
#include <xml/sax/zxmlinputsource.h>

#include <cstdio>

int main()
{
    ZXmlInputSource source;
    source.setData(ZString::fromLatin1("<a/>"));
    ZXmlAttributes atts;
    atts.append(ZString::fromLatin1("x"), ZString(), ZString::fromLatin1("x"), ZString::fromLatin1("1"));
    if (source.next() != ZLatin1Char('<') || atts.value(ZString::fromLatin1("x")) != ZLatin1String("1")) {
        std::fprintf(stderr, "wrong result\n");
        return 1;
    }
    std::puts("ok");
    return 0;
}
