#include "xml/sax/zxmlattributes.h"

ZXmlAttributes::ZXmlAttributes() = default;
ZXmlAttributes::ZXmlAttributes(const ZXmlAttributes &other) = default;
ZXmlAttributes &ZXmlAttributes::operator=(const ZXmlAttributes &other) = default;
ZXmlAttributes::~ZXmlAttributes() = default;

int ZXmlAttributes::index(const ZString &qName) const
{
    for (int i = 0; i < attList.size(); ++i) {
        if (attList.at(i).qname == qName)
            return i;
    }
    return -1;
}

int ZXmlAttributes::index(ZLatin1String qName) const
{
    for (int i = 0; i < attList.size(); ++i) {
        if (attList.at(i).qname == qName)
            return i;
    }
    return -1;
}

int ZXmlAttributes::index(const ZString &uri, const ZString &localPart) const
{
    for (int i = 0; i < attList.size(); ++i) {
        const Attribute &a = attList.at(i);
        if (a.uri == uri && a.localname == localPart)
            return i;
    }
    return -1;
}

int ZXmlAttributes::length() const { return attList.size(); }
ZString ZXmlAttributes::localName(int index) const { return attList.at(index).localname; }
ZString ZXmlAttributes::qName(int index) const { return attList.at(index).qname; }
ZString ZXmlAttributes::uri(int index) const { return attList.at(index).uri; }
ZString ZXmlAttributes::value(int index) const { return attList.at(index).value; }

// A non-validating reader knows no declared types.
ZString ZXmlAttributes::type(int) const { return ZString::fromLatin1("CDATA"); }
ZString ZXmlAttributes::type(const ZString &) const { return ZString::fromLatin1("CDATA"); }
ZString ZXmlAttributes::type(const ZString &, const ZString &) const { return ZString::fromLatin1("CDATA"); }

ZString ZXmlAttributes::value(const ZString &qName) const
{
    const int i = index(qName);
    return i < 0 ? ZString() : attList.at(i).value;
}

ZString ZXmlAttributes::value(ZLatin1String qName) const
{
    const int i = index(qName);
    return i < 0 ? ZString() : attList.at(i).value;
}

ZString ZXmlAttributes::value(const ZString &uri, const ZString &localName) const
{
    const int i = index(uri, localName);
    return i < 0 ? ZString() : attList.at(i).value;
}

void ZXmlAttributes::clear() { attList.clear(); }

void ZXmlAttributes::append(const ZString &qName, const ZString &uri, const ZString &localPart,
                            const ZString &value)
{
    attList.append(Attribute { qName, uri, localPart, value });
}
