#ifndef ZXMLINPUTSOURCE_H
#define ZXMLINPUTSOURCE_H

#include "xml/zxmlglobal.h"
#include "corelib/text/zstring.h"

#include <memory>

class ZByteArray;
class ZIODevice;
class ZXmlInputSourcePrivate;

// Characters for the reader: set text, set bytes (encoding detected), or read from a device.
class Z_XML_EXPORT ZXmlInputSource
{
public:
    ZXmlInputSource();
    explicit ZXmlInputSource(ZIODevice *dev);
    virtual ~ZXmlInputSource();
    ZXmlInputSource(const ZXmlInputSource &) = delete;
    ZXmlInputSource &operator=(const ZXmlInputSource &) = delete;

    virtual void setData(const ZString &dat);
    virtual void setData(const ZByteArray &dat);
    virtual void fetchData();
    virtual ZString data() const;
    virtual ZChar next();
    virtual void reset();

    static const ushort EndOfData;
    static const ushort EndOfDocument;

protected:
    virtual ZString fromRawData(const ZByteArray &data, bool beginning = false);

private:
    std::unique_ptr<ZXmlInputSourcePrivate> d;
    // The reader takes a plain source's text in blocks rather than unit by unit.
    friend class ZXmlSimpleReaderPrivate;
};

#endif // ZXMLINPUTSOURCE_H
