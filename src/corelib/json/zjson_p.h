#ifndef ZJSON_P_H
#define ZJSON_P_H

// The binary JSON form, version 1. Every document, object and array lives in one block:
//
//  1. All integers are little-endian; this build reads them in place, so it only runs
//     on little-endian machines (checked below).
//  2. The block is an 8-byte header ("zbjs", version 1) followed by one root record.
//  3. A record (Base) is: size, isObject bit + 31-bit length, tableOffset, then payload
//     (entries and out-of-line data at 4-aligned offsets), then the table of `length`
//     32-bit slots. Array slots are value words; object slots are offsets of member
//     entries from the record, sorted by key so that look-up is a binary search.
//  4. A value word holds type (3 bits), latinOrIntValue, latinKey and a 27-bit field:
//     the bool, a small integer, or the offset of the value's data from the record that
//     holds the value.
//  5. Edits append to the payload and shift only the table; what they leave behind is
//     waste, counted in Data::wasteCount and reclaimed by Data::compact.
//  6. Validation walks the whole block and accepts it only when every read that a later
//     walk makes stays inside it and is 4-aligned; nesting is capped at nestingLimit.

#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/thread/zatomic.h"

#include <cstdlib>
#include <cstring>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#  error "The binary JSON form is read in place and needs a little-endian machine"
#endif

namespace ZJsonPrivate {

typedef uint offset;

class Base;
class Object;
class Array;

// Records grow no further than the largest value field.
enum : uint { MaxRecordSize = 134217727 };
// The same depth limit as the text parser, so that every parsed document validates.
enum : int { nestingLimit = 1024 };

inline int aligned(int size) { return (size + 3) & ~3; }
inline zint64 aligned64(zint64 size) { return (size + 3) & ~zint64(3); }

inline bool fitsLatin1(const ZString &s)
{
    if (s.size() >= 32768)
        return false;
    const ushort *uc = reinterpret_cast<const ushort *>(s.constData());
    const ushort *e = uc + s.size();
    for (; uc < e; ++uc) {
        if (*uc >= 0x100)
            return false;
    }
    return true;
}

// Stored bytes of a text in the form that `latin` names.
inline int textSize(const ZString &s, bool latin)
{
    return latin ? aligned(2 + s.size()) : aligned(4 + 2 * s.size());
}

// Writes a Latin1Text or Utf16Text at dest, padding included.
Z_CORE_EXPORT void writeText(char *dest, const ZString &s, bool latin);

// A Latin1Text or Utf16Text read in place; p points at its count field.
class Latin1Text
{
public:
    explicit Latin1Text(const char *p) : d(p) {}
    int length() const { ushort n; memcpy(&n, d, 2); return n; }
    const char *data() const { return d + 2; }
    int byteSize() const { return aligned(2 + length()); }
    ZString toString() const { return ZString::fromLatin1(data(), length()); }
    const char *d;
};

class Utf16Text
{
public:
    explicit Utf16Text(const char *p) : d(p) {}
    int length() const { int n; memcpy(&n, d, 4); return n; }
    const ushort *data() const { return reinterpret_cast<const ushort *>(d + 4); }
    zint64 byteSize() const { return aligned64(4 + 2 * zint64(length())); }
    ZString toString() const
    { return ZString(reinterpret_cast<const ZChar *>(data()), length()); }
    const char *d;
};

// Key order: UTF-16 units compared as unsigned numbers, shorter first on a common
// prefix; a Latin-1 key reads as its bytes taken as units. Result <0, 0 or >0.
Z_CORE_EXPORT int compareKeys(const Latin1Text &a, const Latin1Text &b);
Z_CORE_EXPORT int compareKeys(const Latin1Text &a, const Utf16Text &b);
Z_CORE_EXPORT int compareKeys(const Utf16Text &a, const Latin1Text &b);
Z_CORE_EXPORT int compareKeys(const Utf16Text &a, const Utf16Text &b);
Z_CORE_EXPORT int compareKeys(const Latin1Text &a, const ZString &b);
Z_CORE_EXPORT int compareKeys(const Utf16Text &a, const ZString &b);

// The 32-bit value word.
class Z_CORE_EXPORT Value
{
public:
    enum {
        TypeMask = 0x7,
        LatinOrIntBit = 0x8,
        LatinKeyBit = 0x10,
        ValueShift = 5,
        MaxField = 0x7ffffff
    };

    uint word;

    static Value make(uint type, bool latinOrInt, bool latinKey, uint field)
    {
        Value v;
        v.word = (type & TypeMask) | (latinOrInt ? uint(LatinOrIntBit) : 0u)
                 | (latinKey ? uint(LatinKeyBit) : 0u) | (field << ValueShift);
        return v;
    }

    uint type() const { return word & TypeMask; }
    bool latinOrIntValue() const { return word & LatinOrIntBit; }
    bool latinKey() const { return word & LatinKeyBit; }
    uint value() const { return word >> ValueShift; }
    int intValue() const { return int(word) >> ValueShift; }
    void setValue(uint field) { word = (word & 0x1f) | (field << ValueShift); }
    void setLatinKey(bool on) { word = on ? (word | LatinKeyBit) : (word & ~uint(LatinKeyBit)); }

    // The data offset of a word that carries out-of-line data, else 0.
    uint dataOffset() const;

    bool toBoolean() const { return value() != 0; }
    double toDouble(const Base *b) const;
    ZString toString(const Base *b) const;
    Base *base(const Base *b) const;

    // Bytes of out-of-line data (`dataSize`); may be negative for a broken UTF-16 count.
    zint64 dataSize(const Base *b) const;
    bool isValid(const Base *b, int nesting) const;

    // How a value is stored: the stored size of its data, the field and the data itself.
    static uint requiredSize(ZJsonValue &v, bool *compressed);
    static uint fieldFor(const ZJsonValue &v, uint dataOffset);
    static void writeData(const ZJsonValue &v, char *dest, bool compressed);
};

// The small-integer form of a double, or false when it needs 8 bytes.
Z_CORE_EXPORT bool smallInteger(double d, int *result);

class Z_CORE_EXPORT Base
{
public:
    uint size;
    uint isObjectAndLength; // bit 0: object; bits 1..31: length
    offset tableOffset;

    bool isObject() const { return isObjectAndLength & 1; }
    bool isArray() const { return !isObject(); }
    uint length() const { return isObjectAndLength >> 1; }
    void setLength(uint n) { isObjectAndLength = (isObjectAndLength & 1) | (n << 1); }
    void setIsObject(bool on) { isObjectAndLength = (isObjectAndLength & ~1u) | (on ? 1u : 0u); }

    offset *table() { return reinterpret_cast<offset *>(reinterpret_cast<char *>(this) + tableOffset); }
    const offset *table() const
    { return reinterpret_cast<const offset *>(reinterpret_cast<const char *>(this) + tableOffset); }

    // Opens dataSize bytes at the end of the payload and, unless replace, numItems slots
    // at posInTable. Returns the payload offset, or 0 when the record would be too big.
    uint reserveSpace(uint dataSize, int posInTable, uint numItems, bool replace);
    void removeSlots(int pos, int count);
};

// A member entry: the value word, then the key text.
class Z_CORE_EXPORT Entry
{
public:
    Value value;

    const char *keyData() const { return reinterpret_cast<const char *>(this) + 4; }
    Latin1Text latinKey() const { return Latin1Text(keyData()); }
    Utf16Text utf16Key() const { return Utf16Text(keyData()); }
    // Entry bytes with the key, before any data; may be negative for a broken count.
    zint64 size() const
    {
        return value.latinKey() ? 4 + zint64(latinKey().byteSize()) : 4 + utf16Key().byteSize();
    }
    ZString key() const { return value.latinKey() ? latinKey().toString() : utf16Key().toString(); }
    int compareKey(const ZString &key) const
    { return value.latinKey() ? compareKeys(latinKey(), key) : compareKeys(utf16Key(), key); }
    int compareKey(const Entry &other) const;
    bool operator==(const ZString &key) const { return compareKey(key) == 0; }
};

class Z_CORE_EXPORT Object : public Base
{
public:
    Entry *entryAt(int i) const
    {
        return reinterpret_cast<Entry *>(reinterpret_cast<char *>(const_cast<Object *>(this)) + table()[i]);
    }
    int findKey(const ZString &key, bool *exists) const;
    bool isValid(int nesting) const;
};

class Z_CORE_EXPORT Array : public Base
{
public:
    Value slotAt(int i) const { return Value{table()[i]}; }
    Value &slotRef(int i) { return *reinterpret_cast<Value *>(table() + i); }
    bool isValid(int nesting) const;
};

class Header
{
public:
    uint tag;     // "zbjs"
    uint version; // 1
    Base *root() { return reinterpret_cast<Base *>(this + 1); }
    const Base *root() const { return reinterpret_cast<const Base *>(this + 1); }
};

static_assert(sizeof(Value) == 4, "value word");
static_assert(sizeof(Base) == 12, "record head");
static_assert(sizeof(Header) == 8, "block header");

// The reference-counted holder of one block, shared by every handle on it.
class Z_CORE_EXPORT Data
{
public:
    ZAtomicInt ref;
    int allocated;
    union {
        char *rawData;
        Header *block;
    };
    uint wasteCount : 31;
    uint ownsBlock : 1;

    // Adopts a block from the C allocator.
    Data(char *raw, int size)
        : ref(0), allocated(size), rawData(raw), wasteCount(0), ownsBlock(true) {}
    // A new block holding one empty container.
    Data(int reserve, ZJsonValue::Type valueType);
    ~Data()
    {
        if (ownsBlock)
            free(rawData);
    }

    Data(const Data &) = delete;
    Data &operator=(const Data &) = delete;

    Base *root() const { return block->root(); }

    Data *clone(const Base *b, int reserve = 0);
    void compact();
    bool isValid() const;
};

// Values, containers and documents share one Data by count; the counting lives here.
inline void retainData(Data *d)
{
    if (d)
        d->ref.ref();
}

inline void releaseData(Data *d)
{
    if (d && !d->ref.deref())
        delete d;
}

// Points `to` at `from`, retaining before releasing so that sharing the same block is safe.
inline void assignData(Data *&to, Data *from)
{
    if (to != from) {
        retainData(from);
        releaseData(to);
        to = from;
    }
}

} // namespace ZJsonPrivate

#endif // ZJSON_P_H
