#ifndef ZXMLNAMESPACESUPPORT_H
#define ZXMLNAMESPACESUPPORT_H

#include "xml/zxmlglobal.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <memory>

class ZXmlNamespaceSupportPrivate;

// Prefix bindings in scope, one context per open element.
class Z_XML_EXPORT ZXmlNamespaceSupport
{
public:
    ZXmlNamespaceSupport();
    ~ZXmlNamespaceSupport();
    ZXmlNamespaceSupport(const ZXmlNamespaceSupport &) = delete;
    ZXmlNamespaceSupport &operator=(const ZXmlNamespaceSupport &) = delete;

    void setPrefix(const ZString &pre, const ZString &uri);

    ZString prefix(const ZString &uri) const;
    ZString uri(const ZString &prefix) const;
    void splitName(const ZString &qname, ZString &prefix, ZString &localname) const;
    void processName(const ZString &qname, bool isAttribute, ZString &nsuri, ZString &localname) const;
    ZStringList prefixes() const;
    ZStringList prefixes(const ZString &uri) const;

    void pushContext();
    void popContext();
    void reset();

    // The number of bindings of the current context (the reader compares it across a pop).
    int contextSize() const;

private:
    std::unique_ptr<ZXmlNamespaceSupportPrivate> d;
};

#endif // ZXMLNAMESPACESUPPORT_H
