#include "sql/kernel/zsqlrecord.h"

#include "corelib/io/zdebug.h"
#include "corelib/thread/zatomic.h"
#include "corelib/tools/zvector.h"
#include "sql/kernel/zsqlfield.h"

class ZSqlRecordPrivate
{
public:
    ZSqlRecordPrivate() : ref(1) {}
    ZSqlRecordPrivate(const ZSqlRecordPrivate &other) : fields(other.fields), ref(1) {}

    bool contains(int index) const { return index >= 0 && index < fields.count(); }

    ZVector<ZSqlField> fields;
    ZAtomicInt ref;
};

ZSqlRecord::ZSqlRecord() : d(new ZSqlRecordPrivate) {}

ZSqlRecord::ZSqlRecord(const ZSqlRecord &other) : d(other.d)
{
    d->ref.ref();
}

ZSqlRecord &ZSqlRecord::operator=(const ZSqlRecord &other)
{
    other.d->ref.ref();
    if (!d->ref.deref())
        delete d;
    d = other.d;
    return *this;
}

ZSqlRecord::~ZSqlRecord()
{
    if (!d->ref.deref())
        delete d;
}

void ZSqlRecord::detach()
{
    if (d->ref.load() == 1)
        return;
    ZSqlRecordPrivate *copy = new ZSqlRecordPrivate(*d);
    if (!d->ref.deref())
        delete d;
    d = copy;
}

bool ZSqlRecord::operator==(const ZSqlRecord &other) const
{
    if (d == other.d)
        return true;
    if (d->fields.count() != other.d->fields.count())
        return false;
    for (int i = 0; i < d->fields.count(); ++i) {
        if (d->fields.at(i) != other.d->fields.at(i))
            return false;
    }
    return true;
}

ZVariant ZSqlRecord::value(int i) const { return field(i).value(); }
ZVariant ZSqlRecord::value(const ZString &name) const { return value(indexOf(name)); }

ZString ZSqlRecord::fieldName(int i) const { return field(i).name(); }

int ZSqlRecord::indexOf(const ZString &name) const
{
    const ZString wanted = name.toUpper();
    for (int i = 0; i < d->fields.count(); ++i) {
        if (d->fields.at(i).name().toUpper() == wanted)
            return i;
    }
    return -1;
}

ZSqlField ZSqlRecord::field(int i) const
{
    if (!d->contains(i))
        return ZSqlField();
    return d->fields.at(i);
}

ZSqlField ZSqlRecord::field(const ZString &name) const { return field(indexOf(name)); }

void ZSqlRecord::append(const ZSqlField &field)
{
    detach();
    d->fields.append(field);
}

void ZSqlRecord::insert(int pos, const ZSqlField &field)
{
    if (pos < 0 || pos > d->fields.count())
        return;
    detach();
    d->fields.insert(pos, field);
}

void ZSqlRecord::replace(int pos, const ZSqlField &field)
{
    if (!d->contains(pos))
        return;
    detach();
    d->fields[pos] = field;
}

void ZSqlRecord::remove(int pos)
{
    if (!d->contains(pos))
        return;
    detach();
    d->fields.remove(pos);
}

void ZSqlRecord::clear()
{
    detach();
    d->fields.clear();
}

bool ZSqlRecord::isEmpty() const { return d->fields.isEmpty(); }
bool ZSqlRecord::contains(const ZString &name) const { return indexOf(name) >= 0; }

void ZSqlRecord::clearValues()
{
    detach();
    for (int i = 0; i < d->fields.count(); ++i)
        d->fields[i].clear();
}

void ZSqlRecord::setGenerated(const ZString &name, bool generated) { setGenerated(indexOf(name), generated); }

void ZSqlRecord::setGenerated(int i, bool generated)
{
    if (!d->contains(i))
        return;
    detach();
    d->fields[i].setGenerated(generated);
}

// These two read the field in place: models ask them for every cell they show.
bool ZSqlRecord::isNull(int i) const { return d->contains(i) ? d->fields.at(i).isNull() : ZSqlField().isNull(); }
bool ZSqlRecord::isNull(const ZString &name) const { return isNull(indexOf(name)); }
bool ZSqlRecord::isGenerated(int i) const
{
    return d->contains(i) ? d->fields.at(i).isGenerated() : ZSqlField().isGenerated();
}
bool ZSqlRecord::isGenerated(const ZString &name) const { return isGenerated(indexOf(name)); }

int ZSqlRecord::count() const { return d->fields.count(); }

void ZSqlRecord::setValue(int i, const ZVariant &val)
{
    if (!d->contains(i))
        return;
    detach();
    d->fields[i].setValue(val);
}

void ZSqlRecord::setValue(const ZString &name, const ZVariant &val) { setValue(indexOf(name), val); }

void ZSqlRecord::setNull(int i)
{
    if (!d->contains(i))
        return;
    detach();
    d->fields[i].clear();
}

void ZSqlRecord::setNull(const ZString &name) { setNull(indexOf(name)); }

ZSqlRecord ZSqlRecord::keyValues(const ZSqlRecord &keyFields) const
{
    ZSqlRecord result = keyFields;
    for (int i = keyFields.count() - 1; i >= 0; --i)
        result.setValue(i, value(result.fieldName(i)));
    return result;
}

ZDebug operator<<(ZDebug dbg, const ZSqlRecord &r)
{
    const int count = r.count();
    dbg << "ZSqlRecord(" << count << ')';
    for (int i = 0; i < count; ++i) {
        dbg << '\n' << ZString::fromLatin1("%1:").arg(i, 2) << r.field(i) << r.value(i).toString();
    }
    return dbg;
}
