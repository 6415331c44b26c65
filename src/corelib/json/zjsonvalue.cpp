#include "corelib/json/zjson_p.h"

#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"

namespace {

ZStringData *shareText(const ZString &s)
{
    ZString copy(s);
    ZStringData *d = copy.data_ptr();
    d->ref.ref();
    return d;
}

// Hands one reference on the text back to a ZString, which releases it.
void releaseText(ZStringData *d)
{
    ZStringDataPtr p = {d};
    ZString adopt(p);
}

ZString textOf(ZStringData *d)
{
    d->ref.ref();
    ZStringDataPtr p = {d};
    return ZString(p);
}

} // namespace

ZJsonValue::ZJsonValue(Type type)
    : ui(0), d(nullptr), t(type)
{
}

ZJsonValue::ZJsonValue(ZJsonPrivate::Data *data, ZJsonPrivate::Base *record, const ZJsonPrivate::Value &v)
    : ui(0), d(nullptr)
{
    switch (v.type()) {
    case Null:
        t = Null;
        break;
    case Bool:
        t = Bool;
        b = v.toBoolean();
        break;
    case Double:
        t = Double;
        dbl = v.toDouble(record);
        break;
    case String:
        t = String;
        stringData = shareText(v.toString(record));
        break;
    case Array:
    case Object:
        t = Type(v.type());
        d = data;
        base = v.base(record);
        d->ref.ref();
        break;
    default:
        // Words of types 6 and 7 pass validation but are no kind of value.
        t = Null;
        break;
    }
}

ZJsonValue::ZJsonValue(bool b)
    : d(nullptr), t(Bool)
{
    ui = 0;
    this->b = b;
}

ZJsonValue::ZJsonValue(double n)
    : d(nullptr), t(Double)
{
    dbl = n;
}

ZJsonValue::ZJsonValue(int n)
    : d(nullptr), t(Double)
{
    dbl = n;
}

ZJsonValue::ZJsonValue(zint64 n)
    : d(nullptr), t(Double)
{
    dbl = double(n);
}

ZJsonValue::ZJsonValue(const ZString &s)
    : d(nullptr), t(String)
{
    stringData = shareText(s);
}

ZJsonValue::ZJsonValue(ZLatin1String s)
    : d(nullptr), t(String)
{
    stringData = shareText(ZString(s));
}

ZJsonValue::ZJsonValue(const char *s)
    : d(nullptr), t(String)
{
    stringData = shareText(ZString::fromUtf8(s));
}

ZJsonValue::ZJsonValue(const ZJsonArray &a)
    : d(a.d), t(Array)
{
    base = a.a;
    if (d)
        d->ref.ref();
}

ZJsonValue::ZJsonValue(const ZJsonObject &o)
    : d(o.d), t(Object)
{
    base = o.o;
    if (d)
        d->ref.ref();
}

ZJsonValue::~ZJsonValue()
{
    if (t == String && stringData)
        releaseText(stringData);
    if (d && !d->ref.deref())
        delete d;
}

ZJsonValue::ZJsonValue(const ZJsonValue &other)
    : ui(other.ui), d(other.d), t(other.t)
{
    if (d)
        d->ref.ref();
    if (t == String && stringData)
        stringData->ref.ref();
}

ZJsonValue &ZJsonValue::operator=(const ZJsonValue &other)
{
    // Take the new references before releasing the old ones: other may be this.
    ZJsonValue copy(other);
    std::swap(ui, copy.ui);
    std::swap(d, copy.d);
    std::swap(t, copy.t);
    return *this;
}

ZJsonValue ZJsonValue::fromVariant(const ZVariant &variant)
{
    switch (variant.userType()) {
    case ZMetaType::Bool:
        return ZJsonValue(variant.toBool());
    case ZMetaType::Int:
    case ZMetaType::UInt:
    case ZMetaType::LongLong:
    case ZMetaType::ULongLong:
    case ZMetaType::Double:
    case ZMetaType::Float:
        return ZJsonValue(variant.toDouble());
    case ZMetaType::ZString:
        return ZJsonValue(variant.toString());
    case ZMetaType::ZStringList:
        return ZJsonValue(ZJsonArray::fromStringList(variant.toStringList()));
    case ZMetaType::ZVariantList:
        return ZJsonValue(ZJsonArray::fromVariantList(variant.toList()));
    case ZMetaType::ZVariantMap:
        return ZJsonValue(ZJsonObject::fromVariantMap(variant.toMap()));
    default:
        break;
    }
    const ZString text = variant.toString();
    if (text.isEmpty())
        return ZJsonValue();
    return ZJsonValue(text);
}

ZVariant ZJsonValue::toVariant() const
{
    switch (t) {
    case Bool:
        return ZVariant(b);
    case Double:
        return ZVariant(dbl);
    case String:
        return ZVariant(toString());
    case Array:
        return d ? ZVariant(ZJsonArray(d, static_cast<ZJsonPrivate::Array *>(base)).toVariantList())
                 : ZVariant(ZVariantList());
    case Object:
        return d ? ZVariant(ZJsonObject(d, static_cast<ZJsonPrivate::Object *>(base)).toVariantMap())
                 : ZVariant(ZVariantMap());
    case Null:
    case Undefined:
        break;
    }
    return ZVariant();
}

bool ZJsonValue::toBool(bool defaultValue) const
{
    if (t != Bool)
        return defaultValue;
    return b;
}

int ZJsonValue::toInt(int defaultValue) const
{
    // Only integral numbers inside the int range; the comparison also refuses NaN.
    if (t == Double && dbl >= -2147483648.0 && dbl <= 2147483647.0 && int(dbl) == dbl)
        return int(dbl);
    return defaultValue;
}

double ZJsonValue::toDouble(double defaultValue) const
{
    if (t != Double)
        return defaultValue;
    return dbl;
}

ZString ZJsonValue::toString(const ZString &defaultValue) const
{
    if (t != String)
        return defaultValue;
    return textOf(stringData);
}

ZJsonArray ZJsonValue::toArray(const ZJsonArray &defaultValue) const
{
    if (!d || t != Array)
        return defaultValue;
    return ZJsonArray(d, static_cast<ZJsonPrivate::Array *>(base));
}

ZJsonArray ZJsonValue::toArray() const
{
    return toArray(ZJsonArray());
}

ZJsonObject ZJsonValue::toObject(const ZJsonObject &defaultValue) const
{
    if (!d || t != Object)
        return defaultValue;
    return ZJsonObject(d, static_cast<ZJsonPrivate::Object *>(base));
}

ZJsonObject ZJsonValue::toObject() const
{
    return toObject(ZJsonObject());
}

bool ZJsonValue::operator==(const ZJsonValue &other) const
{
    if (t != other.t)
        return false;
    switch (t) {
    case Undefined:
    case Null:
        break;
    case Bool:
        return b == other.b;
    case Double:
        return dbl == other.dbl;
    case String:
        return toString() == other.toString();
    case Array:
        if (base == other.base)
            return true;
        if (!base || !other.base)
            return false;
        return ZJsonArray(d, static_cast<ZJsonPrivate::Array *>(base))
               == ZJsonArray(other.d, static_cast<ZJsonPrivate::Array *>(other.base));
    case Object:
        if (base == other.base)
            return true;
        if (!base || !other.base)
            return false;
        return ZJsonObject(d, static_cast<ZJsonPrivate::Object *>(base))
               == ZJsonObject(other.d, static_cast<ZJsonPrivate::Object *>(other.base));
    }
    return true;
}

bool ZJsonValue::operator!=(const ZJsonValue &other) const
{
    return !(*this == other);
}

void ZJsonValue::detach()
{
    if (!d)
        return;
    ZJsonPrivate::Data *x = d->clone(base);
    x->ref.ref();
    if (!d->ref.deref())
        delete d;
    d = x;
    base = d->root();
}

// ---- references

ZJsonValueRef &ZJsonValueRef::operator=(const ZJsonValue &val)
{
    if (is_object)
        o->setValueAt(int(index), val);
    else
        a->replace(int(index), val);
    return *this;
}

ZJsonValueRef &ZJsonValueRef::operator=(const ZJsonValueRef &ref)
{
    const ZJsonValue val = ref.toValue();
    if (is_object)
        o->setValueAt(int(index), val);
    else
        a->replace(int(index), val);
    return *this;
}

ZJsonArray ZJsonValueRef::toArray() const
{
    return toValue().toArray();
}

ZJsonObject ZJsonValueRef::toObject() const
{
    return toValue().toObject();
}

ZJsonValue ZJsonValueRef::toValue() const
{
    if (!is_object)
        return a->at(int(index));
    return o->valueAt(int(index));
}
