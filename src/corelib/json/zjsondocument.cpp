#include "corelib/json/zjson_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"

const uint ZJsonDocument::BinaryFormatTag = ('z') | ('b' << 8) | ('j' << 16) | ('s' << 24);

ZJsonDocument::ZJsonDocument()
    : d(nullptr)
{
}

ZJsonDocument::ZJsonDocument(const ZJsonObject &object)
    : d(nullptr)
{
    setObject(object);
}

ZJsonDocument::ZJsonDocument(const ZJsonArray &array)
    : d(nullptr)
{
    setArray(array);
}

ZJsonDocument::ZJsonDocument(ZJsonPrivate::Data *data)
    : d(data)
{
    Z_ASSERT(d);
    d->ref.ref();
}

ZJsonDocument::~ZJsonDocument()
{
    ZJsonPrivate::releaseData(d);
}

ZJsonDocument::ZJsonDocument(const ZJsonDocument &other)
    : d(other.d)
{
    ZJsonPrivate::retainData(d);
}

ZJsonDocument &ZJsonDocument::operator=(const ZJsonDocument &other)
{
    ZJsonPrivate::assignData(d, other.d);
    return *this;
}

ZJsonDocument ZJsonDocument::fromRawData(const char *data, int size, DataValidation validation)
{
    if (zuintptr(data) & 3) {
        zWarning() << "ZJsonDocument::fromRawData: data has to have 4 byte alignment";
        return ZJsonDocument();
    }

    ZJsonPrivate::Data *d = new ZJsonPrivate::Data(const_cast<char *>(data), size);
    d->ownsBlock = false;

    if (validation != TrustData) {
        // The head must be read before the root's size can be checked against the bytes.
        const bool fits = size >= int(sizeof(ZJsonPrivate::Header) + sizeof(ZJsonPrivate::Base))
                          && zint64(sizeof(ZJsonPrivate::Header)) + d->root()->size <= zint64(size);
        if (!fits || !d->isValid()) {
            delete d;
            return ZJsonDocument();
        }
    }

    return ZJsonDocument(d);
}

const char *ZJsonDocument::rawData(int *size) const
{
    if (!d) {
        *size = 0;
        return nullptr;
    }
    *size = d->allocated;
    return d->rawData;
}

ZJsonDocument ZJsonDocument::fromBinaryData(const ZByteArray &data, DataValidation validation)
{
    const int headSize = int(sizeof(ZJsonPrivate::Header) + sizeof(ZJsonPrivate::Base));
    if (data.size() < headSize)
        return ZJsonDocument();

    ZJsonPrivate::Header h;
    memcpy(&h, data.constData(), sizeof(ZJsonPrivate::Header));
    ZJsonPrivate::Base root;
    memcpy(&root, data.constData() + sizeof(ZJsonPrivate::Header), sizeof(ZJsonPrivate::Base));

    if (h.tag != BinaryFormatTag || h.version != 1u
        || zint64(sizeof(ZJsonPrivate::Header)) + root.size > zint64(data.size()))
        return ZJsonDocument();

    const uint size = uint(sizeof(ZJsonPrivate::Header)) + root.size;
    char *raw = static_cast<char *>(malloc(size));
    if (!raw)
        return ZJsonDocument();
    memcpy(raw, data.constData(), size);
    ZJsonPrivate::Data *d = new ZJsonPrivate::Data(raw, int(size));

    // A root shorter than its head would be read past the copy, even when trusted.
    if (root.size < sizeof(ZJsonPrivate::Base) || (validation != TrustData && !d->isValid())) {
        delete d;
        return ZJsonDocument();
    }

    return ZJsonDocument(d);
}

ZByteArray ZJsonDocument::toBinaryData() const
{
    if (!d || !d->rawData)
        return ZByteArray();
    return ZByteArray(d->rawData, int(sizeof(ZJsonPrivate::Header) + d->root()->size));
}

ZJsonDocument ZJsonDocument::fromVariant(const ZVariant &variant)
{
    ZJsonDocument doc;
    switch (variant.userType()) {
    case ZMetaType::ZVariantMap:
        doc.setObject(ZJsonObject::fromVariantMap(variant.toMap()));
        break;
    case ZMetaType::ZVariantList:
        doc.setArray(ZJsonArray::fromVariantList(variant.toList()));
        break;
    case ZMetaType::ZStringList:
        doc.setArray(ZJsonArray::fromStringList(variant.toStringList()));
        break;
    default:
        break;
    }
    return doc;
}

ZVariant ZJsonDocument::toVariant() const
{
    if (!d)
        return ZVariant();
    if (d->root()->isArray())
        return ZJsonArray(d, static_cast<ZJsonPrivate::Array *>(d->root())).toVariantList();
    return ZJsonObject(d, static_cast<ZJsonPrivate::Object *>(d->root())).toVariantMap();
}

bool ZJsonDocument::isEmpty() const
{
    return !d;
}

bool ZJsonDocument::isNull() const
{
    return !d;
}

bool ZJsonDocument::isArray() const
{
    return d && d->root()->isArray();
}

bool ZJsonDocument::isObject() const
{
    return d && d->root()->isObject();
}

ZJsonObject ZJsonDocument::object() const
{
    if (d && d->root()->isObject())
        return ZJsonObject(d, static_cast<ZJsonPrivate::Object *>(d->root()));
    return ZJsonObject();
}

ZJsonArray ZJsonDocument::array() const
{
    if (d && d->root()->isArray())
        return ZJsonArray(d, static_cast<ZJsonPrivate::Array *>(d->root()));
    return ZJsonArray();
}

void ZJsonDocument::setObject(const ZJsonObject &object)
{
    if (d && !d->ref.deref())
        delete d;

    d = object.d;

    if (!d) {
        d = new ZJsonPrivate::Data(0, ZJsonValue::Object);
    } else if (d->wasteCount || object.o != d->root()) {
        // The document's block is the object's record alone, without waste.
        ZJsonObject o(object);
        if (o.d->wasteCount)
            o.compact();
        else
            o.detach();
        d = o.d;
        d->ref.ref(); // before the copy lets go of it
        return;
    }
    d->ref.ref();
}

void ZJsonDocument::setArray(const ZJsonArray &array)
{
    if (d && !d->ref.deref())
        delete d;

    d = array.d;

    if (!d) {
        d = new ZJsonPrivate::Data(0, ZJsonValue::Array);
    } else if (d->wasteCount || array.a != d->root()) {
        ZJsonArray a(array);
        if (a.d->wasteCount)
            a.compact();
        else
            a.detach();
        d = a.d;
        d->ref.ref(); // before the copy lets go of it
        return;
    }
    d->ref.ref();
}

bool ZJsonDocument::operator==(const ZJsonDocument &other) const
{
    if (d == other.d)
        return true;
    if (!d || !other.d)
        return false;
    if (d->root()->isArray() != other.d->root()->isArray())
        return false;
    if (d->root()->isObject())
        return ZJsonObject(d, static_cast<ZJsonPrivate::Object *>(d->root()))
               == ZJsonObject(other.d, static_cast<ZJsonPrivate::Object *>(other.d->root()));
    return ZJsonArray(d, static_cast<ZJsonPrivate::Array *>(d->root()))
           == ZJsonArray(other.d, static_cast<ZJsonPrivate::Array *>(other.d->root()));
}
