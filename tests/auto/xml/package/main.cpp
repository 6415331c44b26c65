#include <xml/dom/zdom.h>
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
    // The DOM from the installed headers: a tree read from text, an element of it, written back.
    ZDomDocument doc;
    ZString error;
    if (!doc.setContent(ZString::fromLatin1("<a x='1'>t\r\n</a>"), &error)) {
        std::fprintf(stderr, "not read: %s\n", error.toUtf8().constData());
        return 1;
    }
    const ZDomElement root = doc.documentElement();
    if (root.tagName() != ZLatin1String("a") || root.attribute(ZString::fromLatin1("x")) != ZLatin1String("1")
        || root.text() != ZLatin1String("t\n") || !doc.toString(-1).contains(ZLatin1String("<a x=\"1\">"))) {
        std::fprintf(stderr, "wrong tree: %s\n", doc.toString(-1).toUtf8().constData());
        return 1;
    }
    std::puts("ok");
    return 0;
}
