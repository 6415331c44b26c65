// The binary JSON form: value coding, record growth, compaction and validation.

#include "corelib/json/zjson_p.h"

#include "corelib/global/zlogging.h"

#include <algorithm>

namespace ZJsonPrivate {

namespace {

// Walks the units of a stored or live key, so that one comparison serves every pairing
// of forms.
struct LatinUnits
{
    const uchar *p;
    int n;
    ushort at(int i) const { return p[i]; }
};

struct Utf16Units
{
    const char *p;
    int n;
    ushort at(int i) const
    {
        ushort u;
        memcpy(&u, p + 2 * zint64(i), 2);
        return u;
    }
};

struct StringUnits
{
    const ushort *p;
    int n;
    ushort at(int i) const { return p[i]; }
};

template <typename A, typename B>
int compareUnits(const A &a, const B &b)
{
    const int n = std::min(a.n, b.n);
    for (int i = 0; i < n; ++i) {
        const ushort x = a.at(i);
        const ushort y = b.at(i);
        if (x != y)
            return int(x) - int(y);
    }
    return a.n < b.n ? -1 : (a.n > b.n ? 1 : 0);
}

LatinUnits units(const Latin1Text &t)
{
    return LatinUnits{reinterpret_cast<const uchar *>(t.data()), t.length()};
}

// A broken negative count reads as an empty key, so that no comparison leaves the block.
Utf16Units units(const Utf16Text &t)
{
    return Utf16Units{t.d + 4, std::max(0, t.length())};
}

StringUnits units(const ZString &s)
{
    return StringUnits{reinterpret_cast<const ushort *>(s.constData()), s.size()};
}

bool headIsValid(const Base *b)
{
    // A record is copied whole into the payload of another, which must stay 4-aligned.
    if (b->size < sizeof(Base) || b->size % 4)
        return false;
    if (b->length() == 0)
        return true;
    // Slots are read as 32-bit words in place, and must not share bytes with the head,
    // which every edit rewrites.
    if (b->tableOffset % 4 || b->tableOffset < sizeof(Base))
        return false;
    return zint64(b->tableOffset) + 4 * zint64(b->length()) <= zint64(b->size);
}

} // namespace

int compareKeys(const Latin1Text &a, const Latin1Text &b) { return compareUnits(units(a), units(b)); }
int compareKeys(const Latin1Text &a, const Utf16Text &b) { return compareUnits(units(a), units(b)); }
int compareKeys(const Utf16Text &a, const Latin1Text &b) { return compareUnits(units(a), units(b)); }
int compareKeys(const Utf16Text &a, const Utf16Text &b) { return compareUnits(units(a), units(b)); }
int compareKeys(const Latin1Text &a, const ZString &b) { return compareUnits(units(a), units(b)); }
int compareKeys(const Utf16Text &a, const ZString &b) { return compareUnits(units(a), units(b)); }

int Entry::compareKey(const Entry &other) const
{
    if (value.latinKey()) {
        if (other.value.latinKey())
            return compareKeys(latinKey(), other.latinKey());
        return compareKeys(latinKey(), other.utf16Key());
    }
    if (other.value.latinKey())
        return compareKeys(utf16Key(), other.latinKey());
    return compareKeys(utf16Key(), other.utf16Key());
}

void writeText(char *dest, const ZString &s, bool latin)
{
    const ushort *uc = reinterpret_cast<const ushort *>(s.constData());
    const int n = s.size();
    if (latin) {
        const ushort len = ushort(n);
        memcpy(dest, &len, 2);
        char *p = dest + 2;
        for (int i = 0; i < n; ++i)
            p[i] = char(uc[i] & 0xff);
        memset(p + n, 0, size_t(aligned(2 + n) - 2 - n));
    } else {
        memcpy(dest, &n, 4);
        memcpy(dest + 4, uc, size_t(n) * 2);
        memset(dest + 4 + 2 * n, 0, size_t(aligned(4 + 2 * n) - 4 - 2 * n));
    }
}

bool smallInteger(double d, int *result)
{
    zuint64 bits;
    memcpy(&bits, &d, 8);
    const int e = int((bits >> 52) & 0x7ff) - 1023;
    if (e < 0 || e > 25)
        return false;
    zuint64 mantissa = bits & ((zuint64(1) << 52) - 1);
    if (mantissa & ((zuint64(1) << (52 - e)) - 1))
        return false;
    mantissa |= zuint64(1) << 52;
    int r = int(mantissa >> (52 - e));
    if (bits >> 63)
        r = -r;
    *result = r;
    return true;
}

// ---- value words

uint Value::dataOffset() const
{
    switch (type()) {
    case ZJsonValue::Double:
        return latinOrIntValue() ? 0 : value();
    case ZJsonValue::String:
    case ZJsonValue::Array:
    case ZJsonValue::Object:
        return value();
    default:
        return 0;
    }
}

double Value::toDouble(const Base *b) const
{
    Z_ASSERT(type() == ZJsonValue::Double);
    if (latinOrIntValue())
        return intValue();
    double d;
    memcpy(&d, reinterpret_cast<const char *>(b) + value(), 8);
    return d;
}

ZString Value::toString(const Base *b) const
{
    const char *p = reinterpret_cast<const char *>(b) + value();
    if (latinOrIntValue())
        return Latin1Text(p).toString();
    const Utf16Text t(p);
    return ZString(reinterpret_cast<const ZChar *>(t.data()), std::max(0, t.length()));
}

Base *Value::base(const Base *b) const
{
    Z_ASSERT(type() == ZJsonValue::Array || type() == ZJsonValue::Object);
    return reinterpret_cast<Base *>(const_cast<char *>(reinterpret_cast<const char *>(b)) + value());
}

zint64 Value::dataSize(const Base *b) const
{
    switch (type()) {
    case ZJsonValue::Double:
        return latinOrIntValue() ? 0 : 8;
    case ZJsonValue::String: {
        const char *p = reinterpret_cast<const char *>(b) + value();
        return latinOrIntValue() ? zint64(Latin1Text(p).byteSize()) : Utf16Text(p).byteSize();
    }
    case ZJsonValue::Array:
    case ZJsonValue::Object:
        return base(b)->size;
    default:
        return 0;
    }
}

bool Value::isValid(const Base *b, int nesting) const
{
    const uint o = dataOffset();
    const uint t = type();
    if (t != ZJsonValue::String && t != ZJsonValue::Array && t != ZJsonValue::Object
        && !(t == ZJsonValue::Double && !latinOrIntValue()))
        return true;
    // Data inside the record head would change with every edit of the record.
    if (o < sizeof(Base))
        return false;
    // Data is read in place as 16-, 32- and 64-bit numbers.
    if (o % 4)
        return false;
    const zint64 limit = b->tableOffset;
    if (zint64(o) + 4 > limit)
        return false;
    if (t == ZJsonValue::Array || t == ZJsonValue::Object) {
        if (zint64(o) + zint64(sizeof(Base)) > limit)
            return false;
        if (nesting >= nestingLimit)
            return false;
    }
    // Counts of -2 and -3 round to a size of 0, which would pass as "no data".
    if (t == ZJsonValue::String && !latinOrIntValue()
        && Utf16Text(reinterpret_cast<const char *>(b) + o).length() < 0)
        return false;
    const zint64 s = dataSize(b);
    if (s < 0 || zint64(o) + s > limit)
        return false;
    // A nested record of size 0 still has a head that readers trust: check it too.
    if (t == ZJsonValue::Array || t == ZJsonValue::Object) {
        // Readers go by the word's kind: a record of the other kind would be read as
        // slots it does not have.
        const Base *nested = base(b);
        if (nested->isObject() != (t == ZJsonValue::Object))
            return false;
        if (nested->isObject())
            return static_cast<const Object *>(nested)->isValid(nesting + 1);
        return static_cast<const Array *>(nested)->isValid(nesting + 1);
    }
    return true;
}

uint Value::requiredSize(ZJsonValue &v, bool *compressed)
{
    *compressed = false;
    switch (v.t) {
    case ZJsonValue::Double: {
        int i;
        if (smallInteger(v.dbl, &i)) {
            *compressed = true;
            return 0;
        }
        return sizeof(double);
    }
    case ZJsonValue::String: {
        const ZString s = v.toString();
        *compressed = fitsLatin1(s);
        return uint(textSize(s, *compressed));
    }
    case ZJsonValue::Array:
    case ZJsonValue::Object:
        // A container carries its record whole into the new place: drop its waste first.
        if (v.d && v.d->wasteCount) {
            v.detach();
            v.d->compact();
            v.base = v.d->root();
        }
        return v.base ? v.base->size : uint(sizeof(Base));
    default:
        return 0;
    }
}

uint Value::fieldFor(const ZJsonValue &v, uint dataOffset)
{
    switch (v.t) {
    case ZJsonValue::Bool:
        return v.b ? 1 : 0;
    case ZJsonValue::Double: {
        int i;
        if (smallInteger(v.dbl, &i))
            return uint(i) & MaxField;
        return dataOffset;
    }
    case ZJsonValue::String:
    case ZJsonValue::Array:
    case ZJsonValue::Object:
        return dataOffset;
    default:
        return 0;
    }
}

void Value::writeData(const ZJsonValue &v, char *dest, bool compressed)
{
    switch (v.t) {
    case ZJsonValue::Double:
        if (!compressed)
            memcpy(dest, &v.dbl, sizeof(double));
        break;
    case ZJsonValue::String:
        writeText(dest, v.toString(), compressed);
        break;
    case ZJsonValue::Array:
    case ZJsonValue::Object:
        if (v.base) {
            memcpy(dest, v.base, v.base->size);
        } else {
            // A container that was never filled is written as an empty record.
            Base *b = reinterpret_cast<Base *>(dest);
            b->size = sizeof(Base);
            b->isObjectAndLength = v.t == ZJsonValue::Object ? 1 : 0;
            b->tableOffset = 0;
        }
        break;
    default:
        break;
    }
}

// ---- records

uint Base::reserveSpace(uint dataSize, int posInTable, uint numItems, bool replace)
{
    Z_ASSERT(posInTable >= 0 && uint(posInTable) <= length());
    if (zuint64(size) + dataSize >= MaxRecordSize) {
        zWarning("ZJson: Document too large to store in data structure %d %d %d",
                 int(size), int(dataSize), int(MaxRecordSize));
        return 0;
    }

    const offset off = tableOffset;
    char *t = reinterpret_cast<char *>(this) + tableOffset;
    const size_t pos = size_t(posInTable);
    if (replace) {
        memmove(t + dataSize, t, length() * sizeof(offset));
    } else {
        memmove(t + dataSize + (pos + numItems) * sizeof(offset), t + pos * sizeof(offset),
                (length() - pos) * sizeof(offset));
        memmove(t + dataSize, t, pos * sizeof(offset));
    }
    tableOffset += dataSize;
    for (uint i = 0; i < numItems; ++i)
        table()[pos + i] = off;
    size += dataSize;
    if (!replace) {
        setLength(length() + numItems);
        size += numItems * sizeof(offset);
    }
    return off;
}

void Base::removeSlots(int pos, int count)
{
    Z_ASSERT(pos >= 0 && uint(pos) <= length());
    if (uint(pos + count) < length())
        memmove(table() + pos, table() + pos + count, (length() - pos - count) * sizeof(offset));
    setLength(length() - uint(count));
}

int Object::findKey(const ZString &key, bool *exists) const
{
    int min = 0;
    int n = int(length());
    while (n > 0) {
        const int half = n >> 1;
        const int middle = min + half;
        if (entryAt(middle)->compareKey(key) >= 0) {
            n = half;
        } else {
            min = middle + 1;
            n -= half + 1;
        }
    }
    *exists = min < int(length()) && *entryAt(min) == key;
    return min;
}

bool Object::isValid(int nesting) const
{
    if (!headIsValid(this))
        return false;
    const zint64 limit = tableOffset;
    const offset *t = table();
    for (uint i = 0; i < length(); ++i) {
        const offset entryOffset = t[i];
        if (entryOffset % 4 || entryOffset < sizeof(Base))
            return false;
        if (zint64(entryOffset) + 4 >= limit)
            return false;
        const Entry *e = entryAt(int(i));
        // With both offsets 4-aligned the key's count field lies before the table.
        if (!e->value.latinKey() && e->utf16Key().length() < 0)
            return false;
        if (zint64(entryOffset) + e->size() > limit)
            return false;
        if (!e->value.isValid(this, nesting))
            return false;
    }
    return true;
}

bool Array::isValid(int nesting) const
{
    if (!headIsValid(this))
        return false;
    for (uint i = 0; i < length(); ++i) {
        if (!slotAt(int(i)).isValid(this, nesting))
            return false;
    }
    return true;
}

// ---- the holder

Data::Data(int reserve, ZJsonValue::Type valueType)
    : ref(0), rawData(nullptr), wasteCount(0), ownsBlock(true)
{
    Z_ASSERT(valueType == ZJsonValue::Array || valueType == ZJsonValue::Object);
    allocated = int(sizeof(Header) + sizeof(Base)) + reserve + int(sizeof(offset));
    rawData = static_cast<char *>(malloc(size_t(allocated)));
    Z_CHECK_PTR(rawData);
    block->tag = ZJsonDocument::BinaryFormatTag;
    block->version = 1;
    Base *b = root();
    b->size = sizeof(Base);
    b->isObjectAndLength = valueType == ZJsonValue::Object ? 1 : 0;
    b->tableOffset = sizeof(Base);
}

Data *Data::clone(const Base *b, int reserve)
{
    int size = int(sizeof(Header)) + int(b->size);
    if (b == root() && ref.load() == 1 && ownsBlock && allocated >= size + reserve)
        return this;

    if (reserve) {
        if (reserve < 128)
            reserve = 128;
        size = std::max(size + reserve, size * 2);
    }
    char *raw = static_cast<char *>(malloc(size_t(size)));
    Z_CHECK_PTR(raw);
    memcpy(raw + sizeof(Header), b, b->size);
    Header *h = reinterpret_cast<Header *>(raw);
    h->tag = ZJsonDocument::BinaryFormatTag;
    h->version = 1;
    Data *x = new Data(raw, size);
    x->wasteCount = b == root() ? wasteCount : 0;
    return x;
}

void Data::compact()
{
    if (!wasteCount)
        return;

    Base *b = root();
    const uint n = b->length();
    zuint64 live = 0;
    if (b->isObject()) {
        const Object *o = static_cast<const Object *>(b);
        for (uint i = 0; i < n; ++i) {
            const Entry *e = o->entryAt(int(i));
            live += zuint64(e->size()) + zuint64(e->value.dataSize(o));
        }
    } else {
        const Array *a = static_cast<const Array *>(b);
        for (uint i = 0; i < n; ++i)
            live += zuint64(a->slotAt(int(i)).dataSize(a));
    }

    const uint newSize = uint(sizeof(Base) + live + n * sizeof(offset));
    const int blockSize = int(sizeof(Header) + newSize);
    char *raw = static_cast<char *>(malloc(size_t(blockSize)));
    Z_CHECK_PTR(raw);
    Header *h = reinterpret_cast<Header *>(raw);
    h->tag = ZJsonDocument::BinaryFormatTag;
    h->version = 1;
    Base *nb = h->root();
    nb->size = newSize;
    nb->isObjectAndLength = b->isObjectAndLength;
    nb->tableOffset = uint(sizeof(Base) + live);

    char *dst = reinterpret_cast<char *>(nb);
    uint off = sizeof(Base);
    if (b->isObject()) {
        const Object *o = static_cast<const Object *>(b);
        for (uint i = 0; i < n; ++i) {
            nb->table()[i] = off;
            const Entry *e = o->entryAt(int(i));
            const uint entrySize = uint(e->size());
            memcpy(dst + off, e, entrySize);
            Entry *ne = reinterpret_cast<Entry *>(dst + off);
            off += entrySize;
            const uint ds = uint(e->value.dataSize(o));
            if (ds) {
                memcpy(dst + off, reinterpret_cast<const char *>(o) + e->value.value(), ds);
                ne->value.setValue(off);
                off += ds;
            }
        }
    } else {
        const Array *a = static_cast<const Array *>(b);
        for (uint i = 0; i < n; ++i) {
            Value v = a->slotAt(int(i));
            const uint ds = uint(v.dataSize(a));
            if (ds) {
                memcpy(dst + off, reinterpret_cast<const char *>(a) + v.value(), ds);
                v.setValue(off);
                off += ds;
            }
            nb->table()[i] = v.word;
        }
    }
    Z_ASSERT(off == nb->tableOffset);

    if (ownsBlock)
        free(rawData);
    rawData = raw;
    allocated = blockSize;
    wasteCount = 0;
    ownsBlock = true;
}

bool Data::isValid() const
{
    if (allocated < int(sizeof(Header) + sizeof(Base)))
        return false;
    if (block->tag != ZJsonDocument::BinaryFormatTag || block->version != 1u)
        return false;
    const Base *b = root();
    if (zint64(sizeof(Header)) + b->size > allocated)
        return false;
    if (b->isObject())
        return static_cast<const Object *>(b)->isValid(1);
    return static_cast<const Array *>(b)->isValid(1);
}

} // namespace ZJsonPrivate
