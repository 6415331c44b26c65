#include "sql/kernel/zsqlfield.h"

#include "corelib/io/zdebug.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/thread/zatomic.h"

class ZSqlFieldPrivate
{
public:
    ZSqlFieldPrivate(const ZString &name, ZVariant::Type type)
        : ref(1), nm(name), ro(false), type(type), req(ZSqlField::Unknown), len(-1), prec(-1),
          tp(-1), gen(true), autoval(false)
    {
    }
    ZSqlFieldPrivate(const ZSqlFieldPrivate &other)
        : ref(1), nm(other.nm), ro(other.ro), type(other.type), req(other.req), len(other.len),
          prec(other.prec), def(other.def), tp(other.tp), gen(other.gen), autoval(other.autoval)
    {
    }

    bool operator==(const ZSqlFieldPrivate &other) const
    {
        return nm == other.nm && ro == other.ro && type == other.type && req == other.req
            && len == other.len && prec == other.prec && def == other.def && gen == other.gen
            && autoval == other.autoval;
    }

    ZAtomicInt ref;
    ZString nm;
    bool ro;
    ZVariant::Type type;
    ZSqlField::RequiredStatus req;
    int len;
    int prec;
    ZVariant def;
    int tp;
    bool gen;
    bool autoval;
};

ZSqlField::ZSqlField(const ZString &fieldName, ZVariant::Type type)
    : val(type), d(new ZSqlFieldPrivate(fieldName, type))
{
}

ZSqlField::ZSqlField(const ZSqlField &other) : val(other.val), d(other.d)
{
    d->ref.ref();
}

ZSqlField &ZSqlField::operator=(const ZSqlField &other)
{
    if (d == other.d) {
        val = other.val;
        return *this;
    }
    other.d->ref.ref();
    if (!d->ref.deref())
        delete d;
    d = other.d;
    val = other.val;
    return *this;
}

ZSqlField::~ZSqlField()
{
    if (!d->ref.deref())
        delete d;
}

bool ZSqlField::operator==(const ZSqlField &other) const
{
    return (d == other.d || *d == *other.d) && val == other.val;
}

void ZSqlField::detach()
{
    if (d->ref.load() == 1)
        return;
    ZSqlFieldPrivate *copy = new ZSqlFieldPrivate(*d);
    if (!d->ref.deref())
        delete d;
    d = copy;
}

void ZSqlField::setValue(const ZVariant &value)
{
    if (isReadOnly())
        return;
    val = value;
}

void ZSqlField::clear()
{
    if (isReadOnly())
        return;
    val = ZVariant(type());
}

bool ZSqlField::isNull() const { return val.isNull(); }

void ZSqlField::setName(const ZString &name) { detach(); d->nm = name; }
ZString ZSqlField::name() const { return d->nm; }
void ZSqlField::setReadOnly(bool readOnly) { detach(); d->ro = readOnly; }
bool ZSqlField::isReadOnly() const { return d->ro; }
ZVariant::Type ZSqlField::type() const { return d->type; }
bool ZSqlField::isAutoValue() const { return d->autoval; }

void ZSqlField::setType(ZVariant::Type type)
{
    detach();
    d->type = type;
    if (!val.isValid())
        val = ZVariant(type);
}

void ZSqlField::setRequiredStatus(RequiredStatus status) { detach(); d->req = status; }
void ZSqlField::setLength(int fieldLength) { detach(); d->len = fieldLength; }
void ZSqlField::setPrecision(int precision) { detach(); d->prec = precision; }
void ZSqlField::setDefaultValue(const ZVariant &value) { detach(); d->def = value; }
void ZSqlField::setSqlType(int type) { detach(); d->tp = type; }
void ZSqlField::setGenerated(bool gen) { detach(); d->gen = gen; }
void ZSqlField::setAutoValue(bool autoVal) { detach(); d->autoval = autoVal; }

ZSqlField::RequiredStatus ZSqlField::requiredStatus() const { return d->req; }
int ZSqlField::length() const { return d->len; }
int ZSqlField::precision() const { return d->prec; }
ZVariant ZSqlField::defaultValue() const { return d->def; }
int ZSqlField::typeID() const { return d->tp; }
bool ZSqlField::isGenerated() const { return d->gen; }
bool ZSqlField::isValid() const { return d->type != ZVariant::Invalid; }

ZDebug operator<<(ZDebug dbg, const ZSqlField &f)
{
    dbg.nospace() << "ZSqlField(" << f.name() << ", " << ZMetaType::typeName(f.type());
    if (f.length() >= 0)
        dbg.nospace() << ", length: " << f.length();
    if (f.precision() >= 0)
        dbg.nospace() << ", precision: " << f.precision();
    if (f.requiredStatus() != ZSqlField::Unknown)
        dbg.nospace() << ", required: " << (f.requiredStatus() == ZSqlField::Required ? "yes" : "no");
    dbg.nospace() << ", generated: " << (f.isGenerated() ? "yes" : "no");
    if (f.typeID() >= 0)
        dbg.nospace() << ", typeID: " << f.typeID();
    // The label names the default value; the flag itself is not shown.
    if (!f.defaultValue().isNull())
        dbg.nospace() << ", auto-value: \"" << f.defaultValue() << '\"';
    dbg.nospace() << ')';
    return dbg.space();
}
