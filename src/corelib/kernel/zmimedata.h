#ifndef ZMIMEDATA_H
#define ZMIMEDATA_H

// Data in several formats, each named by a MIME type, as the clipboard, drag and drop and
// item models exchange it. Values are kept as variants; asking for a format in another
// type converts between the usual representations. Subclasses may produce data lazily
// by overriding retrieveData().

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zlist.h"

class ZMimeDataPrivate;
class ZUrl;

class Z_CORE_EXPORT ZMimeData : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZMimeData)

public:
    ZMimeData();
    ~ZMimeData();

    ZList<ZUrl> urls() const;
    void setUrls(const ZList<ZUrl> &urls);
    bool hasUrls() const;

    ZString text() const;
    void setText(const ZString &text);
    bool hasText() const;

    ZString html() const;
    void setHtml(const ZString &html);
    bool hasHtml() const;

    // Images, pixmaps and colours are GUI values: the core stores and returns the
    // variants as given and leaves their conversions to the GUI library's handler.
    ZVariant imageData() const;
    void setImageData(const ZVariant &image);
    bool hasImage() const;

    ZVariant colorData() const;
    void setColorData(const ZVariant &color);
    bool hasColor() const;

    ZByteArray data(const ZString &mimetype) const;
    // Storing a format again replaces its entry and moves it to the end of formats().
    void setData(const ZString &mimetype, const ZByteArray &data);
    void removeFormat(const ZString &mimetype);

    virtual bool hasFormat(const ZString &mimetype) const;
    virtual ZStringList formats() const;

    void clear();

protected:
    // The stored value of the format, or an invalid variant. The requested type is a
    // hint for subclasses that produce data on demand.
    virtual ZVariant retrieveData(const ZString &mimetype, ZVariant::Type preferredType) const;

private:
    Z_DISABLE_COPY(ZMimeData)
};

#endif // ZMIMEDATA_H
