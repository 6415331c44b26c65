#ifndef ZXMLPARSEEXCEPTION_H
#define ZXMLPARSEEXCEPTION_H

#include "xml/zxmlglobal.h"
#include "corelib/text/zstring.h"

#include <memory>

class ZXmlParseExceptionPrivate;

// What went wrong, and where, for an error handler.
class Z_XML_EXPORT ZXmlParseException
{
public:
    explicit ZXmlParseException(const ZString &name = ZString(), int c = -1, int l = -1,
                                const ZString &p = ZString(), const ZString &s = ZString());
    ZXmlParseException(const ZXmlParseException &other);
    ZXmlParseException &operator=(const ZXmlParseException &other);
    ~ZXmlParseException();

    int columnNumber() const;
    int lineNumber() const;
    ZString publicId() const;
    ZString systemId() const;
    ZString message() const;

private:
    std::unique_ptr<ZXmlParseExceptionPrivate> d;
};

#endif // ZXMLPARSEEXCEPTION_H
