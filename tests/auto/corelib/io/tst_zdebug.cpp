#include "corelib/io/zdebug.h"

#include "corelib/io/zbuffer.h"
#include "corelib/io/zloggingcategory.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zbitarray.h"
#include "corelib/tools/zline.h"
#include "corelib/tools/zmargins.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string s(const ZString &text)
{
    return text.toStdString();
}

struct Message
{
    ZoMsgType type;
    std::string text;
    std::string category;
    int line;
};

// Records every message that reaches the handler while alive.
class MessageRecorder
{
public:
    MessageRecorder() : previous(zInstallMessageHandler(handler)) { current = this; }
    ~MessageRecorder()
    {
        zInstallMessageHandler(previous);
        current = nullptr;
    }
    std::vector<Message> messages;

private:
    static void handler(ZoMsgType type, const ZMessageLogContext &context, const ZString &text)
    {
        if (current)
            current->messages.push_back({type, text.toStdString(),
                                         context.category ? context.category : "", context.line});
    }
    static inline MessageRecorder *current = nullptr;
    ZtMessageHandler previous;
};

// Renders one value through a string stream; the trailing blank of spacing is kept.
template <typename T>
std::string render(const T &value)
{
    ZString out;
    ZDebug(&out) << value;
    return s(out);
}

} // namespace

TEST(ZDebug, MessageStreamDropsTheLastBlankStringStreamKeepsIt)
{
    MessageRecorder recorder;
    ZDebug(ZtDebugMsg) << ZString::fromLatin1("a") << 1;
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "\"a\" 1");
    EXPECT_EQ(recorder.messages[0].type, ZtDebugMsg);

    ZString out;
    ZDebug(&out) << ZString::fromLatin1("a") << 1;
    EXPECT_EQ(s(out), "\"a\" 1 ");
}

TEST(ZDebug, Spacing)
{
    ZString out;
    {
        ZDebug dbg(&out);
        dbg.nospace() << 1 << 2;
        EXPECT_EQ(s(out), "12");
        EXPECT_FALSE(dbg.autoInsertSpaces());
        dbg.space();
        EXPECT_EQ(s(out), "12 ");
        dbg << "x" << ZString::fromLatin1("y");
        dbg.setAutoInsertSpaces(false);
        dbg.maybeSpace();
    }
    EXPECT_EQ(s(out), "12 x \"y\" ");
}

TEST(ZDebug, ValueRenderings)
{
    EXPECT_EQ(render(ZChar(ushort('q'))), "'q' ");
    EXPECT_EQ(render(true), "true ");
    EXPECT_EQ(render('c'), "c ");
    EXPECT_EQ(render(-5), "-5 ");
    EXPECT_EQ(render(zuint64(18446744073709551615ull)), "18446744073709551615 ");
    EXPECT_EQ(render(2.5), "2.5 ");
    EXPECT_EQ(render("plain"), "plain ");
    EXPECT_EQ(render(ZLatin1String("lat")), "\"lat\" ");
    const ZString whole = ZString::fromLatin1("abcdef");
    EXPECT_EQ(render(whole.midRef(1, 3)), "\"bcd\" ");
    EXPECT_EQ(render(ZByteArray("bytes")), "\"bytes\" ");
    EXPECT_EQ(render(static_cast<const void *>(nullptr)), "0x0 ");
    // UTF-8 text keeps its characters.
    EXPECT_EQ(render("\xc3\xa9"), "\xc3\xa9 ");
}

TEST(ZDebug, CopiesDeliverOneMessageWhenTheLastGoes)
{
    MessageRecorder recorder;
    {
        ZDebug first(ZtWarningMsg);
        first << "one";
        {
            ZDebug second(first);
            second << "two";
            ZDebug third(ZtDebugMsg);
            third = second; // the debug stream of third is delivered here, empty
            third << "three";
        }
        EXPECT_EQ(recorder.messages.size(), 1u);
    }
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].text, "");
    EXPECT_EQ(recorder.messages[1].text, "one two three");
    EXPECT_EQ(recorder.messages[1].type, ZtWarningMsg);
}

TEST(ZDebug, StateSaverRestoresSpacingAndFormatting)
{
    ZString out;
    {
        ZDebug dbg(&out);
        {
            ZDebugStateSaver saver(dbg);
            dbg.nospace() << hex << 255 << ZTextStreamManipulator(&ZTextStream::setFieldWidth, 4);
        }
        dbg << 255 << 1;
    }
    EXPECT_EQ(s(out), "ff255 1 ");
}

TEST(ZDebug, TextStreamFunctionsAddNoBlank)
{
    ZString out;
    ZDebug(&out) << hex << showbase << 26 << dec << 26;
    EXPECT_EQ(s(out), "0x1a 26 ");
}

TEST(ZDebug, DeviceStream)
{
    ZBuffer buffer;
    buffer.open(ZIODevice::WriteOnly);
    ZDebug(&buffer) << "to" << 2;
    EXPECT_EQ(std::string(buffer.data().constData(), size_t(buffer.data().size())), "to 2 ");
}

TEST(ZDebug, LoggerStreamForms)
{
    MessageRecorder recorder;
    ZLoggingCategory on("zo.test.on");
    ZLoggingCategory off("zo.test.off");
    off.setEnabled(ZtDebugMsg, false);
    off.setEnabled(ZtWarningMsg, false);

    const int line = __LINE__ + 1;
    zDebug() << "plain" << 3;
    zWarning(on) << "categorised";
    zDebug(off) << "silent";
    zWarning(off) << "silent too";
    zCritical() << "bad";
    ZMessageLogger().noDebug() << "nothing" << 5;

    ASSERT_EQ(recorder.messages.size(), 3u);
    EXPECT_EQ(recorder.messages[0].text, "plain 3");
    EXPECT_EQ(recorder.messages[0].type, ZtDebugMsg);
    EXPECT_EQ(recorder.messages[0].category, "default");
    EXPECT_EQ(recorder.messages[0].line, line);
    EXPECT_EQ(recorder.messages[1].text, "categorised");
    EXPECT_EQ(recorder.messages[1].type, ZtWarningMsg);
    EXPECT_EQ(recorder.messages[1].category, "zo.test.on");
    EXPECT_EQ(recorder.messages[2].type, ZtCriticalMsg);
}

TEST(ZDebug, ObjectAndOpenMode)
{
    EXPECT_EQ(render(static_cast<const ZObject *>(nullptr)), "ZObject(0x0) ");
    ZObject object;
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void *>(&object));
    EXPECT_EQ(render(&object), std::string("ZObject(") + address + ") ");
    object.setObjectName(ZString::fromLatin1("named"));
    EXPECT_EQ(render(&object), std::string("ZObject(") + address + ", name = \"named\") ");

    EXPECT_EQ(render(ZIODevice::OpenMode(ZIODevice::ReadWrite | ZIODevice::Text)),
              "OpenMode( \"ReadOnly|Text|WriteOnly\" ) ");
    EXPECT_EQ(render(ZIODevice::OpenMode(ZIODevice::NotOpen)), "OpenMode( \"NotOpen\" ) ");
}

TEST(ZDebug, CoreValueTypes)
{
    ZBitArray bits(8);
    bits.setBit(0);
    bits.setBit(2);
    bits.setBit(3);
    ZBitArray nine(9);
    nine.setBit(8);
    const struct
    {
        std::string actual;
        const char *expected;
    } cases[] = {
        {render(bits), "ZBitArray(1011 0000) "},
        {render(nine), "ZBitArray(0000 0000 1) "},
        {render(ZBitArray()), "ZBitArray() "},
        {render(ZPoint(1, -2)), "ZPoint(1,-2) "},
        {render(ZPointF(1.5, 2)), "ZPointF(1.5, 2) "},
        {render(ZSize(3, 4)), "ZSize(3, 4) "},
        {render(ZSizeF(3.5, 4)), "ZSizeF(3.5, 4) "},
        {render(ZRect(1, 2, 10, 20)), "ZRect(1,2 10x20) "},
        {render(ZRectF(1, 2, 0.5, 20)), "ZRectF(1,2 0.5x20) "},
        {render(ZMargins(1, 2, 3, 4)), "ZMargins(1, 2, 3, 4) "},
        {render(ZMarginsF(1, 2, 3, 4.5)), "ZMarginsF(1, 2, 3, 4.5) "},
        {render(ZLine(0, 1, 2, 3)), "ZLine( ZPoint(0,1) , ZPoint(2,3) ) "},
        {render(ZLineF(0, 1, 2, 3)), "ZLineF( ZPointF(0, 1) , ZPointF(2, 3) ) "},
        {render(ZStringList() << ZString::fromLatin1("a") << ZString::fromLatin1("b")), "(\"a\", \"b\") "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(ZDebugVariant, FramesAndValues)
{
    ZVariantMap map;
    map.insert(ZString::fromLatin1("b"), ZVariant(2));
    map.insert(ZString::fromLatin1("a"), ZVariant(ZString::fromLatin1("x")));
    ZVariantList list;
    list << ZVariant(1) << ZVariant(true);

    const uchar uc = 65;
    const char ch = 65;
    const struct
    {
        std::string actual;
        const char *expected;
    } cases[] = {
        {render(ZVariant(5)), "ZVariant(int, 5) "},
        {render(ZVariant()), "ZVariant(Invalid) "},
        {render(ZVariant(ZMetaType::UChar, &uc)), "ZVariant(uchar, 65) "},
        {render(ZVariant(ZMetaType::Char, &ch)), "ZVariant(char, A) "},
        {render(ZVariant(ZString::fromLatin1("s"))), "ZVariant(ZString, \"s\") "},
        // The value's own writer switches spacing back on with its blank.
        {render(ZVariant(ZPoint(1, 2))), "ZVariant(ZPoint, ZPoint(1,2) ) "},
        {render(ZVariant(ZVariantMap())), "ZVariant(ZVariantMap, ZMap()) "},
        {render(ZVariant(ZVariantList())), "ZVariant(ZVariantList, ()) "},
        {render(ZVariant(map)), "ZVariant(ZVariantMap, ZMap((\"a\", ZVariant(ZString, \"x\") )(\"b\", ZVariant(int, 2) ))) "},
        {render(ZVariant(list)), "ZVariant(ZVariantList, (ZVariant(int, 1) , ZVariant(bool, true) )) "},
        {render(ZVariant::Int), "ZVariant::int "},
        {render(ZVariant::Invalid), "ZVariant::Invalid "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(ZDebugVariant, SpacingAfterAMapIsWhatItWas)
{
    ZString out;
    {
        ZDebug dbg(&out);
        dbg.nospace();
        dbg << ZVariant(ZVariantMap()) << 1 << 2;
    }
    EXPECT_EQ(s(out), "ZVariant(ZVariantMap, ZMap()) 1 2 ");
}

namespace {
struct Convertible
{
    int v;
};
} // namespace
Z_DECLARE_METATYPE(Convertible)

TEST(ZDebugVariant, CustomTypes)
{
    const int id = zRegisterMetaType<Convertible>("Convertible");
    ASSERT_GE(id, int(ZMetaType::User));
    Convertible value{7};
    // No debug operator and no conversion: only the frame.
    EXPECT_EQ(render(ZVariant(id, &value)), "ZVariant(Convertible, ) ");

    ZObject object;
    object.setObjectName(ZString::fromLatin1("o"));
    const ZVariant held = ZVariant::fromValue(static_cast<ZObject *>(&object));
    const std::string text = render(held);
    EXPECT_NE(text.find("ZObject("), std::string::npos) << text;
    EXPECT_NE(text.find("name = \"o\""), std::string::npos) << text;
}
