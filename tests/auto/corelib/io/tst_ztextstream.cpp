#include "corelib/io/ztextstream.h"
#include "corelib/io/ztextstream_p.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/io/zbuffer.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include "shared/messagecapture.h"
#include "shared/stringhelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string s(const ZString &text)
{
    return text.toStdString();
}

std::string b(const ZByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Reads every line until readLine gives a null string.
std::vector<std::string> allLines(ZTextStream &stream, zint64 maxlen = 0)
{
    std::vector<std::string> lines;
    for (;;) {
        const ZString line = stream.readLine(maxlen);
        if (line.isNull())
            break;
        lines.push_back(s(line));
        if (lines.size() > 100)
            break; // a stream that never ends is itself the failure
    }
    return lines;
}

// A device that accepts a limited number of bytes and then refuses every write.
class LimitedDevice : public ZIODevice
{
public:
    explicit LimitedDevice(zint64 room) : room(room) {}
    ZByteArray written;
    zint64 room;

protected:
    zint64 readData(char *, zint64) override { return -1; }
    zint64 writeData(const char *data, zint64 len) override
    {
        if (room <= 0)
            return -1;
        const zint64 n = len < room ? len : room;
        written.append(data, int(n));
        room -= n;
        return n;
    }
};

} // namespace

TEST(ZTextStreamString, WritesAppendToTheStringAtOnce)
{
    ZString target = ZString::fromLatin1("x");
    ZTextStream stream(&target);
    stream << "ab" << ZLatin1Char('c') << ZString::fromLatin1("de");
    EXPECT_EQ(s(target), "xabcde");
}

TEST(ZTextStreamString, ReadLineCases)
{
    struct Case
    {
        const char *text;
        zint64 maxlen;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\r\nb\n", 0, {"a", "b"}},
        {"a\nc\r", 0, {"a", "c"}},
        {"abcd", 2, {"ab", "cd"}},
        {"one\n\nthree", 0, {"one", "", "three"}},
        {"", 0, {}},
        {"ab\ncd", zint64(1) << 32 | 1, {"ab", "cd"}}, // a huge limit is no limit, not 1
        {"ab\ncd", -5, {"ab", "cd"}},
    };
    for (const Case &c : cases) {
        ZString text = ZString::fromLatin1(c.text);
        ZTextStream stream(&text);
        EXPECT_EQ(allLines(stream, c.maxlen), c.lines) << c.text;
    }
}

TEST(ZTextStreamString, WordsCharactersAndWhiteSpace)
{
    ZString text = ZString::fromLatin1("  hello \t world\n x");
    ZTextStream stream(&text);
    ZString word;
    stream >> word;
    EXPECT_EQ(s(word), "hello");
    ZByteArray bytes;
    stream >> bytes;
    EXPECT_EQ(b(bytes), "world");
    ZChar ch;
    stream >> ch; // white space is not skipped for characters
    EXPECT_EQ(ch.unicode(), ushort('\n'));
    stream >> ws;
    char c = 0;
    stream >> c;
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(stream.status(), ZTextStream::Good);
    EXPECT_TRUE(stream.atEnd());

    stream >> word;
    EXPECT_TRUE(word.isEmpty());
    EXPECT_EQ(stream.status(), ZTextStream::PastEnd);
}

TEST(ZTextStreamString, CharPointerReadTerminates)
{
    ZString text = ZString::fromLatin1("alpha beta");
    ZTextStream stream(&text);
    char buf[16];
    std::memset(buf, 'z', sizeof buf);
    stream >> buf;
    EXPECT_STREQ(buf, "alpha");
    stream >> buf;
    EXPECT_STREQ(buf, "beta");
    stream >> buf;
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(stream.status(), ZTextStream::PastEnd);
}

TEST(ZTextStreamString, ReadAndReadAll)
{
    ZString text = ZString::fromLatin1("abcdef");
    ZTextStream stream(&text);
    const ZString none = stream.read(0);
    EXPECT_FALSE(none.isNull());
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(s(stream.read(2)), "ab");
    EXPECT_EQ(stream.pos(), 2);
    EXPECT_EQ(s(stream.readAll()), "cdef");
    EXPECT_TRUE(stream.atEnd());
}

TEST(ZTextStreamString, SeekBounds)
{
    ZString text = ZString::fromLatin1("abc");
    ZTextStream stream(&text);
    EXPECT_FALSE(stream.seek(4));
    EXPECT_FALSE(stream.seek(-1));
    EXPECT_TRUE(stream.seek(3));
    EXPECT_TRUE(stream.atEnd());
    EXPECT_TRUE(stream.seek(1));
    EXPECT_EQ(s(stream.readAll()), "bc");
}

TEST(ZTextStreamString, Padding)
{
    struct Case
    {
        ZTextStream::FieldAlignment alignment;
        const char *expected;
    };
    const Case cases[] = {
        {ZTextStream::FieldLeft, "ab***"},
        {ZTextStream::FieldRight, "***ab"},
        {ZTextStream::FieldCenter, "*ab**"},
        {ZTextStream::FieldSignLeft, "***ab"},
    };
    for (const Case &c : cases) {
        ZString out;
        ZTextStream stream(&out);
        stream.setFieldWidth(5);
        stream.setPadChar(ZLatin1Char('*'));
        stream.setFieldAlignment(c.alignment);
        stream << "ab";
        EXPECT_EQ(s(out), c.expected) << int(c.alignment);
    }

    // The width stays in force for the next write; longer text is not cut.
    ZString out;
    ZTextStream stream(&out);
    stream << ZTextStreamManipulator(&ZTextStream::setFieldWidth, 4)
           << ZTextStreamManipulator(&ZTextStream::setPadChar, ZLatin1Char('.')) << left << "a"
           << "b" << "toolong";
    EXPECT_EQ(s(out), "a...b...toolong");
    EXPECT_EQ(stream.fieldWidth(), 4);
}

TEST(ZTextStreamString, ResetKeepsStatusAndRestoresParameters)
{
    ZString out;
    ZTextStream stream(&out);
    stream << hex << showbase << uppercasedigits << scientific << center;
    stream.setFieldWidth(9);
    stream.setRealNumberPrecision(2);
    stream.setStatus(ZTextStream::BadData);
    stream << reset;
    EXPECT_EQ(stream.integerBase(), 0);
    EXPECT_EQ(stream.numberFlags(), ZTextStream::NumberFlags());
    EXPECT_EQ(stream.realNumberNotation(), ZTextStream::AutoNotation);
    EXPECT_EQ(stream.fieldAlignment(), ZTextStream::FieldRight);
    EXPECT_EQ(stream.fieldWidth(), 0);
    EXPECT_EQ(stream.realNumberPrecision(), 6);
    EXPECT_EQ(stream.status(), ZTextStream::BadData);
}

TEST(ZTextStreamString, StatusKeepsTheFirstError)
{
    ZString out;
    ZTextStream stream(&out);
    stream.setStatus(ZTextStream::PastEnd);
    stream.setStatus(ZTextStream::BadData);
    EXPECT_EQ(stream.status(), ZTextStream::PastEnd);
    stream.resetStatus();
    EXPECT_EQ(stream.status(), ZTextStream::Good);
}

TEST(ZTextStreamString, InvalidPrecisionWarnsAndUsesSix)
{
    ZoTest::WarningCapture warnings;
    ZString out;
    ZTextStream stream(&out);
    stream.setRealNumberPrecision(-3);
    EXPECT_EQ(stream.realNumberPrecision(), 6);
    EXPECT_EQ(warnings.last(), "ZTextStream::setRealNumberPrecision: Invalid precision (-3)");
}

TEST(ZTextStreamNoDevice, EveryOperationWarns)
{
    ZoTest::WarningCapture warnings;
    ZTextStream stream;
    stream << "lost" << 5;
    int i = 7;
    stream >> i;
    EXPECT_EQ(i, 7);
    EXPECT_TRUE(stream.readLine().isNull());
    EXPECT_TRUE(stream.atEnd());
    EXPECT_EQ(stream.pos(), -1);
    EXPECT_FALSE(stream.seek(0));
    ASSERT_EQ(warnings.seen.size(), 6u);
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(warnings.seen[k], "ZTextStream: No device");
    EXPECT_EQ(warnings.seen[5], "ZTextStream::pos: no device");
}

TEST(ZTextStreamDevice, TextModeWritesCrLfAndDropsEveryCr)
{
    ZBuffer buffer;
    buffer.open(ZIODevice::ReadWrite | ZIODevice::Text);
    {
        ZTextStream out(&buffer);
        out << "a\nb" << endl;
    }
    EXPECT_EQ(b(buffer.data()), "a\r\nb\r\n");
    EXPECT_TRUE(buffer.isTextModeEnabled());

    ZBuffer in;
    in.setData(ZByteArray("a\r\nb\rc"));
    in.open(ZIODevice::ReadOnly | ZIODevice::Text);
    ZTextStream stream(&in);
    EXPECT_EQ(s(stream.readAll()), "a\nbc");
    EXPECT_TRUE(in.isTextModeEnabled());
}

TEST(ZTextStreamDevice, ReadLineOverDevice)
{
    ZByteArray data("a\r\nb\nc\r");
    ZTextStream stream(&data, ZIODevice::ReadOnly);
    EXPECT_EQ(allLines(stream), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ZTextStreamDevice, LongLinesCrossChunkBoundaries)
{
    // Lines longer than one read chunk, and more text than the read buffer keeps.
    ZByteArray data;
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i) {
        std::string line(size_t(7000 * (i + 1)), char('a' + i));
        expected.push_back(line);
        data.append(line.c_str());
        data.append('\n');
    }
    ZTextStream stream(data);
    EXPECT_EQ(allLines(stream), expected);
    EXPECT_TRUE(stream.atEnd());
}

TEST(ZTextStreamDevice, ByteArrayTargetAndFlush)
{
    ZByteArray data;
    ZTextStream stream(&data, ZIODevice::WriteOnly);
    stream << "pending";
    EXPECT_TRUE(data.isEmpty()); // buffered until flushed
    stream << flush;
    EXPECT_EQ(b(data), "pending");
}

TEST(ZTextStreamDevice, ConstByteArrayIsACopy)
{
    const ZByteArray original("abc");
    {
        ZTextStream stream(original, ZIODevice::ReadWrite);
        stream.seek(3);
        stream << "def" << flush;
        EXPECT_EQ(stream.status(), ZTextStream::Good);
    }
    EXPECT_EQ(b(original), "abc");
}

TEST(ZTextStreamDevice, ClosingTheDeviceFlushesPendingText)
{
    ZBuffer buffer;
    buffer.open(ZIODevice::WriteOnly);
    ZTextStream stream(&buffer);
    stream << "before close";
    EXPECT_TRUE(buffer.data().isEmpty());
    buffer.close();
    EXPECT_EQ(b(buffer.data()), "before close");
}

TEST(ZTextStreamDevice, Utf16ByteOrderMarkWinsWhileDetectionIsPending)
{
    ZTextCodec *utf16 = ZTextCodec::codecForName("UTF-16");
    ASSERT_NE(utf16, nullptr);
    const ZByteArray data = utf16->fromUnicode(ZString::fromLatin1("hi there"));
    ASSERT_GE(data.size(), 2);
    ZTextStream stream(data);
    stream.setCodec("ISO-8859-1");
    EXPECT_EQ(s(stream.readAll()), "hi there");
    EXPECT_TRUE(stream.codec()->name().startsWith("UTF-16")) << b(stream.codec()->name());
}

TEST(ZTextStreamDevice, ByteOrderMarkOnlyBeforeTheFirstWrite)
{
    ZByteArray withBom;
    {
        ZTextStream stream(&withBom, ZIODevice::WriteOnly);
        stream.setCodec("UTF-16LE");
        stream << bom << "a";
        EXPECT_TRUE(stream.generateByteOrderMark());
    }
    EXPECT_EQ(ZoTest::bytes(withBom), (std::vector<uchar>{0xff, 0xfe, 'a', 0}));

    ZByteArray withoutBom;
    {
        ZTextStream stream(&withoutBom, ZIODevice::WriteOnly);
        stream.setCodec("UTF-16LE");
        stream << "a";
        stream.setGenerateByteOrderMark(true); // too late: text is pending
        EXPECT_FALSE(stream.generateByteOrderMark());
    }
    EXPECT_EQ(ZoTest::bytes(withoutBom), (std::vector<uchar>{'a', 0}));
}

TEST(ZTextStreamDevice, PosCountsBytesOfConsumedCharacters)
{
    // U+00E9 takes two bytes in UTF-8.
    ZByteArray data("\xc3\xa9" "bcdef");
    ZTextStream stream(data);
    stream.setCodec("UTF-8");
    const ZString three = stream.read(3);
    EXPECT_EQ(three.size(), 3);
    EXPECT_EQ(stream.pos(), 4);
    EXPECT_EQ(s(stream.readAll()), "def");
}

TEST(ZTextStreamDevice, SeekThenRead)
{
    ZByteArray data("line1\nline2\n");
    ZTextStream stream(data);
    EXPECT_EQ(s(stream.readLine()), "line1");
    EXPECT_TRUE(stream.seek(0));
    EXPECT_EQ(s(stream.readLine()), "line1");
    EXPECT_TRUE(stream.seek(6));
    EXPECT_EQ(s(stream.readLine()), "line2");
}

TEST(ZTextStreamDevice, WriteErrorKeepsTextUntilReset)
{
    LimitedDevice device(0);
    device.open(ZIODevice::WriteOnly);
    ZTextStream stream(&device);
    stream << "first" << flush;
    EXPECT_EQ(stream.status(), ZTextStream::WriteError);
    stream << "second" << flush;
    EXPECT_TRUE(device.written.isEmpty());

    device.room = 100;
    stream << flush;
    EXPECT_TRUE(device.written.isEmpty()); // still in error
    stream.resetStatus();
    stream << "third" << flush;
    EXPECT_EQ(b(device.written), "secondthird");
    EXPECT_EQ(stream.status(), ZTextStream::Good);
}

TEST(ZTextStreamDevice, ShortWriteIsAWriteError)
{
    LimitedDevice device(3);
    device.open(ZIODevice::WriteOnly);
    ZTextStream stream(&device);
    stream << "abcdef" << flush;
    EXPECT_EQ(b(device.written), "abc");
    EXPECT_EQ(stream.status(), ZTextStream::WriteError);
}

TEST(ZTextStreamDevice, SetDeviceAndSetStringResetTheStream)
{
    ZByteArray first;
    ZTextStream stream(&first, ZIODevice::WriteOnly);
    stream << hex << "x";
    ZString target;
    stream.setString(&target);
    EXPECT_EQ(b(first), "x"); // drained before the switch
    EXPECT_EQ(stream.integerBase(), 0);
    EXPECT_EQ(stream.device(), nullptr);
    stream << 10;
    EXPECT_EQ(s(target), "10");

    ZBuffer buffer;
    buffer.open(ZIODevice::WriteOnly);
    stream.setDevice(&buffer);
    EXPECT_EQ(stream.string(), nullptr);
    stream << "y" << flush;
    EXPECT_EQ(b(buffer.data()), "y");
}

TEST(ZTextStreamDevice, NotifierMetaObjectHasOneSlot)
{
    ZDeviceClosedNotifier notifier;
    const ZMetaObject *mo = notifier.metaObject();
    EXPECT_STREQ(mo->className(), "ZDeviceClosedNotifier");
    EXPECT_EQ(mo->methodCount() - mo->methodOffset(), 1);
    EXPECT_GE(mo->indexOfSlot("flushStream()"), mo->methodOffset());
}

TEST(ZTextStreamFile, RuntimeStreamStaysOpenAndDrainsReachTheFile)
{
    FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        ZTextStream stream(f, ZIODevice::WriteOnly);
        ASSERT_NE(stream.device(), nullptr);
        stream << "abc" << 12 << flush;
        // The file device is flushed with every drain, so the runtime stream has the bytes.
        char buf[8] = {};
        std::fflush(f);
        const int fd = fileno(f);
        ASSERT_EQ(pread(fd, buf, sizeof buf, 0), 5);
        EXPECT_EQ(std::string(buf, 5), "abc12");
        stream << "tail";
    }
    // The destructor drained the rest; the handle is still usable.
    std::fflush(f);
    std::rewind(f);
    char buf[16] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 9u);
    EXPECT_EQ(std::string(buf, 9), "abc12tail");
    std::fclose(f);
}
