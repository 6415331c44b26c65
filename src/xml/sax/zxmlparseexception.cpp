#include "xml/sax/zxmlparseexception.h"

class ZXmlParseExceptionPrivate
{
public:
    ZString msg;
    int column = -1;
    int line = -1;
    ZString pub;
    ZString sys;
};

ZXmlParseException::ZXmlParseException(const ZString &name, int c, int l, const ZString &p,
                                       const ZString &s)
    : d(new ZXmlParseExceptionPrivate { name, c, l, p, s })
{
}

ZXmlParseException::ZXmlParseException(const ZXmlParseException &other)
    : d(new ZXmlParseExceptionPrivate(*other.d))
{
}

ZXmlParseException &ZXmlParseException::operator=(const ZXmlParseException &other)
{
    *d = *other.d;
    return *this;
}

ZXmlParseException::~ZXmlParseException() = default;

int ZXmlParseException::columnNumber() const { return d->column; }
int ZXmlParseException::lineNumber() const { return d->line; }
ZString ZXmlParseException::publicId() const { return d->pub; }
ZString ZXmlParseException::systemId() const { return d->sys; }
ZString ZXmlParseException::message() const { return d->msg; }
