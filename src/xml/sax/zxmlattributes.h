#ifndef ZXMLATTRIBUTES_H
#define ZXMLATTRIBUTES_H

#include "xml/zxmlglobal.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zlist.h"

// The attributes of one start tag, in the order they were read.
class Z_XML_EXPORT ZXmlAttributes
{
public:
    ZXmlAttributes();
    ZXmlAttributes(const ZXmlAttributes &other);
    ZXmlAttributes &operator=(const ZXmlAttributes &other);
    virtual ~ZXmlAttributes();

    int index(const ZString &qName) const;
    int index(ZLatin1String qName) const;
    int index(const ZString &uri, const ZString &localPart) const;
    int length() const;
    int count() const { return length(); }
    ZString localName(int index) const;
    ZString qName(int index) const;
    ZString uri(int index) const;
    ZString type(int index) const;
    ZString type(const ZString &qName) const;
    ZString type(const ZString &uri, const ZString &localName) const;
    ZString value(int index) const;
    ZString value(const ZString &qName) const;
    ZString value(ZLatin1String qName) const;
    ZString value(const ZString &uri, const ZString &localName) const;

    void clear();
    void append(const ZString &qName, const ZString &uri, const ZString &localPart, const ZString &value);

private:
    struct Attribute {
        ZString qname, uri, localname, value;
    };
    ZList<Attribute> attList;
};

#endif // ZXMLATTRIBUTES_H
