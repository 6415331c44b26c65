// ZVariant conversion: the matrix of core types, numeric edges, text to number and back,
// and custom types through enumerations and registered converters.

#include "corelib/kernel/zvariant.h"

#include "corelib/io/zurl.h"
#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/kernel/zmetatype_p.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zregexp.h"
#include "corelib/text/zregularexpression.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zeasingcurve.h"
#include "corelib/tools/zline.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

enum class Colour : int { Red = 1, Green = 2, Blue = 40000 };

struct Opaque
{
    int a = 0;
    int b = 0;
    int c = 0;
};

} // namespace

Z_DECLARE_METATYPE(Colour)
Z_DECLARE_METATYPE(Opaque)

namespace {

ZVariant stringList(std::initializer_list<const char *> items)
{
    ZStringList list;
    for (const char *item : items)
        list << ZString(item);
    return ZVariant(list);
}

struct ConversionCase
{
    const char *name;
    ZVariant input;
    int target;
    bool canConvert;
    bool ok;           // result of the in-place convert
    ZVariant expected; // the converted value; ignored when the conversion fails
};

const double nan = std::numeric_limits<double>::quiet_NaN();

// One row per rule of the conversion matrix and per edge; the in-place conversion must
// give the value and the verdict of the row.
const ConversionCase conversionCases[] = {
    // to bool
    {"int to bool", ZVariant(2), ZMetaType::Bool, true, true, ZVariant(true)},
    {"double 0.4 to bool", ZVariant(0.4), ZMetaType::Bool, true, true, ZVariant(false)},
    {"double 0.5 to bool", ZVariant(0.5), ZMetaType::Bool, true, true, ZVariant(true)},
    {"text true", ZVariant(ZString("true")), ZMetaType::Bool, true, true, ZVariant(true)},
    {"text FALSE", ZVariant(ZString("FALSE")), ZMetaType::Bool, true, true, ZVariant(false)},
    {"text 0", ZVariant(ZString("0")), ZMetaType::Bool, true, true, ZVariant(false)},
    {"empty text", ZVariant(ZString("")), ZMetaType::Bool, true, true, ZVariant(false)},
    {"text blank 0", ZVariant(ZString(" 0")), ZMetaType::Bool, true, true, ZVariant(true)},
    {"text off", ZVariant(ZString("off")), ZMetaType::Bool, true, true, ZVariant(true)},
    {"bytes false", ZVariant(ZByteArray("false")), ZMetaType::Bool, true, true, ZVariant(false)},
    {"char to bool", ZVariant(ZChar('x')), ZMetaType::Bool, true, true, ZVariant(true)},
    {"string list to bool", stringList({"1"}), ZMetaType::Bool, false, false, ZVariant()},
    // to int and its relatives
    {"double 2.5 rounds up", ZVariant(2.5), ZMetaType::Int, true, true, ZVariant(3)},
    {"double -2.5 rounds up", ZVariant(-2.5), ZMetaType::Int, true, true, ZVariant(-2)},
    {"double -0.5 rounds to 0", ZVariant(-0.5), ZMetaType::Int, true, true, ZVariant(0)},
    {"float 2.5 rounds up", ZVariant(2.5f), ZMetaType::Int, true, true, ZVariant(3)},
    {"2^31 truncates to int", ZVariant(zlonglong(1) << 31), ZMetaType::Int, true, true,
     ZVariant(int(0x80000000u))},
    {"2^31 as double to int", ZVariant(2147483648.0), ZMetaType::Int, true, true,
     ZVariant(int(0x80000000u))},
    {"NaN has no integer", ZVariant(nan), ZMetaType::Int, true, false, ZVariant()},
    {"1e300 has no integer", ZVariant(1e300), ZMetaType::LongLong, true, false, ZVariant()},
    {"-1e19 has no integer", ZVariant(-1e19), ZMetaType::LongLong, true, false, ZVariant()},
    {"text 42", ZVariant(ZString("42")), ZMetaType::Int, true, true, ZVariant(42)},
    {"text 12a", ZVariant(ZString("12a")), ZMetaType::Int, true, false, ZVariant()},
    {"text 1e3", ZVariant(ZString("1e3")), ZMetaType::Int, true, false, ZVariant()},
    {"text with blanks", ZVariant(ZString(" 12 ")), ZMetaType::Int, true, true, ZVariant(12)},
    {"bytes -7", ZVariant(ZByteArray("-7")), ZMetaType::LongLong, true, true,
     ZVariant(zlonglong(-7))},
    {"bool to int", ZVariant(true), ZMetaType::Int, true, true, ZVariant(1)},
    {"char code to int", ZVariant(ZChar(0x263a)), ZMetaType::Int, true, true, ZVariant(0x263a)},
    {"ulonglong max to int", ZVariant(~zulonglong(0)), ZMetaType::Int, true, true, ZVariant(-1)},
    {"int -1 to uint", ZVariant(-1), ZMetaType::UInt, true, true, ZVariant(0xffffffffu)},
    {"negative text to ulonglong", ZVariant(ZString("-1")), ZMetaType::ULongLong, true, false,
     ZVariant()},
    {"long held whole", ZVariant::fromValue(long(1) << 40), ZMetaType::LongLong, true, true,
     ZVariant(zlonglong(1) << 40)},
    {"ulong held whole", ZVariant::fromValue(~0ul), ZMetaType::ULongLong, true, true,
     ZVariant(~zulonglong(0))},
    {"int to long", ZVariant(-5), ZMetaType::Long, true, true, ZVariant::fromValue(-5l)},
    {"text to short", ZVariant(ZString("300")), ZMetaType::Short, true, true,
     ZVariant::fromValue(short(300))},
    {"int to char", ZVariant(65), ZMetaType::Char, true, true, ZVariant::fromValue('A')},
    {"char to int", ZVariant::fromValue('A'), ZMetaType::Int, true, true, ZVariant(65)},
    {"string list to int", stringList({"1"}), ZMetaType::Int, false, false, ZVariant()},
    // to double and float
    {"text to double", ZVariant(ZString("3.25")), ZMetaType::Double, true, true,
     ZVariant(3.25)},
    {"text abc to double", ZVariant(ZString("abc")), ZMetaType::Double, true, false,
     ZVariant()},
    {"ulonglong to double", ZVariant(zulonglong(1) << 63), ZMetaType::Double, true, true,
     ZVariant(9223372036854775808.0)},
    {"float widened", ZVariant(0.5f), ZMetaType::Double, true, true, ZVariant(0.5)},
    {"double narrowed", ZVariant(0.25), ZMetaType::Float, true, true, ZVariant(0.25f)},
    {"char to double", ZVariant(ZChar('a')), ZMetaType::Double, false, false, ZVariant()},
    // to ZChar
    {"int to char", ZVariant(65), ZMetaType::ZChar, true, true, ZVariant(ZChar('A'))},
    {"bool to char", ZVariant(true), ZMetaType::ZChar, false, false, ZVariant()},
    {"double to char", ZVariant(65.0), ZMetaType::ZChar, false, false, ZVariant()},
    // to text
    {"bool to text", ZVariant(true), ZMetaType::ZString, true, true, ZVariant(ZString("true"))},
    {"int to text", ZVariant(-12), ZMetaType::ZString, true, true, ZVariant(ZString("-12"))},
    {"ulonglong to text", ZVariant(~zulonglong(0)), ZMetaType::ZString, true, true,
     ZVariant(ZString("18446744073709551615"))},
    {"double third", ZVariant(1.0 / 3), ZMetaType::ZString, true, true,
     ZVariant(ZString("0.333333333333333"))},
    {"float third", ZVariant(1.0f / 3), ZMetaType::ZString, true, true,
     ZVariant(ZString("0.333333"))},
    {"char to text", ZVariant(ZChar(0xe9)), ZMetaType::ZString, true, true,
     ZVariant(ZString::fromUtf8("\xc3\xa9"))},
    {"latin-1 byte to text", ZVariant::fromValue(char(0xe9)), ZMetaType::ZString, true, true,
     ZVariant(ZString::fromUtf8("\xc3\xa9"))},
    {"bytes to text", ZVariant(ZByteArray("h\xc3\xa9")), ZMetaType::ZString, true, true,
     ZVariant(ZString::fromUtf8("h\xc3\xa9"))},
    {"bytes stop at zero", ZVariant(ZByteArray("ab\0cd", 5)), ZMetaType::ZString, true, true,
     ZVariant(ZString("ab"))},
    {"one-string list", stringList({"only"}), ZMetaType::ZString, true, true,
     ZVariant(ZString("only"))},
    {"two-string list", stringList({"a", "b"}), ZMetaType::ZString, false, false, ZVariant()},
    {"long is not listed for text", ZVariant::fromValue(5l), ZMetaType::ZString, false, false,
     ZVariant()},
    {"long is not listed for bool", ZVariant::fromValue(5l), ZMetaType::Bool, false, false,
     ZVariant()},
    // to bytes
    {"double to bytes", ZVariant(0.1), ZMetaType::ZByteArray, true, true,
     ZVariant(ZByteArray("0.1"))},
    {"text to bytes", ZVariant(ZString::fromUtf8("\xc3\xa9")), ZMetaType::ZByteArray, true,
     true, ZVariant(ZByteArray("\xc3\xa9"))},
    {"uint to bytes", ZVariant(7u), ZMetaType::ZByteArray, true, true, ZVariant(ZByteArray("7"))},
    // lists
    {"text to list of text", ZVariant(ZString("x")), ZMetaType::ZStringList, true, true,
     stringList({"x"})},
    {"variant list to string list",
     ZVariant(ZVariantList() << ZVariant(1) << ZVariant(ZString("b"))), ZMetaType::ZStringList,
     true, true, stringList({"1", "b"})},
    {"string list to variant list", stringList({"a"}), ZMetaType::ZVariantList, true, true,
     ZVariant(ZVariantList() << ZVariant(ZString("a")))},
    {"int to variant list", ZVariant(1), ZMetaType::ZVariantList, false, false, ZVariant()},
    {"map to hash", ZVariant(ZVariantMap()), ZMetaType::ZVariantHash, true, false, ZVariant()},
    // geometry: each type from its integer or floating partner only
    {"rectf to rect rounds", ZVariant(ZRectF(0.4, 0.6, 2.5, 2.4)), ZMetaType::ZRect, true, true,
     ZVariant(ZRect(0, 1, 3, 2))},
    {"rect to rectf", ZVariant(ZRect(1, 2, 3, 4)), ZMetaType::ZRectF, true, true,
     ZVariant(ZRectF(1, 2, 3, 4))},
    {"sizef to size", ZVariant(ZSizeF(1.5, 2.4)), ZMetaType::ZSize, true, true,
     ZVariant(ZSize(2, 2))},
    {"size to sizef", ZVariant(ZSize(3, 4)), ZMetaType::ZSizeF, true, true,
     ZVariant(ZSizeF(3, 4))},
    {"linef to line", ZVariant(ZLineF(0.6, 0, 2, -1.6)), ZMetaType::ZLine, true, true,
     ZVariant(ZLine(1, 0, 2, -2))},
    {"line to linef", ZVariant(ZLine(1, 2, 3, 4)), ZMetaType::ZLineF, true, true,
     ZVariant(ZLineF(1, 2, 3, 4))},
    {"pointf to point", ZVariant(ZPointF(2.5, -0.4)), ZMetaType::ZPoint, true, true,
     ZVariant(ZPoint(3, 0))},
    {"point to pointf", ZVariant(ZPoint(-1, 7)), ZMetaType::ZPointF, true, true,
     ZVariant(ZPointF(-1, 7))},
    {"point to rect", ZVariant(ZPoint(1, 1)), ZMetaType::ZRect, false, false, ZVariant()},
    {"size to text", ZVariant(ZSize(1, 1)), ZMetaType::ZString, false, false, ZVariant()},
    // URLs: parsed from text in the tolerant mode, written back in the default form
    {"text to url", ZVariant(ZString("http://a.example/%zz?q#f")), ZMetaType::ZUrl, true, true,
     ZVariant(ZUrl(ZString("http://a.example/%25zz?q#f"), ZUrl::ValidatingMode))},
    {"url to text", ZVariant(ZUrl(ZString("HTTP://a.example:80/p?q#f"))), ZMetaType::ZString,
     true, true, ZVariant(ZString("http://a.example:80/p?q#f"))},
    {"bytes to url", ZVariant(ZByteArray("http://a.example/")), ZMetaType::ZUrl, false, false,
     ZVariant()},
    {"url to bytes", ZVariant(ZUrl(ZString("http://a.example/"))), ZMetaType::ZByteArray, false,
     false, ZVariant()},
    {"int to url", ZVariant(1), ZMetaType::ZUrl, false, false, ZVariant()},
    // dates and times: ISO text both ways, and a date-time's parts
    {"date to text", ZVariant(ZDate(2014, 3, 9)), ZMetaType::ZString, true, true,
     ZVariant(ZString("2014-03-09"))},
    {"time to text", ZVariant(ZTime(13, 45, 7)), ZMetaType::ZString, true, true,
     ZVariant(ZString("13:45:07"))},
    {"date-time to text", ZVariant(ZDateTime(ZDate(2014, 3, 9), ZTime(13, 45, 7), Zo::UTC)),
     ZMetaType::ZString, true, true, ZVariant(ZString("2014-03-09T13:45:07Z"))},
    {"text to date", ZVariant(ZString("2014-03-09")), ZMetaType::ZDate, true, true,
     ZVariant(ZDate(2014, 3, 9))},
    {"month 13 to date", ZVariant(ZString("2014-13-01")), ZMetaType::ZDate, true, false,
     ZVariant()},
    {"text to time", ZVariant(ZString("23:59:58")), ZMetaType::ZTime, true, true,
     ZVariant(ZTime(23, 59, 58))},
    {"hour 25 to time", ZVariant(ZString("25:00:00")), ZMetaType::ZTime, true, false,
     ZVariant()},
    {"text to date-time", ZVariant(ZString("2014-03-09T13:45:07Z")), ZMetaType::ZDateTime,
     true, true, ZVariant(ZDateTime(ZDate(2014, 3, 9), ZTime(13, 45, 7), Zo::UTC))},
    {"garbage to date-time", ZVariant(ZString("soon")), ZMetaType::ZDateTime, true, false,
     ZVariant()},
    {"date to date-time", ZVariant(ZDate(2014, 3, 9)), ZMetaType::ZDateTime, true, true,
     ZVariant(ZDateTime(ZDate(2014, 3, 9), ZTime(0, 0)))},
    {"date-time to date", ZVariant(ZDateTime(ZDate(2014, 3, 9), ZTime(23, 0))),
     ZMetaType::ZDate, true, true, ZVariant(ZDate(2014, 3, 9))},
    {"date-time to time", ZVariant(ZDateTime(ZDate(2014, 3, 9), ZTime(23, 0))),
     ZMetaType::ZTime, true, true, ZVariant(ZTime(23, 0))},
    {"time to date", ZVariant(ZTime(1, 0)), ZMetaType::ZDate, false, false, ZVariant()},
    {"date to time", ZVariant(ZDate(2014, 3, 9)), ZMetaType::ZTime, false, false, ZVariant()},
    {"int to date", ZVariant(5), ZMetaType::ZDate, false, false, ZVariant()},
    {"date to bytes", ZVariant(ZDate(2014, 3, 9)), ZMetaType::ZByteArray, false, false,
     ZVariant()},
    // null and invalid
    {"null int to double", ZVariant(ZVariant::Int), ZMetaType::Double, true, false, ZVariant()},
    {"invalid to int", ZVariant(), ZMetaType::Int, false, false, ZVariant()},
    {"to a negative id", ZVariant(1), -1, false, false, ZVariant()},
};

TEST(ZVariantConvert, Matrix)
{
    for (const ConversionCase &c : conversionCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.input.canConvert(c.target), c.canConvert);
        ZVariant v = c.input;
        EXPECT_EQ(v.convert(c.target), c.ok);
        if (c.ok) {
            EXPECT_EQ(v.userType(), c.target);
            EXPECT_EQ(v.userType(), c.expected.userType());
            EXPECT_TRUE(v == c.expected) << v.toString().toUtf8().constData();
            EXPECT_FALSE(v.isNull());
        } else if (c.canConvert) {
            // Refused after creation: the null default value of the target.
            EXPECT_EQ(v.userType(), c.target);
            EXPECT_TRUE(v.isNull());
        } else {
            EXPECT_FALSE(v.isValid());
        }
    }
}

TEST(ZVariantConvert, NumericAccessorsReportThroughOk)
{
    struct Case { const char *name; ZVariant v; zlonglong value; bool ok; };
    const Case cases[] = {
        {"text", ZVariant(ZString("-9000000000")), -9000000000LL, true},
        {"bad text", ZVariant(ZString("12a")), 0, false},
        {"double", ZVariant(-7.5), -7, true},
        {"NaN", ZVariant(nan), 0, false},
        {"huge", ZVariant(-1e300), 0, false},
        {"list", ZVariant(ZVariantList()), 0, false},
        {"invalid", ZVariant(), 0, false},
        {"long", ZVariant::fromValue(-(long(1) << 40)), -(zlonglong(1) << 40), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = !c.ok;
        EXPECT_EQ(c.v.toLongLong(&ok), c.value);
        EXPECT_EQ(ok, c.ok);
        ok = !c.ok;
        EXPECT_EQ(c.v.toInt(&ok), int(c.value));
        EXPECT_EQ(ok, c.ok);
    }
    bool ok = false;
    EXPECT_DOUBLE_EQ(ZVariant(ZString("1e3")).toDouble(&ok), 1000.0);
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(ZVariant(ZByteArray("0.5")).toFloat(&ok), 0.5f);
    EXPECT_TRUE(ok);
}

TEST(ZVariantConvert, TextToNumberAndBack)
{
    const double values[] = {0.0, -1.5, 1.0 / 3, 6.02214076e23, -2.2250738585072014e-308};
    for (double value : values) {
        const ZString text = ZVariant(value).toString();
        bool ok = false;
        const double back = ZVariant(text).toDouble(&ok);
        EXPECT_TRUE(ok) << text.toUtf8().constData();
        EXPECT_TRUE(zFuzzyCompare(back + 1, value + 1) || back == value)
                << text.toUtf8().constData();
    }
    const zlonglong integers[] = {0, -1, 2147483648LL, -9223372036854775807LL - 1};
    for (zlonglong value : integers) {
        bool ok = false;
        EXPECT_EQ(ZVariant(ZVariant(value).toString()).toLongLong(&ok), value);
        EXPECT_TRUE(ok);
        EXPECT_EQ(ZVariant(ZVariant(value).toByteArray()).toLongLong(&ok), value);
        EXPECT_TRUE(ok);
    }
}

TEST(ZVariantConvert, UrlAccessorAndNullRule)
{
    const ZUrl url(ZString("file:///tmp/a b"));
    const ZVariant v(url);
    EXPECT_EQ(v.userType(), int(ZMetaType::ZUrl));
    EXPECT_STREQ(v.typeName(), "ZUrl");
    EXPECT_TRUE(v.toUrl() == url);
    EXPECT_TRUE(v.value<ZUrl>() == url);
    EXPECT_TRUE(ZVariant::fromValue(url) == v);
    EXPECT_FALSE(v == ZVariant(ZUrl(ZString("file:///tmp/a"))));
    // The record's flag decides: an empty URL given as a value is no null variant.
    EXPECT_FALSE(ZVariant(ZUrl()).isNull());
    EXPECT_TRUE(ZVariant(ZVariant::Url).isNull());

    EXPECT_EQ(ZVariant(ZString("http://a.example/x")).toUrl().host().toStdString(), "a.example");
    EXPECT_TRUE(ZVariant(5).toUrl().isEmpty());
    EXPECT_EQ(v.toString().toStdString(), url.toString().toStdString());
}

TEST(ZVariantConvert, ValueAccessorsStartFromDefault)
{
    EXPECT_TRUE(ZVariant(1).toStringList().isEmpty());
    EXPECT_TRUE(stringList({"a", "b"}).toString().isEmpty());
    EXPECT_EQ(stringList({"a"}).toString(), ZString("a"));
    EXPECT_EQ(ZVariant(ZString("7")).toChar(), ZChar());
    EXPECT_FALSE(ZVariant(ZString("x")).toBool() == ZVariant(ZString("false")).toBool());
    EXPECT_EQ(ZVariant(1.0 / 3).toString().size(), 17);
}

// Each value type built into the variant: its id, a non-null record, the value back from
// its accessor, and a default from the accessor of a variant of another type.
TEST(ZVariantConvert, ValueTypesComeBackFromTheirAccessors)
{
    ZJsonObject object;
    object.insert(ZString("k"), ZJsonValue(1));
    ZJsonArray array;
    array.append(ZJsonValue(ZString("x")));
    const ZDate date(2014, 3, 9);
    const ZTime time(13, 45, 7, 5);
    const ZDateTime dateTime(date, time, Zo::UTC);
    const ZEasingCurve curve(ZEasingCurve::InOutQuad);
    const ZLocale locale(ZLocale::French, ZLocale::Canada);
    const ZRegExp rx(ZString("a.c"), Zo::CaseInsensitive);
    const ZRegularExpression re(ZString("a+"));
    const ZJsonValue jsonValue(2.5);
    const ZJsonDocument document(object);

    struct Case {
        const char *name;
        ZVariant v;
        int id;
        bool sameValue;      // the accessor gives back what was stored
        bool defaultFromInt; // the accessor of an int variant gives the default value
    };
    const ZVariant other(7);
    const Case cases[] = {
        {"date", ZVariant(date), ZMetaType::ZDate, ZVariant(date).toDate() == date,
         other.toDate() == ZDate()},
        {"time", ZVariant(time), ZMetaType::ZTime, ZVariant(time).toTime() == time,
         other.toTime() == ZTime()},
        {"date-time", ZVariant(dateTime), ZMetaType::ZDateTime,
         ZVariant(dateTime).toDateTime() == dateTime, other.toDateTime() == ZDateTime()},
        {"easing", ZVariant(curve), ZMetaType::ZEasingCurve,
         ZVariant(curve).toEasingCurve() == curve, other.toEasingCurve() == ZEasingCurve()},
        {"locale", ZVariant(locale), ZMetaType::ZLocale, ZVariant(locale).toLocale() == locale,
         other.toLocale() == ZLocale()},
        {"regexp", ZVariant(rx), ZMetaType::ZRegExp, ZVariant(rx).toRegExp() == rx,
         other.toRegExp() == ZRegExp()},
        {"regular expression", ZVariant(re), ZMetaType::ZRegularExpression,
         ZVariant(re).toRegularExpression() == re,
         other.toRegularExpression() == ZRegularExpression()},
        {"json value", ZVariant(jsonValue), ZMetaType::ZJsonValue,
         ZVariant(jsonValue).toJsonValue() == jsonValue, other.toJsonValue() == ZJsonValue()},
        {"json object", ZVariant(object), ZMetaType::ZJsonObject,
         ZVariant(object).toJsonObject() == object, other.toJsonObject() == ZJsonObject()},
        {"json array", ZVariant(array), ZMetaType::ZJsonArray,
         ZVariant(array).toJsonArray() == array, other.toJsonArray() == ZJsonArray()},
        {"json document", ZVariant(document), ZMetaType::ZJsonDocument,
         ZVariant(document).toJsonDocument() == document,
         other.toJsonDocument() == ZJsonDocument()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.v.userType(), c.id);
        EXPECT_FALSE(c.v.isNull());
        EXPECT_TRUE(c.sameValue);
        EXPECT_TRUE(c.defaultFromInt);
        ZVariant copy = c.v;
        EXPECT_TRUE(copy == c.v);
    }
    // The stored object is a copy: changing the original leaves the variant alone.
    ZJsonObject changed = object;
    const ZVariant held(changed);
    changed.insert(ZString("k"), ZJsonValue(2));
    EXPECT_EQ(held.toJsonObject().value(ZString("k")).toDouble(), 1.0);
}

// A JSON value converts to the number, truth and text it holds.
TEST(ZVariantConvert, JsonValueGivesItsContents)
{
    EXPECT_EQ(ZVariant(ZJsonValue(2.5)).toDouble(), 2.5);
    EXPECT_EQ(ZVariant(ZJsonValue(-2.5)).toInt(), -2);
    EXPECT_TRUE(ZVariant(ZJsonValue(true)).toBool());
    EXPECT_EQ(ZVariant(ZJsonValue(ZString("s"))).toString(), ZString("s"));
    EXPECT_TRUE(ZVariant(ZJsonValue(ZString("s"))).canConvert(ZMetaType::ZString));
    EXPECT_FALSE(ZVariant(ZJsonValue(1)).canConvert(ZMetaType::ZDate));
    EXPECT_TRUE(ZVariant(ZJsonValue(1)).toString().isNull());
}

// Converters registered for a custom type; the registry keeps the pointer.
struct OpaqueToInt : ZoPrivate::AbstractConverterFunction
{
    OpaqueToInt() : AbstractConverterFunction(&run) {}
    static bool run(const AbstractConverterFunction *, const void *from, void *to)
    {
        const Opaque *o = static_cast<const Opaque *>(from);
        *static_cast<int *>(to) = o->a + o->b + o->c;
        return true;
    }
};

TEST(ZVariantConvert, CustomTypes)
{
    const ZVariant colour = ZVariant::fromValue(Colour::Blue);
    EXPECT_FALSE(colour.data_ptr().is_shared);
    EXPECT_TRUE(colour.canConvert(ZMetaType::Int));
    EXPECT_TRUE(colour.canConvert(ZMetaType::LongLong));
    EXPECT_FALSE(colour.canConvert(ZMetaType::ZString));
    bool ok = false;
    EXPECT_EQ(colour.toInt(&ok), 40000);
    EXPECT_TRUE(ok);
    // An enumeration target counts as int after the same-type test, so text converts to
    // it and int itself does not.
    EXPECT_TRUE(ZVariant(ZString("2")).canConvert(zTypeIdOf<Colour>()));
    EXPECT_FALSE(ZVariant(2).canConvert(zTypeIdOf<Colour>()));

    Opaque value;
    value.a = 1;
    value.b = 2;
    value.c = 3;
    const ZVariant opaque = ZVariant::fromValue(value);
    EXPECT_FALSE(opaque.canConvert(ZMetaType::Int));
    EXPECT_EQ(opaque.toInt(&ok), 0);
    EXPECT_FALSE(ok);

    static const OpaqueToInt converter;
    ASSERT_TRUE(ZMetaType::registerConverterFunction(&converter, zTypeIdOf<Opaque>(),
                                                     ZMetaType::Int));
    EXPECT_TRUE(opaque.canConvert(ZMetaType::Int));
    EXPECT_EQ(opaque.toInt(&ok), 6);
    EXPECT_TRUE(ok);
    EXPECT_EQ(opaque.value<int>(), 6);
    ZVariant inPlace = opaque;
    EXPECT_TRUE(inPlace.convert(ZMetaType::Int));
    EXPECT_EQ(inPlace, ZVariant(6));
    ZMetaType::unregisterConverterFunction(zTypeIdOf<Opaque>(), ZMetaType::Int);
    EXPECT_FALSE(opaque.canConvert(ZMetaType::Int));
}

} // namespace
