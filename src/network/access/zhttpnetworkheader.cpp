#include "network/access/zhttpnetworkheader_p.h"

#include <limits>

ZHttpNetworkHeader::~ZHttpNetworkHeader() = default;

bool zHttpFieldNameEquals(const ZByteArray &a, const ZByteArray &b)
{
    const int n = a.size();
    if (n != b.size())
        return false;
    const char *pa = a.constData();
    const char *pb = b.constData();
    for (int i = 0; i < n; ++i) {
        char x = pa[i], y = pb[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

ZHttpNetworkHeaderPrivate::ZHttpNetworkHeaderPrivate(const ZUrl &newUrl) : url(newUrl)
{
}

ZHttpNetworkHeaderPrivate::ZHttpNetworkHeaderPrivate(const ZHttpNetworkHeaderPrivate &other)
    : ZSharedData(other), url(other.url), fields(other.fields)
{
}

zint64 ZHttpNetworkHeaderPrivate::contentLength() const
{
    static const ZByteArray name("content-length");
    for (const ZHttpHeaderField &field : fields) {
        if (!zHttpFieldNameEquals(field.first, name))
            continue;
        bool ok = false;
        const zulonglong length = field.second.toULongLong(&ok);
        // A length that does not fit the signed result reads as no length at all.
        if (!ok || length > zulonglong(std::numeric_limits<zint64>::max()))
            return -1;
        return zint64(length);
    }
    return -1;
}

void ZHttpNetworkHeaderPrivate::setContentLength(zint64 length)
{
    setHeaderField("Content-Length", ZByteArray::number(zlonglong(length)));
}

ZList<ZByteArray> ZHttpNetworkHeaderPrivate::headerValues(const ZByteArray &name) const
{
    ZList<ZByteArray> values;
    for (const ZHttpHeaderField &field : fields) {
        if (zHttpFieldNameEquals(field.first, name))
            values.append(field.second);
    }
    return values;
}

ZByteArray ZHttpNetworkHeaderPrivate::headerField(const ZByteArray &name, const ZByteArray &defaultValue) const
{
    const ZList<ZByteArray> values = headerValues(name);
    if (values.isEmpty())
        return defaultValue;
    ZByteArray joined = values.at(0);
    for (int i = 1; i < values.size(); ++i) {
        joined += ", ";
        joined += values.at(i);
    }
    return joined;
}

void ZHttpNetworkHeaderPrivate::setHeaderField(const ZByteArray &name, const ZByteArray &data)
{
    ZHttpHeaderFieldList kept;
    kept.reserve(fields.size() + 1);
    for (const ZHttpHeaderField &field : fields) {
        if (!zHttpFieldNameEquals(field.first, name))
            kept.append(field);
    }
    kept.append(ZHttpHeaderField(name, data));
    fields = kept;
}

bool ZHttpNetworkHeaderPrivate::operator==(const ZHttpNetworkHeaderPrivate &other) const
{
    return url == other.url;
}
