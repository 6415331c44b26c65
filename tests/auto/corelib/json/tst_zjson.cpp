// The binary JSON form: exact layouts, value coding, validation and compaction.

#include "jsonhelpers.h"
#include "shared/messagecapture.h"

#include "corelib/json/zjson_p.h"
#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

using JsonTest::Block;
using JsonTest::hexWords;
using JsonTest::word;

namespace {

ZJsonObject oneMember(const char *key, const ZJsonValue &v)
{
    ZJsonObject o;
    o.insert(ZString::fromUtf8(key), v);
    return o;
}

ZJsonArray arrayOf(std::initializer_list<ZJsonValue> values)
{
    ZJsonArray a;
    for (const ZJsonValue &v : values)
        a.append(v);
    return a;
}

struct ImageCase
{
    const char *name;
    std::function<ZJsonDocument()> make;
    const char *image; // hexWords of toBinaryData
};

} // namespace

TEST(ZJsonBinary, DocumentsBuiltThroughTheContainersHaveTheseExactImages)
{
    const ZString euro(ZChar(0x20ac));
    const ImageCase cases[] = {
        {"empty object", [] { return ZJsonDocument(ZJsonObject()); },
         "7a626a73 01000000 0c000000 01000000 0c000000"},
        {"empty array", [] { return ZJsonDocument(ZJsonArray()); },
         "7a626a73 01000000 0c000000 00000000 0c000000"},
        // entry: word (double, inline 5, Latin-1 key), key "a"; then the table
        {"object a=5", [] { return ZJsonDocument(oneMember("a", 5)); },
         "7a626a73 01000000 18000000 03000000 14000000 ba000000 01006100 0c000000"},
        // 0.5 takes 8 bytes at 12; U+00E9 is a Latin-1 text at 20; the slots follow
        {"array true,0.5,e-acute",
         [] { return ZJsonDocument(arrayOf({true, 0.5, ZString(ZChar(0xe9))})); },
         "7a626a73 01000000 24000000 06000000 18000000 00000000 0000e03f 0100e900 "
         "21000000 82010000 8b020000"},
        // U+20AC needs a UTF-16 text: count 1, one unit, one zero unit of padding
        {"array euro", [euro] { return ZJsonDocument(arrayOf({euro})); },
         "7a626a73 01000000 18000000 02000000 14000000 01000000 ac200000 83010000"},
        // the 27-bit field holds -67108863 in two's complement
        {"array -67108863", [] { return ZJsonDocument(arrayOf({-67108863.0})); },
         "7a626a73 01000000 10000000 02000000 0c000000 2a000080"},
        // an object that was never filled is written as a 12-byte record, isObject set
        {"array of unfilled object", [] { return ZJsonDocument(arrayOf({ZJsonObject()})); },
         "7a626a73 01000000 1c000000 02000000 18000000 0c000000 01000000 00000000 85010000"},
        {"array null,false", [] { return ZJsonDocument(arrayOf({ZJsonValue(), false})); },
         "7a626a73 01000000 14000000 04000000 0c000000 00000000 01000000"},
    };
    for (const ImageCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ZJsonDocument doc = c.make();
        const ZByteArray bin = doc.toBinaryData();
        EXPECT_EQ(hexWords(bin), c.image);
        // The image reads back, validated, to an equal document with the same bytes.
        const ZJsonDocument back = ZJsonDocument::fromBinaryData(bin);
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back, doc);
        EXPECT_EQ(back.toBinaryData(), bin);
    }
}

TEST(ZJsonBinary, DoublesAreInlineExactlyForIntegersBelowTwoToThe26)
{
    struct Case { double d; bool inlineForm; };
    const Case cases[] = {
        {5.0, true}, {-67108863.0, true}, {67108863.0, true}, {1.0, true}, {-1.0, true},
        {0.5, false}, {0.0, false}, {-0.0, false}, {67108864.0, false}, {-67108864.0, false},
        {1e300, false}, {2.5, false}, {std::numeric_limits<double>::infinity(), false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.d);
        int i = 0;
        EXPECT_EQ(ZJsonPrivate::smallInteger(c.d, &i), c.inlineForm);
        if (c.inlineForm) {
            EXPECT_EQ(double(i), c.d);
        }
        // The stored array is 12 + data + one slot, and the value reads back exactly.
        const ZJsonDocument doc(arrayOf({c.d}));
        EXPECT_EQ(doc.toBinaryData().size(), 8 + 12 + (c.inlineForm ? 0 : 8) + 4);
        const double back = ZJsonDocument::fromBinaryData(doc.toBinaryData()).array().at(0).toDouble();
        if (std::isnan(c.d)) {
            EXPECT_TRUE(std::isnan(back));
        } else {
            EXPECT_EQ(std::signbit(back), std::signbit(c.d));
            EXPECT_EQ(back, c.d);
        }
    }
}

TEST(ZJsonBinary, TextsAreLatin1BelowThe32768UnitAndByteLimits)
{
    struct Case { const char *name; ZString text; bool latin; int dataSize; };
    const Case cases[] = {
        {"32767 units below 256", ZString(32767, ZChar(0xe9)), true, 32772},
        {"32768 units below 256", ZString(32768, ZChar(0xe9)), false, 4 + 65536},
        {"U+00E9", ZString(ZChar(0xe9)), true, 4},
        {"U+20AC", ZString(ZChar(0x20ac)), false, 8},
        {"3 UTF-16 units", ZString(3, ZChar(0x20ac)), false, 12},
        {"3 Latin-1 bytes", ZString::fromLatin1("abc"), true, 8},
        {"empty", ZString(), true, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZJsonPrivate::fitsLatin1(c.text), c.latin);
        EXPECT_EQ(ZJsonPrivate::textSize(c.text, c.latin), c.dataSize);
        const ZJsonDocument doc(arrayOf({c.text}));
        const ZByteArray bin = doc.toBinaryData();
        EXPECT_EQ(bin.size(), 8 + 12 + c.dataSize + 4);
        uint slot;
        memcpy(&slot, bin.constData() + bin.size() - 4, 4);
        EXPECT_EQ(bool(slot & 8), c.latin);
        EXPECT_EQ(ZJsonDocument::fromBinaryData(bin).array().at(0).toString(), c.text);
    }
}

TEST(ZJsonBinary, AUtf16KeyEntryIsCopiedWholeByCompaction)
{
    // Five units outside Latin-1: entry 4 + aligned(4 + 10) = 20 bytes.
    const ushort units[] = {0x65e5, 0x672c, 0x8a9e, 0x6587, 0x5b57};
    const ZString key = ZString::fromUtf16(units, 5);
    ZJsonObject o;
    o.insert(key, 1);
    o.insert(ZString::fromLatin1("x"), 2);
    o.remove(ZString::fromLatin1("x"));
    ASSERT_EQ(JsonTest::wasteOf(o), 1);
    const ZByteArray bin = ZJsonDocument(o).toBinaryData(); // compacts
    EXPECT_EQ(bin.size(), 8 + 12 + 20 + 4);
    EXPECT_EQ(ZJsonDocument::fromBinaryData(bin).object().keys(), ZStringList() << key);
    EXPECT_EQ(ZJsonDocument::fromBinaryData(bin).object().value(key).toInt(), 1);
}

TEST(ZJsonBinary, CompactionLeavesLiveEntriesWithTheirDataInKeyOrder)
{
    ZJsonObject o;
    o.insert(ZString::fromLatin1("c"), 1);
    o.insert(ZString::fromLatin1("a"), ZString::fromLatin1("xyz"));
    o.insert(ZString::fromLatin1("b"), 2.5);
    o.remove(ZString::fromLatin1("b"));
    const ZJsonDocument doc(o);
    // 12 + ("a" entry 8 + data 8) + ("c" entry 8) + 2 slots; "a" data right after its entry.
    EXPECT_EQ(hexWords(doc.toBinaryData()),
              "7a626a73 01000000 2c000000 05000000 24000000 "
              "9b020000 01006100 03007879 7a000000 "
              "3a000000 01006300 "
              "0c000000 1c000000");
    EXPECT_EQ(JsonTest::wasteOf(doc.object()), 0);
    EXPECT_EQ(JsonTest::wasteOf(o), 1); // the object itself keeps its block
}

TEST(ZJsonBinary, KeysCompareByUnitsWhateverFormTheyAreStoredIn)
{
    // {"a": 1} with the key stored as UTF-16: found by a Latin-1 look-up.
    Block b;
    b.header().u32(12 + 12 + 4).u32(1 | 2).u32(24);
    b.u32(word(ZJsonValue::Double, true, false, 1)).u32(1).u32(0x61);
    b.u32(12);
    const ZJsonObject o = ZJsonDocument::fromBinaryData(b.toByteArray()).object();
    ASSERT_EQ(o.size(), 1);
    EXPECT_TRUE(o.contains(ZString::fromLatin1("a")));
    EXPECT_EQ(o.value(ZString::fromLatin1("a")).toInt(), 1);

    const ZString a = ZString::fromLatin1("a");
    const ZString ab = ZString::fromLatin1("ab");
    const ZString nulB = ZString::fromLatin1("a\0b", 3);
    const ZString nulC = ZString::fromLatin1("a\0c", 3);
    ZJsonObject sorted;
    for (const ZString &k : {ab, nulC, a, nulB, ZString(ZChar(0x20ac)), ZString(ZChar(0xff))})
        sorted.insert(k, true);
    EXPECT_EQ(sorted.keys(),
              ZStringList() << a << nulB << nulC << ab << ZString(ZChar(0xff)) << ZString(ZChar(0x20ac)));
    EXPECT_FALSE(sorted.contains(ZString::fromLatin1("a\0d", 3)));
}

TEST(ZJsonBinary, ReserveSpaceRefusesToReachTheLargestField)
{
    alignas(4) char room[64] = {};
    ZJsonPrivate::Base *b = reinterpret_cast<ZJsonPrivate::Base *>(room);
    b->size = ZJsonPrivate::MaxRecordSize - 7;
    b->isObjectAndLength = 0;
    b->tableOffset = 12;
    ZoTest::WarningCapture warnings;
    EXPECT_EQ(b->reserveSpace(8, 0, 0, true), 0u);
    EXPECT_EQ(b->size, ZJsonPrivate::MaxRecordSize - 7);
    ASSERT_EQ(warnings.seen.size(), 1u);
    EXPECT_EQ(warnings.last(), "ZJson: Document too large to store in data structure 134217720 8 134217727");
    EXPECT_EQ(b->reserveSpace(4, 0, 0, true), 12u);
    EXPECT_EQ(b->size, ZJsonPrivate::MaxRecordSize - 3);
    EXPECT_EQ(b->tableOffset, 16u);
    EXPECT_EQ(warnings.seen.size(), 1u);
}

// ---- validation

namespace {

// {"a": "xy", "b": 1.5}: entry a at 12, its text at 20, entry b at 24, its double at 32,
// the table at 40. Offsets below are from the root record (block offset - 8).
Block validObject()
{
    Block b;
    b.header().u32(48).u32(1 | (2 << 1)).u32(40);
    b.u32(word(ZJsonValue::String, true, true, 20)).raw("\x01\x00" "a\x00", 4);
    b.raw("\x02\x00" "xy", 4);
    b.u32(word(ZJsonValue::Double, false, true, 32)).raw("\x01\x00" "b\x00", 4);
    const double d = 1.5;
    b.raw(reinterpret_cast<const char *>(&d), 8);
    b.u32(12).u32(24);
    return b;
}

struct Patch
{
    const char *name;
    int at; // root-record offset of a 32-bit word; -100: none
    uint value;
    int at2;
    uint value2;
    bool valid;
};

} // namespace

TEST(ZJsonValidation, PatchedObjectBlocks)
{
    const Patch patches[] = {
        {"unchanged: table end equals size", -100, 0, -1, 0, true},
        {"table end beyond size", 0, 44, -1, 0, false},
        {"tag", -8, 0x736a627b, -1, 0, false},
        {"version 2", -4, 2, -1, 0, false},
        {"entry offset + 4 equals tableOffset", 44, 36, -1, 0, false},
        {"entry key running into the table", 44, 32, -1, 0, false},
        {"string data at offset 0", 12, word(ZJsonValue::String, true, true, 0), -1, 0, false},
        {"text longer than its room", 20, 30, -1, 0, false},
        {"double past the table", 24, word(ZJsonValue::Double, false, true, 36), -1, 0, false},
        // as UTF-16 with count -2 the key takes 4 bytes, which the size checks let pass
        {"negative UTF-16 key count", 24, word(ZJsonValue::Double, false, false, 32), 28, uint(-2), false},
        {"UTF-16 string value with a negative count", 12, word(ZJsonValue::String, false, true, 20),
         20, uint(-4), false},
        // -2 and -3 round up to a data size of 0
        {"UTF-16 string value with count -2", 12, word(ZJsonValue::String, false, true, 20),
         20, uint(-2), false},
        {"UTF-16 string value with count -3", 12, word(ZJsonValue::String, false, true, 20),
         20, uint(-3), false},
        {"type 6 word", 12, word(6, false, true, 20), -1, 0, true},
        {"inline integer needs no data", 24, word(ZJsonValue::Double, true, true, 0x7ffffff), -1, 0, true},
        // bytes of the head change with every edit, so nothing may be read from them:
        // the entry at 0 reads as a null member keyed by 5 head bytes, the text at 4 as
        // 5 bytes, and both pass the size checks
        {"entry inside the record head", 40, 0, -1, 0, false},
        {"data inside the record head", 12, word(ZJsonValue::String, true, true, 4), -1, 0, false},
        {"root shorter than its head", 0, 8, -1, 0, false},
        {"root longer than the block", 0, 52, -1, 0, false},
    };
    for (const Patch &p : patches) {
        SCOPED_TRACE(p.name);
        Block b = validObject();
        if (p.at != -100)
            b.put32(size_t(8 + p.at), p.value);
        if (p.at2 >= 0)
            b.put32(size_t(8 + p.at2), p.value2);
        const ZByteArray bytes = b.toByteArray();
        const ZJsonDocument doc = ZJsonDocument::fromBinaryData(bytes);
        EXPECT_EQ(!doc.isNull(), p.valid);
        // fromRawData validates the same way over the caller's bytes.
        alignas(8) char raw[64];
        memcpy(raw, bytes.constData(), size_t(bytes.size()));
        EXPECT_EQ(!ZJsonDocument::fromRawData(raw, bytes.size()).isNull(), p.valid);
    }
    // A word of type 6 has no kind; it reads as null.
    Block b = validObject();
    b.put32(8 + 12, word(6, false, true, 20));
    const ZJsonObject o = ZJsonDocument::fromBinaryData(b.toByteArray()).object();
    EXPECT_TRUE(o.value(ZString::fromLatin1("a")).isNull());
    EXPECT_EQ(o.value(ZString::fromLatin1("b")).toDouble(), 1.5);
}

TEST(ZJsonValidation, MisalignedOffsetsAreRefusedEvenWhenInBounds)
{
    // {"a": 7} with its entry at 14: everything lies inside the record.
    Block entry;
    entry.header().u32(28).u32(1 | 2).u32(24).raw("\0\0", 2);
    entry.u32(word(ZJsonValue::Double, true, true, 7)).raw("\x01\x00" "a\x00", 4).raw("\0\0", 2);
    entry.u32(14);
    // [2.5] with its double at 14.
    Block data;
    const double d = 2.5;
    data.header().u32(28).u32(2).u32(24).raw("\0\0", 2).raw(reinterpret_cast<const char *>(&d), 8);
    data.raw("\0\0", 2).u32(word(ZJsonValue::Double, false, false, 14));
    // The same two, aligned, are fine.
    Block entryAligned;
    entryAligned.header().u32(24).u32(1 | 2).u32(20);
    entryAligned.u32(word(ZJsonValue::Double, true, true, 7)).raw("\x01\x00" "a\x00", 4).u32(12);
    Block dataAligned;
    dataAligned.header().u32(24).u32(2).u32(20).raw(reinterpret_cast<const char *>(&d), 8);
    dataAligned.u32(word(ZJsonValue::Double, false, false, 12));

    // An empty array of 14 bytes: copied into another record it would misalign what follows.
    Block oddSize;
    oddSize.header().u32(14).u32(0).u32(12).raw("\0\0", 2);
    Block evenSize;
    evenSize.header().u32(16).u32(0).u32(12).u32(0);

    EXPECT_TRUE(ZJsonDocument::fromBinaryData(oddSize.toByteArray()).isNull());
    EXPECT_TRUE(ZJsonDocument::fromBinaryData(evenSize.toByteArray()).array().isEmpty());
    EXPECT_TRUE(ZJsonDocument::fromBinaryData(entry.toByteArray()).isNull());
    EXPECT_TRUE(ZJsonDocument::fromBinaryData(data.toByteArray()).isNull());
    EXPECT_EQ(ZJsonDocument::fromBinaryData(entryAligned.toByteArray()).object()
                      .value(ZString::fromLatin1("a")).toInt(), 7);
    EXPECT_EQ(ZJsonDocument::fromBinaryData(dataAligned.toByteArray()).array().at(0).toDouble(), 2.5);
}

TEST(ZJsonValidation, NestedRecordsMustHaveAHeadOfTheWordsKind)
{
    // [x] where x is a 12-byte record at 12; the cases vary its head and the slot's kind.
    struct Case { const char *name; uint type; uint size; uint isObjectAndLength; bool valid; };
    const Case cases[] = {
        {"empty object", ZJsonValue::Object, 12, 1, true},
        {"empty array", ZJsonValue::Array, 12, 0, true},
        // read as an array, the object's entry offsets would be taken for value words
        {"object record under an array word", ZJsonValue::Array, 12, 1, false},
        {"array record under an object word", ZJsonValue::Object, 12, 0, false},
        // a size of 0 has no data to check, but the head would still be read
        {"size 0 with a huge length", ZJsonValue::Array, 0, 0x40000000u << 1, false},
        {"size 4", ZJsonValue::Array, 4, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Block b;
        b.header().u32(28).u32(2).u32(24);
        b.u32(c.size).u32(c.isObjectAndLength).u32(12);
        b.u32(word(c.type, false, false, 12));
        EXPECT_EQ(!ZJsonDocument::fromBinaryData(b.toByteArray()).isNull(), c.valid);
    }
}

namespace {

// n arrays nested in one another, the innermost empty.
ZByteArray nestedArrays(int n)
{
    std::vector<uint> sizes(size_t(n) + 1);
    sizes[1] = 12;
    for (int k = 2; k <= n; ++k)
        sizes[size_t(k)] = 12 + sizes[size_t(k) - 1] + 4;
    Block b;
    b.header();
    for (int k = n; k >= 2; --k)
        b.u32(sizes[size_t(k)]).u32(1 << 1).u32(12 + sizes[size_t(k) - 1]);
    b.u32(12).u32(0).u32(12);
    for (int k = 2; k <= n; ++k)
        b.u32(word(ZJsonValue::Array, false, false, 12));
    return b.toByteArray();
}

} // namespace

TEST(ZJsonValidation, NestingIsCappedAtTheParsersDepth)
{
    const ZJsonDocument deepest = ZJsonDocument::fromBinaryData(nestedArrays(1024));
    ASSERT_FALSE(deepest.isNull());
    ZJsonArray a = deepest.array();
    int depth = 1;
    while (!a.isEmpty()) {
        a = a.at(0).toArray();
        ++depth;
    }
    EXPECT_EQ(depth, 1024);
    EXPECT_TRUE(ZJsonDocument::fromBinaryData(nestedArrays(1025)).isNull());
    EXPECT_TRUE(ZJsonDocument::fromBinaryData(nestedArrays(100000)).isNull());
    // Trusted data is not walked, so the depth is not looked at.
    EXPECT_FALSE(ZJsonDocument::fromBinaryData(nestedArrays(1025), ZJsonDocument::TrustData).isNull());
}

namespace {

// Reads everything a program could reach in the document.
int walk(const ZJsonValue &v, int depth = 0)
{
    int n = 1;
    switch (v.type()) {
    case ZJsonValue::String:
        n += v.toString().size() > 0;
        break;
    case ZJsonValue::Array: {
        const ZJsonArray a = v.toArray();
        for (int i = 0; i < a.size(); ++i)
            n += walk(a.at(i), depth + 1);
        break;
    }
    case ZJsonValue::Object: {
        const ZJsonObject o = v.toObject();
        const ZStringList keys = o.keys();
        for (int i = 0; i < keys.size(); ++i)
            n += walk(o.value(keys.at(i)), depth + 1);
        for (ZJsonObject::const_iterator it = o.begin(); it != o.end(); ++it)
            n += it.key().size() >= 0 && it.value().isUndefined();
        break;
    }
    default:
        n += v.toDouble() != 0;
        break;
    }
    return n;
}

std::vector<ZByteArray> seedBlocks()
{
    std::vector<ZByteArray> seeds;
    ZJsonObject inner;
    inner.insert(ZString::fromLatin1("k"), ZString(3, ZChar(0x20ac)));
    inner.insert(ZString(ZChar(0x3b1)), 1e10);
    ZJsonArray list = arrayOf({1, -2.5, true, ZJsonValue(), ZString::fromLatin1("text"), inner});
    ZJsonObject root;
    root.insert(ZString::fromLatin1("list"), list);
    root.insert(ZString::fromLatin1("inner"), inner);
    root.insert(ZString(2, ZChar(0x4e2d)), ZJsonArray());
    root.insert(ZString::fromLatin1("n"), 42);
    seeds.push_back(ZJsonDocument(root).toBinaryData());
    seeds.push_back(ZJsonDocument(list).toBinaryData());
    seeds.push_back(validObject().toByteArray());
    seeds.push_back(nestedArrays(6));
    return seeds;
}

} // namespace

TEST(ZJsonValidation, MutatedBlocksAreRefusedOrWalkInsideTheirBytes)
{
    std::mt19937 rng(14);
    const std::vector<ZByteArray> seeds = seedBlocks();
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 6000; ++round) {
        ZByteArray b = seeds[size_t(round) % seeds.size()];
        const int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const int at = int(rng() % uint(b.size()));
            switch (rng() % 4) {
            case 0: // one byte
                b.data()[at] = char(rng());
                break;
            case 1: // a small number into a word, where offsets and counts live
                if (at + 4 <= b.size()) {
                    const uint v = rng() % 96;
                    memcpy(b.data() + (at & ~3), &v, 4);
                }
                break;
            case 2: // flip one bit
                b.data()[at] = char(b.at(at) ^ (1 << (rng() % 8)));
                break;
            default: // truncate
                b.resize(std::max(1, at));
                break;
            }
        }
        // The tag and version are left alone most of the time so the walk gets deep.
        const ZJsonDocument doc = ZJsonDocument::fromBinaryData(b);
        if (doc.isNull()) {
            ++refused;
            continue;
        }
        ++accepted;
        const ZJsonValue root = doc.isObject() ? ZJsonValue(doc.object()) : ZJsonValue(doc.array());
        EXPECT_GT(walk(root), 0);
        // Edits copy out of the block; they must stay inside it as well.
        if (doc.isObject()) {
            // Keys of a mutated block need not be sorted or unique: only safety is checked.
            ZJsonObject o = doc.object();
            o.insert(ZString::fromLatin1("zz"), 1);
            o.remove(ZString::fromLatin1("a"));
            EXPECT_GT(walk(ZJsonValue(ZJsonDocument(o).object())), 0);
        } else {
            ZJsonArray a = doc.array();
            a.append(true);
            EXPECT_EQ(a.size(), doc.array().size() + 1);
        }
    }
    // Both sides of the validation must have been exercised for the loop to mean anything.
    EXPECT_GT(accepted, 500);
    EXPECT_GT(refused, 500);
}
