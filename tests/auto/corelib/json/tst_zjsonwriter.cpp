// JSON text writer: exact compact and indented layouts, number and text forms, escaping,
// and the debug output of the JSON classes.

#include "corelib/io/zdebug.h"
#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/json/zjsonwriter_p.h"

#include "../../../shared/stringhelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace {

std::string str(const ZByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

std::string compact(const char *json)
{
    return str(ZJsonDocument::fromJson(json).toJson(ZJsonDocument::CompactText));
}

std::string indented(const char *json)
{
    return str(ZJsonDocument::fromJson(json).toJson(ZJsonDocument::IndentedText));
}

// The compact text of a one-element array holding v.
std::string element(const ZJsonValue &v)
{
    ZJsonArray a;
    a.append(v);
    return str(ZJsonDocument(a).toJson(ZJsonDocument::CompactText));
}

} // namespace

TEST(ZJsonWriter, Layouts)
{
    struct Case {
        const char *json;
        const char *compactText;
        const char *indentedText;
    };
    const Case cases[] = {
        {"{\"a\":1,\"b\":[true,null]}", "{\"a\":1,\"b\":[true,null]}",
         "{\n    \"a\": 1,\n    \"b\": [\n        true,\n        null\n    ]\n}\n"},
        {"{}", "{}", "{\n}\n"},
        {"[]", "[]", "[\n]\n"},
        {"[[]]", "[[]]", "[\n    [\n    ]\n]\n"},
        {"{\"o\":{}}", "{\"o\":{}}", "{\n    \"o\": {\n    }\n}\n"},
        {"[{\"k\":[1,{\"x\":false}]},\"s\"]", "[{\"k\":[1,{\"x\":false}]},\"s\"]",
         "[\n    {\n        \"k\": [\n            1,\n            {\n                \"x\": false\n"
         "            }\n        ]\n    },\n    \"s\"\n]\n"},
        // Members come out in key order whatever the input order.
        {"{\"b\":1, \"a\" : 2}", "{\"a\":2,\"b\":1}", "{\n    \"a\": 2,\n    \"b\": 1\n}\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(compact(c.json), c.compactText);
        EXPECT_EQ(indented(c.json), c.indentedText);
        EXPECT_EQ(str(ZJsonDocument::fromJson(c.json).toJson()), c.indentedText);
    }
    EXPECT_TRUE(ZJsonDocument().toJson().isEmpty());
    EXPECT_TRUE(ZJsonDocument().toJson(ZJsonDocument::CompactText).isEmpty());
}

// Containers built by the value classes (records with a table at 12, never-filled
// containers without a record) write like parsed ones.
TEST(ZJsonWriter, BuiltContainers)
{
    ZJsonObject o;
    o.insert("z", ZJsonArray());
    o.insert("y", ZJsonObject());
    o.insert("x", 2.5);
    EXPECT_EQ(str(ZJsonDocument(o).toJson(ZJsonDocument::CompactText)), "{\"x\":2.5,\"y\":{},\"z\":[]}");
    EXPECT_EQ(str(ZJsonDocument(o).toJson()), "{\n    \"x\": 2.5,\n    \"y\": {\n    },\n    \"z\": [\n    ]\n}\n");
    EXPECT_EQ(str(ZJsonDocument(ZJsonArray()).toJson(ZJsonDocument::CompactText)), "[]");
    EXPECT_EQ(str(ZJsonDocument(ZJsonObject()).toJson()), "{\n}\n");
}

TEST(ZJsonWriter, Numbers)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char *text;
    };
    const Case cases[] = {
        {5, "5"}, {-67108863, "-67108863"}, {0, "0"}, {0.1, "0.10000000000000001"},
        {0.5, "0.5"}, {67108864, "67108864"}, {1e300, "1.0000000000000001e+300"},
        {-2.5e-7, "-2.4999999999999999e-07"}, {inf, "null"}, {-inf, "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(element(ZJsonValue(c.value)), std::string("[") + c.text + "]");
    }
    // Written numbers read back to the same double.
    for (const char *t : {"[0.1]", "[1e-300]", "[123456789.123456789]", "[-33554432]", "[4.9e-324]"}) {
        const ZJsonDocument d = ZJsonDocument::fromJson(t);
        EXPECT_EQ(ZJsonDocument::fromJson(d.toJson(ZJsonDocument::CompactText)).array().at(0).toDouble(),
                  d.array().at(0).toDouble()) << t;
    }
}

// The writer lays numbers out itself; they must read as the byte array's number forms.
TEST(ZJsonWriter, NumberFormsMatchByteArrayNumbers)
{
    using Writer = ZJsonPrivate::Writer;
    auto formatted = [](double d) {
        char buffer[Writer::MaxDoubleLength];
        char *end = Writer::formatDouble(buffer, d);
        EXPECT_LE(end - buffer, Writer::MaxDoubleLength);
        return std::string(buffer, size_t(end - buffer));
    };
    auto integer = [](int i) {
        char buffer[Writer::MaxIntegerLength];
        char *end = Writer::formatInteger(buffer, i);
        return std::string(buffer, size_t(end - buffer));
    };
    const double edges[] = {
        0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1e-4, 1e-5, 9.9999999999999991e-5, 0.00012345, 1e16, 1e17,
        1e18, 123456789012345678.0, 12345678901234567.0, 1e21, 1e22, 1e100, 1e300, 1e308,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), 5e-324, 2.5e-7,
        -50000.123, 1.0 / 3, 2.0 / 3, 100, 1e-10, 1.5e-100, 9007199254740993.0, 4503599627370496.5,
    };
    for (double d : edges) {
        SCOPED_TRACE(d);
        EXPECT_EQ(formatted(d), str(ZByteArray::number(d, 'g', 17)));
    }
    const int ints[] = {0, 1, -1, 9, 10, -10, 99, 100, 67108863, -67108864,
                        std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (int i : ints)
        EXPECT_EQ(integer(i), str(ZByteArray::number(i))) << i;

    // Random bit patterns cover every exponent; random decimals cover short digit strings.
    std::mt19937_64 rng(28);
    for (int i = 0; i < 20000; ++i) {
        const zuint64 bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d))
            continue;
        ASSERT_EQ(formatted(d), str(ZByteArray::number(d, 'g', 17))) << bits;
        const double decimal = double(zint64(rng() % 2000001) - 1000000) / double(zint64(1) << (rng() % 40));
        ASSERT_EQ(formatted(decimal), str(ZByteArray::number(decimal, 'g', 17))) << decimal;
        const int n = int(zuint32(rng()));
        ASSERT_EQ(integer(n), str(ZByteArray::number(n))) << n;
    }
}

// Text far longer than the stored document (escaped controls, long numbers) grows the output
// many times; what is written stays exact.
TEST(ZJsonWriter, OutputGrowsPastStoredSize)
{
    ZJsonArray a;
    std::string expected = "[";
    for (int i = 0; i < 3000; ++i) {
        if (i)
            expected += ',';
        if (i % 3 == 0) {
            a.append(ZString(ZLatin1String("\x01\x02\x1f")));
            expected += "\"\\u0001\\u0002\\u001f\"";
        } else if (i % 3 == 1) {
            a.append(1.0 / 3);
            expected += "0.33333333333333331";
        } else {
            a.append(-67108864);
            expected += "-67108864";
        }
    }
    expected += ']';
    EXPECT_EQ(str(ZJsonDocument(a).toJson(ZJsonDocument::CompactText)), expected);
}

TEST(ZJsonWriter, TextEscaping)
{
    using ZoTest::fromUnits;
    struct Case {
        const char *name;
        ZString text;
        std::string written;
    };
    const Case cases[] = {
        {"quote and backslash", ZString("a\"b\\c"), "a\\\"b\\\\c"},
        {"short forms", ZString("\b\t\n\f\r"), "\\b\\t\\n\\f\\r"},
        {"other controls", fromUnits({0x01, 0x00, 0x1f, 0x0b}), std::string("\\u0001\\u0000\\u001f\\u000b")},
        {"slash and DEL unchanged", ZString("/\x7f"), "/\x7f"},
        {"Latin-1", fromUnits({0xe9}), "\xc3\xa9"},
        {"two-byte top", fromUnits({0x7ff}), "\xdf\xbf"},
        {"three-byte", fromUnits({0x20ac, 0xfffe}), "\xe2\x82\xac\xef\xbf\xbe"},
        {"pair", fromUnits({0xd83d, 0xde00}), "\xf0\x9f\x98\x80"},
        {"lone low", fromUnits({0xdc00}), "?"},
        {"lone high at end", fromUnits({'a', 0xd800}), "a?"},
        {"high before non-surrogate", fromUnits({0xd800, 'b'}), "?b"},
        {"two highs then low", fromUnits({0xd800, 0xd83d, 0xde00}), "?\xf0\x9f\x98\x80"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(str(ZJsonPrivate::Writer::escapeText(c.text)), c.written);
        // Stored as a value (Latin-1 or UTF-16 form) and as a key.
        EXPECT_EQ(element(ZJsonValue(c.text)), "[\"" + c.written + "\"]");
        ZJsonObject o;
        o.insert(c.text, true);
        EXPECT_EQ(str(ZJsonDocument(o).toJson(ZJsonDocument::CompactText)), "{\"" + c.written + "\":true}");
    }
    // One unit that grows sixfold.
    EXPECT_EQ(str(ZJsonPrivate::Writer::escapeText(fromUnits({0x1f}))), "\\u001f");
    // Long texts grow the buffer repeatedly.
    ZString many;
    for (int i = 0; i < 5000; ++i)
        many += ZChar(ushort(i % 2 ? 0x01 : 0x20ac));
    const ZByteArray escaped = ZJsonPrivate::Writer::escapeText(many);
    EXPECT_EQ(escaped.size(), 2500 * 6 + 2500 * 3);
    EXPECT_EQ(escaped.left(9), ZByteArray("\xe2\x82\xac\\u0001"));
}

// A text with every kind of unit reads back from what is written, lone surrogates aside.
TEST(ZJsonWriter, WrittenTextReadsBack)
{
    ZJsonArray a;
    ZString all;
    for (uint u = 0; u < 0x10000; u += 7) {
        if (u < 0xd800 || u > 0xdfff)
            all += ZChar(ushort(u));
    }
    all += ZoTest::fromUnits({0xdbff, 0xdfff});
    a.append(all);
    a.append(ZString("plain"));
    ZJsonObject keyed;
    keyed.insert(all, 1);
    a.append(keyed);
    const ZJsonDocument doc(a);
    for (auto format : {ZJsonDocument::CompactText, ZJsonDocument::IndentedText}) {
        ZJsonParseError e;
        const ZJsonDocument back = ZJsonDocument::fromJson(doc.toJson(format), &e);
        EXPECT_EQ(e.error, ZJsonParseError::NoParseError);
        EXPECT_EQ(back, doc);
        EXPECT_EQ(back.array().at(0).toString(), all);
    }
}

namespace {

std::string debugText(const std::function<void(ZDebug)> &write)
{
    ZString out;
    write(ZDebug(&out));
    return str(out.toUtf8());
}

} // namespace

TEST(ZJsonWriter, DebugOutput)
{
    const ZJsonDocument doc = ZJsonDocument::fromJson("{\"a\":[1,\"x\"],\"b\":null}");
    ZJsonArray one;
    one.append(1);
    struct Case {
        const char *name;
        std::function<void(ZDebug)> write;
        const char *text;
    };
    const Case cases[] = {
        {"document", [&](ZDebug d) { d << doc; }, "ZJsonDocument({\"a\":[1,\"x\"],\"b\":null}) "},
        {"null document", [](ZDebug d) { d << ZJsonDocument(); }, "ZJsonDocument() "},
        {"object", [&](ZDebug d) { d << doc.object(); }, "ZJsonObject({\"a\":[1,\"x\"],\"b\":null}) "},
        {"object without data", [](ZDebug d) { d << ZJsonObject(); }, "ZJsonObject() "},
        {"array", [&](ZDebug d) { d << one; }, "ZJsonArray([1]) "},
        {"array without data", [](ZDebug d) { d << ZJsonArray(); }, "ZJsonArray() "},
        {"null", [](ZDebug d) { d << ZJsonValue(); }, "ZJsonValue(null) "},
        {"undefined", [](ZDebug d) { d << ZJsonValue(ZJsonValue::Undefined); }, "ZJsonValue(undefined) "},
        {"bool", [](ZDebug d) { d << ZJsonValue(true); }, "ZJsonValue(bool, true) "},
        {"double", [](ZDebug d) { d << ZJsonValue(1.5); }, "ZJsonValue(double, 1.5) "},
        {"string", [](ZDebug d) { d << ZJsonValue("t"); }, "ZJsonValue(string, \"t\") "},
        {"array value", [&](ZDebug d) { d << ZJsonValue(one); }, "ZJsonValue(array, ZJsonArray([1]) ) "},
        {"object value", [&](ZDebug d) { d << ZJsonValue(doc.object()); },
         "ZJsonValue(object, ZJsonObject({\"a\":[1,\"x\"],\"b\":null}) ) "},
        {"spacing kept for empty forms", [](ZDebug d) { d.nospace() << ZJsonObject() << 1; }, "ZJsonObject()1"},
        {"spacing restored after content", [&](ZDebug d) { d.nospace() << one << 2; }, "ZJsonArray([1]) 2 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(debugText(c.write), c.text);
    }
}
