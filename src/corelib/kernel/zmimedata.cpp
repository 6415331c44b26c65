#include "corelib/kernel/zmimedata.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/io/zurl.h"
#include "corelib/kernel/zobject_p.h"

namespace {

const char textPlainFormat[] = "text/plain";
const char textHtmlFormat[] = "text/html";
const char uriListFormat[] = "text/uri-list";
const char imageFormat[] = "application/x-zo-image";
const char colorFormat[] = "application/x-color";

struct MimeDataEntry
{
    ZString format;
    ZVariant data;
};

bool isPair(int a, int b, int x, int y)
{
    return (a == x && b == y) || (a == y && b == x);
}

// One URL per non-empty line; CR LF line ends and a C string's final NUL are tolerated.
ZVariant urlsFromBytes(ZByteArray bytes)
{
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    ZVariantList list;
    const ZList<ZByteArray> lines = bytes.split('\n');
    for (const ZByteArray &line : lines) {
        const ZByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            list.append(ZVariant(ZUrl::fromEncoded(trimmed)));
    }
    return ZVariant(list);
}

} // namespace

class ZMimeDataPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZMimeData)

public:
    void removeData(const ZString &format);
    void setData(const ZString &format, const ZVariant &data);
    ZVariant getData(const ZString &format) const;
    ZVariant retrieveTypedData(const ZString &format, int type) const;

    // In the order of the last store of each format; at most one entry per format.
    ZList<MimeDataEntry> dataList;
};

void ZMimeDataPrivate::removeData(const ZString &format)
{
    for (int i = 0; i < dataList.size(); ++i) {
        if (dataList.at(i).format == format) {
            dataList.removeAt(i);
            return;
        }
    }
}

void ZMimeDataPrivate::setData(const ZString &format, const ZVariant &data)
{
    removeData(format);
    dataList.append(MimeDataEntry{format, data});
}

ZVariant ZMimeDataPrivate::getData(const ZString &format) const
{
    for (const MimeDataEntry &entry : dataList) {
        if (entry.format == format)
            return entry.data;
    }
    return ZVariant();
}

ZVariant ZMimeDataPrivate::retrieveTypedData(const ZString &format, int type) const
{
    ZVariant data = z_func()->retrieveData(format, ZVariant::Type(type));

    // Plain text falls back on the display form of the URLs.
    if (format == ZLatin1String(textPlainFormat) && !data.isValid()) {
        data = retrieveTypedData(ZLatin1String(uriListFormat), ZVariant::List);
        if (data.userType() == ZMetaType::ZUrl) {
            data = ZVariant(data.toUrl().toDisplayString());
        } else if (data.userType() == ZMetaType::ZVariantList) {
            ZString text;
            int numUrls = 0;
            const ZVariantList list = data.toList();
            for (const ZVariant &element : list) {
                if (element.userType() == ZMetaType::ZUrl) {
                    text += element.toUrl().toDisplayString() + ZLatin1Char('\n');
                    ++numUrls;
                }
            }
            if (numUrls == 1)
                text.chop(1);
            data = ZVariant(text);
        }
    }

    const int held = data.userType();
    if (held == type || !data.isValid())
        return data;

    // The caller converts between a URL and a list, and between an image and a pixmap.
    if (isPair(held, type, ZMetaType::ZUrl, ZMetaType::ZVariantList)
        || isPair(held, type, ZMetaType::ZImage, ZMetaType::ZPixmap))
        return data;

    if (held == ZMetaType::ZByteArray) {
        switch (type) {
        case ZMetaType::ZString: {
            const ZByteArray bytes = data.toByteArray();
            if (format == ZLatin1String(textHtmlFormat)) {
                ZTextCodec *codec =
                        ZTextCodec::codecForHtml(bytes, ZTextCodec::codecForName("UTF-8"));
                return ZVariant(codec->toUnicode(bytes));
            }
            return ZVariant(ZString::fromUtf8(bytes));
        }
        case ZMetaType::ZColor: {
            ZVariant converted = data;
            converted.convert(ZMetaType::ZColor);
            return converted;
        }
        case ZMetaType::ZVariantList:
            if (format != ZLatin1String(uriListFormat))
                break;
            return urlsFromBytes(data.toByteArray());
        case ZMetaType::ZUrl:
            return urlsFromBytes(data.toByteArray());
        default:
            break;
        }
        return data;
    }

    if (type == ZMetaType::ZByteArray) {
        switch (held) {
        case ZMetaType::ZColor:
            return ZVariant(data.toByteArray());
        case ZMetaType::ZString:
            return ZVariant(data.toString().toUtf8());
        case ZMetaType::ZUrl:
            return ZVariant(data.toUrl().toEncoded(ZUrl::FullyEncoded));
        case ZMetaType::ZVariantList: {
            ZByteArray result;
            const ZVariantList list = data.toList();
            for (const ZVariant &element : list) {
                if (element.userType() == ZMetaType::ZUrl) {
                    result += element.toUrl().toEncoded(ZUrl::FullyEncoded);
                    result += "\r\n";
                }
            }
            if (!result.isEmpty())
                return ZVariant(result);
            break;
        }
        default:
            break;
        }
    }
    return data;
}

ZMimeData::ZMimeData() : ZObject(*new ZMimeDataPrivate, nullptr) {}

ZMimeData::~ZMimeData() {}

ZList<ZUrl> ZMimeData::urls() const
{
    Z_D(const ZMimeData);
    const ZVariant data = d->retrieveTypedData(ZLatin1String(uriListFormat), ZVariant::List);
    ZList<ZUrl> urls;
    if (data.userType() == ZMetaType::ZUrl) {
        urls.append(data.toUrl());
    } else if (data.userType() == ZMetaType::ZVariantList) {
        const ZVariantList list = data.toList();
        for (const ZVariant &element : list) {
            if (element.userType() == ZMetaType::ZUrl)
                urls.append(element.toUrl());
        }
    }
    return urls;
}

void ZMimeData::setUrls(const ZList<ZUrl> &urls)
{
    Z_D(ZMimeData);
    ZVariantList list;
    list.reserve(urls.size());
    for (const ZUrl &url : urls)
        list.append(ZVariant(url));
    d->setData(ZLatin1String(uriListFormat), ZVariant(list));
}

bool ZMimeData::hasUrls() const
{
    return hasFormat(ZLatin1String(uriListFormat));
}

ZString ZMimeData::text() const
{
    Z_D(const ZMimeData);
    return d->retrieveTypedData(ZLatin1String(textPlainFormat), ZVariant::String).toString();
}

void ZMimeData::setText(const ZString &text)
{
    Z_D(ZMimeData);
    d->setData(ZLatin1String(textPlainFormat), ZVariant(text));
}

bool ZMimeData::hasText() const
{
    return hasFormat(ZLatin1String(textPlainFormat)) || hasUrls();
}

ZString ZMimeData::html() const
{
    Z_D(const ZMimeData);
    return d->retrieveTypedData(ZLatin1String(textHtmlFormat), ZVariant::String).toString();
}

void ZMimeData::setHtml(const ZString &html)
{
    Z_D(ZMimeData);
    d->setData(ZLatin1String(textHtmlFormat), ZVariant(html));
}

bool ZMimeData::hasHtml() const
{
    return hasFormat(ZLatin1String(textHtmlFormat));
}

ZVariant ZMimeData::imageData() const
{
    Z_D(const ZMimeData);
    return d->retrieveTypedData(ZLatin1String(imageFormat), ZMetaType::ZImage);
}

void ZMimeData::setImageData(const ZVariant &image)
{
    Z_D(ZMimeData);
    d->setData(ZLatin1String(imageFormat), image);
}

bool ZMimeData::hasImage() const
{
    return hasFormat(ZLatin1String(imageFormat));
}

ZVariant ZMimeData::colorData() const
{
    Z_D(const ZMimeData);
    return d->retrieveTypedData(ZLatin1String(colorFormat), ZMetaType::ZColor);
}

void ZMimeData::setColorData(const ZVariant &color)
{
    Z_D(ZMimeData);
    d->setData(ZLatin1String(colorFormat), color);
}

bool ZMimeData::hasColor() const
{
    return hasFormat(ZLatin1String(colorFormat));
}

ZByteArray ZMimeData::data(const ZString &mimetype) const
{
    Z_D(const ZMimeData);
    return d->retrieveTypedData(mimetype, ZVariant::ByteArray).toByteArray();
}

void ZMimeData::setData(const ZString &mimetype, const ZByteArray &data)
{
    Z_D(ZMimeData);
    d->setData(mimetype, ZVariant(data));
}

void ZMimeData::removeFormat(const ZString &mimetype)
{
    Z_D(ZMimeData);
    d->removeData(mimetype);
}

bool ZMimeData::hasFormat(const ZString &mimetype) const
{
    return formats().contains(mimetype);
}

ZStringList ZMimeData::formats() const
{
    Z_D(const ZMimeData);
    ZStringList list;
    list.reserve(d->dataList.size());
    for (const MimeDataEntry &entry : d->dataList)
        list.append(entry.format);
    return list;
}

void ZMimeData::clear()
{
    Z_D(ZMimeData);
    d->dataList.clear();
}

ZVariant ZMimeData::retrieveData(const ZString &mimetype, ZVariant::Type) const
{
    Z_D(const ZMimeData);
    return d->getData(mimetype);
}
