// JSON text parser: recursive descent over UTF-8 bytes, writing binary JSON directly.
//
// 1. Every record is written head first (12 bytes reserved, filled in when the record is
//    complete), then its payload in input order, then its table. All writes go through
//    offsets, never pointers, because the buffer moves when it grows.
// 2. Every reservation keeps `current` a multiple of 4 except inside a string, which pads
//    itself when it ends; so each record starts 4-aligned from the buffer's start and
//    from the start of every enclosing record.
// 3. Object members are kept sorted by key as they are read; a repeated key replaces the
//    earlier slot, and the earlier entry stays behind in the payload, unreachable.

#include "corelib/json/zjsonparser_p.h"

#include "corelib/json/zjson_p.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zlocale_data_p.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ZJsonPrivate {

namespace {

// Largest value field of a value word (27 bits).
const int MaxValueField = int(MaxRecordSize);

const zuint32 TypeNull = ZJsonValue::Null;
const zuint32 TypeBool = ZJsonValue::Bool;
const zuint32 TypeDouble = ZJsonValue::Double;
const zuint32 TypeString = ZJsonValue::String;
const zuint32 TypeArray = ZJsonValue::Array;
const zuint32 TypeObject = ZJsonValue::Object;
const zuint32 LatinOrIntBit = Value::LatinOrIntBit;
const zuint32 LatinKeyBit = Value::LatinKeyBit;
const int ValueShift = Value::ValueShift;

inline zuint32 readWord(const char *p)
{
    zuint32 w;
    std::memcpy(&w, p, 4);
    return w;
}

inline zuint16 readShort(const char *p)
{
    zuint16 s;
    std::memcpy(&s, p, 2);
    return s;
}

// A stored key, read where it lies in the output buffer.
struct RawKey
{
    const char *units;
    int length;
    bool latin1;

    RawKey(const char *entry)
    {
        latin1 = (readWord(entry) & LatinKeyBit) != 0;
        if (latin1) {
            length = readShort(entry + 4);
            units = entry + 6;
        } else {
            length = int(readWord(entry + 4));
            units = entry + 8;
        }
    }
    zuint16 at(int i) const
    {
        return latin1 ? zuint16(uchar(units[i])) : readShort(units + 2 * i);
    }
};

// Unit-wise comparison of two stored keys, whatever form each is in: <0, 0 or >0.
int compareRawKeys(const RawKey &a, const RawKey &b)
{
    const int n = a.length < b.length ? a.length : b.length;
    if (a.latin1 && b.latin1) {
        const int c = std::memcmp(a.units, b.units, size_t(n));
        if (c)
            return c;
    } else {
        for (int i = 0; i < n; ++i) {
            const zuint16 x = a.at(i);
            const zuint16 y = b.at(i);
            if (x != y)
                return x < y ? -1 : 1;
        }
    }
    return a.length - b.length;
}

// A list of 32-bit numbers that keeps its first 64 in place, so that the common small
// container never allocates.
class SmallList
{
public:
    SmallList() = default;
    ~SmallList()
    {
        if (items != inlineItems)
            std::free(items);
    }
    Z_DISABLE_COPY(SmallList)

    int size() const { return count; }
    zuint32 *begin() { return items; }
    zuint32 &operator[](int i) { return items[i]; }

    void insert(int pos, zuint32 value)
    {
        if (count == capacity)
            grow();
        std::memmove(items + pos + 1, items + pos, size_t(count - pos) * 4);
        items[pos] = value;
        ++count;
    }
    void append(zuint32 value) { insert(count, value); }

private:
    void grow()
    {
        const int newCapacity = capacity * 2;
        zuint32 *p = static_cast<zuint32 *>(std::malloc(size_t(newCapacity) * 4));
        Z_CHECK_PTR(p);
        std::memcpy(p, items, size_t(count) * 4);
        if (items != inlineItems)
            std::free(items);
        items = p;
        capacity = newCapacity;
    }

    zuint32 inlineItems[64];
    zuint32 *items = inlineItems;
    int count = 0;
    int capacity = 64;
};

} // namespace

Parser::Parser(const char *text, int length)
    : head(text), json(text), end(text + length)
{
}

Parser::~Parser()
{
    std::free(data);
}

bool Parser::eatSpace()
{
    while (json < end) {
        const char c = *json;
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return true;
        ++json;
    }
    return false;
}

void Parser::eatBOM()
{
    if (end - json > 3 && uchar(json[0]) == 0xef && uchar(json[1]) == 0xbb
        && uchar(json[2]) == 0xbf)
        json += 3;
}

char Parser::nextToken()
{
    if (!eatSpace())
        return 0;
    const char token = *json++;
    switch (token) {
    case '[':
    case '{':
    case ']':
    case '}':
    case ':':
    case ',':
        eatSpace();
        return token;
    case '"':
        return token;
    default:
        return 0;
    }
}

int Parser::reserveSpace(int n)
{
    if (zint64(current) + n >= dataLength) {
        const zint64 wanted = 2 * zint64(dataLength) + n;
        if (wanted > INT_MAX) {
            lastError = ZJsonParseError::DocumentTooBig;
            return -1;
        }
        char *grown = static_cast<char *>(std::realloc(data, size_t(wanted)));
        Z_CHECK_PTR(grown);
        data = grown;
        dataLength = int(wanted);
    }
    const int pos = current;
    current += n;
    return pos;
}

bool Parser::padToFour()
{
    const int pad = (4 - (current & 3)) & 3;
    if (!pad)
        return true;
    const int pos = reserveSpace(pad);
    if (pos < 0)
        return false;
    std::memset(data + pos, 0, size_t(pad));
    return true;
}

void Parser::putWord(int offset, zuint32 word)
{
    std::memcpy(data + offset, &word, 4);
}

void Parser::putShort(int offset, zuint16 value)
{
    std::memcpy(data + offset, &value, 2);
}

ZJsonDocument Parser::parse(ZJsonParseError *error)
{
    dataLength = int(end - head) > 256 ? int(end - head) : 256;
    data = static_cast<char *>(std::malloc(size_t(dataLength)));
    Z_CHECK_PTR(data);
    std::memcpy(data, "zbjs", 4);
    putWord(4, 1);
    current = 8;

    eatBOM();
    bool ok;
    switch (nextToken()) {
    case '[':
        ok = parseArray();
        break;
    case '{':
        ok = parseObject();
        break;
    default:
        lastError = ZJsonParseError::ValueIllegal;
        ok = false;
        break;
    }

    if (!ok) {
        if (error) {
            error->offset = int(json - head);
            error->error = lastError;
        }
        return ZJsonDocument();
    }
    if (error) {
        error->offset = 0;
        error->error = ZJsonParseError::NoParseError;
    }
    Data *holder = new Data(data, current);
    data = nullptr;
    return ZJsonDocument(holder);
}

// Keeps the member slots of one object sorted by key while it is being read.
class Parser::ParsedObject
{
public:
    ParsedObject(Parser *p, int offset) : parser(p), objectOffset(offset) {}

    void insert(zuint32 entryOffset)
    {
        const char *record = parser->data + objectOffset;
        const RawKey key(record + entryOffset);
        // Lower bound: the first listed key >= the new one.
        int min = 0;
        int n = offsets.size();
        while (n > 0) {
            const int half = n >> 1;
            const int middle = min + half;
            if (compareRawKeys(RawKey(record + offsets[middle]), key) >= 0) {
                n = half;
            } else {
                min = middle + 1;
                n -= half + 1;
            }
        }
        if (min < offsets.size() && compareRawKeys(RawKey(record + offsets[min]), key) == 0)
            offsets[min] = entryOffset;
        else
            offsets.insert(min, entryOffset);
    }

    Parser *parser;
    int objectOffset;
    SmallList offsets;
};

bool Parser::parseObject()
{
    if (++nestingLevel > nestingLimit) {
        lastError = ZJsonParseError::NestingTooDeep;
        return false;
    }
    const int objectOffset = reserveSpace(12);
    if (objectOffset < 0)
        return false;
    ParsedObject parsed(this, objectOffset);

    char token = nextToken();
    while (token == '"') {
        const int entryOffset = current - objectOffset;
        if (!parseMember(objectOffset))
            return false;
        parsed.insert(zuint32(entryOffset));
        token = nextToken();
        if (token != ',')
            break;
        token = nextToken();
        if (token == '}') {
            lastError = ZJsonParseError::ValueMissingAfterComma;
            return false;
        }
    }
    if (token != '}') {
        lastError = ZJsonParseError::ObjectNotTerminated;
        return false;
    }

    const int count = parsed.offsets.size();
    int tableOffset = 0;
    if (count) {
        const int table = reserveSpace(4 * count);
        if (table < 0)
            return false;
        std::memcpy(data + table, parsed.offsets.begin(), size_t(count) * 4);
        tableOffset = table - objectOffset;
    }
    putWord(objectOffset, zuint32(current - objectOffset));
    putWord(objectOffset + 4, 1u | (zuint32(count) << 1));
    putWord(objectOffset + 8, zuint32(tableOffset));
    --nestingLevel;
    return true;
}

bool Parser::parseMember(int objectOffset)
{
    const int entryPos = reserveSpace(4);
    if (entryPos < 0)
        return false;
    bool latin1 = false;
    if (!parseString(&latin1))
        return false;
    if (nextToken() != ':') {
        lastError = ZJsonParseError::NameSeparatorMissing;
        return false;
    }
    zuint32 word = 0;
    if (!parseValue(&word, objectOffset))
        return false;
    if (latin1)
        word |= LatinKeyBit;
    putWord(entryPos, word);
    return true;
}

bool Parser::parseArray()
{
    if (++nestingLevel > nestingLimit) {
        lastError = ZJsonParseError::NestingTooDeep;
        return false;
    }
    const int arrayOffset = reserveSpace(12);
    if (arrayOffset < 0)
        return false;
    SmallList values;

    if (!eatSpace()) {
        lastError = ZJsonParseError::ArrayNotTerminated;
        return false;
    }
    if (*json == ']') {
        nextToken();
    } else {
        for (;;) {
            zuint32 word = 0;
            if (!parseValue(&word, arrayOffset))
                return false;
            values.append(word);
            const char token = nextToken();
            if (token == ']')
                break;
            if (token != ',') {
                lastError = eatSpace() ? ZJsonParseError::ValueSeparatorMissing
                                       : ZJsonParseError::ArrayNotTerminated;
                return false;
            }
        }
    }

    const int count = values.size();
    int tableOffset = 0;
    if (count) {
        const int table = reserveSpace(4 * count);
        if (table < 0)
            return false;
        std::memcpy(data + table, values.begin(), size_t(count) * 4);
        tableOffset = table - arrayOffset;
    }
    putWord(arrayOffset, zuint32(current - arrayOffset));
    putWord(arrayOffset + 4, zuint32(count) << 1);
    putWord(arrayOffset + 8, zuint32(tableOffset));
    --nestingLevel;
    return true;
}

bool Parser::parseValue(zuint32 *word, int baseOffset)
{
    *word = 0;
    if (json >= end)
        return parseNumber(word, baseOffset);

    // The literals need one byte after them, which a complete document always has.
    const char c = *json++;
    switch (c) {
    case '"':
    case '[':
    case '{': {
        if (current - baseOffset >= MaxValueField) {
            lastError = ZJsonParseError::DocumentTooBig;
            return false;
        }
        const zuint32 offset = zuint32(current - baseOffset);
        if (c == '"') {
            bool latin1 = false;
            if (!parseString(&latin1))
                return false;
            *word = TypeString | (latin1 ? LatinOrIntBit : 0) | (offset << ValueShift);
            return true;
        }
        if (c == '[') {
            if (!parseArray())
                return false;
            *word = TypeArray | (offset << ValueShift);
            return true;
        }
        if (!parseObject())
            return false;
        *word = TypeObject | (offset << ValueShift);
        return true;
    }
    case ']':
        lastError = ZJsonParseError::ValueMissingAfterComma;
        return false;
    case 'n':
        if (end - json < 4 || json[0] != 'u' || json[1] != 'l' || json[2] != 'l') {
            lastError = ZJsonParseError::ValueIllegal;
            return false;
        }
        json += 3;
        *word = TypeNull;
        return true;
    case 't':
        if (end - json < 4 || json[0] != 'r' || json[1] != 'u' || json[2] != 'e') {
            lastError = ZJsonParseError::ValueIllegal;
            return false;
        }
        json += 3;
        *word = TypeBool | (1u << ValueShift);
        return true;
    case 'f':
        if (end - json < 5 || json[0] != 'a' || json[1] != 'l' || json[2] != 's'
            || json[3] != 'e') {
            lastError = ZJsonParseError::ValueIllegal;
            return false;
        }
        json += 4;
        *word = TypeBool;
        return true;
    default:
        --json;
        return parseNumber(word, baseOffset);
    }
}

bool Parser::parseNumber(zuint32 *word, int baseOffset)
{
    const char *start = json;
    bool isInt = true;

    if (json < end && *json == '-')
        ++json;
    if (json < end && *json == '0') {
        ++json;
    } else {
        while (json < end && *json >= '0' && *json <= '9')
            ++json;
    }
    if (json < end && *json == '.') {
        isInt = false;
        ++json;
        while (json < end && *json >= '0' && *json <= '9')
            ++json;
    }
    if (json < end && (*json == 'e' || *json == 'E')) {
        isInt = false;
        ++json;
        if (json < end && (*json == '-' || *json == '+'))
            ++json;
        while (json < end && *json >= '0' && *json <= '9')
            ++json;
    }
    if (json >= end) {
        lastError = ZJsonParseError::NumberAtEnd;
        return false;
    }

    const int length = int(json - start);
    if (isInt) {
        // Up to 8 digits always lie within the int range, so the small-integer test
        // needs no general conversion; longer runs are never below 2^25 in magnitude
        // except with leading zeros, which the grammar above cannot produce.
        const bool negative = length > 0 && *start == '-';
        const int digits = length - (negative ? 1 : 0);
        if (digits > 0 && digits <= 8) {
            int n = 0;
            for (const char *p = start + (negative ? 1 : 0); p < json; ++p)
                n = n * 10 + (*p - '0');
            if (negative)
                n = -n;
            if (n > -33554432 && n < 33554432) {
                *word = TypeDouble | LatinOrIntBit | (zuint32(n) << ValueShift);
                return true;
            }
        }
    }

    bool ok = false;
    double d;
    char buffer[64];
    if (length < int(sizeof buffer)) {
        std::memcpy(buffer, start, size_t(length));
        buffer[length] = '\0';
        d = ZLocaleData::bytearrayToDouble(buffer, &ok);
    } else {
        d = ZByteArray(start, length).toDouble(&ok);
    }
    if (!ok) {
        lastError = ZJsonParseError::NumberIllegal;
        return false;
    }
    const int pos = reserveSpace(8);
    if (pos < 0)
        return false;
    std::memcpy(data + pos, &d, 8);
    if (current - baseOffset >= MaxValueField) {
        lastError = ZJsonParseError::DocumentTooBig;
        return false;
    }
    *word = TypeDouble | (zuint32(pos - baseOffset) << ValueShift);
    return true;
}

bool Parser::scanEscapeSequence(zuint32 *ch)
{
    ++json;
    if (json >= end)
        return false;
    const uchar escaped = uchar(*json++);
    switch (escaped) {
    case '"':
    case '\\':
    case '/':
        *ch = escaped;
        return true;
    case 'b':
        *ch = 0x08;
        return true;
    case 'f':
        *ch = 0x0c;
        return true;
    case 'n':
        *ch = 0x0a;
        return true;
    case 'r':
        *ch = 0x0d;
        return true;
    case 't':
        *ch = 0x09;
        return true;
    case 'u': {
        if (end - json < 4)
            return false;
        zuint32 value = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = *json++;
            value <<= 4;
            if (h >= '0' && h <= '9')
                value |= zuint32(h - '0');
            else if (h >= 'a' && h <= 'f')
                value |= zuint32(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                value |= zuint32(h - 'A' + 10);
            else
                return false;
        }
        *ch = value;
        return true;
    }
    default:
        // Other ASCII escapes stand for themselves; a backslash before a byte of a
        // multi-byte character would split that character, so it is refused.
        if (escaped >= 0x80)
            return false;
        *ch = escaped;
        return true;
    }
}

bool Parser::scanUtf8Char(zuint32 *ch)
{
    const uchar lead = uchar(*json);
    if (lead < 0x80) {
        ++json;
        *ch = lead;
        return true;
    }
    int extra;
    zuint32 minimum;
    zuint32 c;
    if (lead < 0xc2) {
        return false;
    } else if (lead < 0xe0) {
        extra = 1;
        minimum = 0x80;
        c = lead & 0x1f;
    } else if (lead < 0xf0) {
        extra = 2;
        minimum = 0x800;
        c = lead & 0x0f;
    } else if (lead < 0xf5) {
        extra = 3;
        minimum = 0x10000;
        c = lead & 0x07;
    } else {
        return false;
    }
    if (end - json <= extra)
        return false;
    for (int i = 1; i <= extra; ++i) {
        const uchar b = uchar(json[i]);
        if ((b & 0xc0) != 0x80)
            return false;
        c = (c << 6) | (b & 0x3f);
    }
    if (c < minimum || (c >= 0xd800 && c <= 0xdfff) || c >= 0x110000)
        return false;
    json += extra + 1;
    *ch = c;
    return true;
}

// One character of a string at the read position (not its closing quote).
bool Parser::scanCharacter(zuint32 *ch)
{
    if (*json == '\\') {
        if (!scanEscapeSequence(ch)) {
            lastError = ZJsonParseError::EscapeIllegal;
            return false;
        }
        return true;
    }
    if (!scanUtf8Char(ch)) {
        lastError = ZJsonParseError::Utf8Illegal;
        return false;
    }
    return true;
}

bool Parser::parseString(bool *latin1)
{
    const char *stringStart = json;
    const int stringPos = reserveSpace(2);
    if (stringPos < 0)
        return false;
    *latin1 = true;
    if (!parseLatin1Run(stringStart, latin1))
        return false;

    // The closing quote, or the character after the one that ended the Latin-1 pass.
    if (json >= end || ++json >= end) {
        lastError = ZJsonParseError::StringNotTerminated;
        return false;
    }
    if (*latin1) {
        putShort(stringPos, zuint16(current - stringPos - 2));
        return padToFour();
    }
    json = stringStart;
    current = stringPos + 2;
    return parseUtf16(stringPos);
}

// First pass: stores the text as Latin-1 until it ends, meets a character above U+00FF
// or has consumed 32768 input bytes (the most a Latin-1 text can count).
bool Parser::parseLatin1Run(const char *stringStart, bool *latin1)
{
    while (json < end) {
        // Plain ASCII runs are copied whole.
        const char *run = json;
        const char *limit = end - stringStart > 32768 ? stringStart + 32768 : end;
        while (run < limit) {
            const uchar b = uchar(*run);
            if (b >= 0x80 || b == '"' || b == '\\')
                break;
            ++run;
        }
        if (run > json) {
            const int n = int(run - json);
            const int pos = reserveSpace(n);
            if (pos < 0)
                return false;
            std::memcpy(data + pos, json, size_t(n));
            json = run;
            if (json - stringStart >= 32768) {
                *latin1 = false;
                return true;
            }
            continue;
        }
        if (json >= end || *json == '"')
            return true;
        zuint32 ch = 0;
        if (!scanCharacter(&ch))
            return false;
        if (ch > 0xff || json - stringStart >= 32768) {
            *latin1 = false;
            return true;
        }
        const int pos = reserveSpace(1);
        if (pos < 0)
            return false;
        data[pos] = char(ch);
    }
    return true;
}

// Second pass: the whole text as UTF-16, characters above U+FFFF as surrogate pairs.
bool Parser::parseUtf16(int stringPos)
{
    if (reserveSpace(2) < 0)
        return false;
    while (json < end && *json != '"') {
        zuint32 ch = 0;
        if (!scanCharacter(&ch))
            return false;
        if (ch > 0xffff) {
            const int pos = reserveSpace(4);
            if (pos < 0)
                return false;
            ch -= 0x10000;
            putShort(pos, zuint16(0xd800 + (ch >> 10)));
            putShort(pos + 2, zuint16(0xdc00 + (ch & 0x3ff)));
        } else {
            const int pos = reserveSpace(2);
            if (pos < 0)
                return false;
            putShort(pos, zuint16(ch));
        }
    }
    if (json >= end || ++json >= end) {
        lastError = ZJsonParseError::StringNotTerminated;
        return false;
    }
    putWord(stringPos, zuint32((current - stringPos - 4) / 2));
    return padToFour();
}

} // namespace ZJsonPrivate
