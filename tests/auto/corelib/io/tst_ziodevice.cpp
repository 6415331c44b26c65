#include "corelib/io/ziodevice.h"

#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A device over a std::string that records every call the base class makes into it.
class ScriptedDevice : public ZIODevice
{
public:
    explicit ScriptedDevice(std::string content = std::string(), bool sequential = false)
        : content(std::move(content)), sequential(sequential)
    {
    }

    bool isSequential() const override { return sequential; }
    zint64 size() const override { return sequential ? ZIODevice::size() : zint64(content.size()); }
    bool seek(zint64 pos) override
    {
        ++seeks;
        if (!sequential && !failSeeks)
            devPos = size_t(pos);
        return !failSeeks && ZIODevice::seek(pos);
    }

    std::string content;
    bool sequential;
    bool failSeeks = false;
    size_t devPos = 0;
    int seeks = 0;
    std::vector<zint64> readSizes;     // nonzero readData requests
    std::vector<std::string> writes;   // writeData payloads

protected:
    zint64 readData(char *data, zint64 maxSize) override
    {
        if (maxSize == 0)
            return 0;
        readSizes.push_back(maxSize);
        const size_t n = std::min(size_t(maxSize), content.size() - std::min(devPos, content.size()));
        if (n == 0)
            return 0;
        memcpy(data, content.data() + devPos, n);
        devPos += n;
        return zint64(n);
    }
    zint64 writeData(const char *data, zint64 maxSize) override
    {
        writes.emplace_back(data, size_t(maxSize));
        if (devPos + size_t(maxSize) > content.size())
            content.resize(devPos + size_t(maxSize));
        memcpy(&content[devPos], data, size_t(maxSize));
        devPos += size_t(maxSize);
        return maxSize;
    }
};

std::string str(const ZByteArray &a)
{
    return std::string(a.constData(), size_t(a.size()));
}

} // namespace

TEST(ZIODevice, MisuseWarnsAndFails)
{
    struct Case {
        const char *name;
        ZIODevice::OpenMode mode;
        std::function<bool(ScriptedDevice &)> call; // true when the call reported failure
        const char *warning;
    };
    const Case cases[] = {
        { "read closed", ZIODevice::NotOpen, [](ScriptedDevice &d) { char c; return d.read(&c, 0) == -1; },
          "ZIODevice::read: device not open" },
        { "read write-only", ZIODevice::WriteOnly, [](ScriptedDevice &d) { char c; return d.read(&c, 1) == -1; },
          "ZIODevice::read: WriteOnly device" },
        { "getChar closed", ZIODevice::NotOpen, [](ScriptedDevice &d) { return !d.getChar(nullptr); },
          "ZIODevice::read: device not open" },
        { "readAll closed", ZIODevice::NotOpen, [](ScriptedDevice &d) { return d.readAll().isEmpty(); },
          "ZIODevice::read: device not open" },
        { "negative read", ZIODevice::ReadOnly, [](ScriptedDevice &d) { char c; return d.read(&c, -1) == -1; },
          "ZIODevice::read: Called with maxSize < 0" },
        { "negative read array", ZIODevice::ReadOnly, [](ScriptedDevice &d) { return d.read(-5).isEmpty(); },
          "ZIODevice::read: Called with maxSize < 0" },
        { "readLine tiny", ZIODevice::ReadOnly, [](ScriptedDevice &d) { char b[2]; return d.readLine(b, 1) == -1; },
          "ZIODevice::readLine: Called with maxSize < 2" },
        { "readLine negative", ZIODevice::ReadOnly, [](ScriptedDevice &d) { return d.readLine(-1).isEmpty(); },
          "ZIODevice::readLine: Called with maxSize < 0" },
        { "write closed", ZIODevice::NotOpen, [](ScriptedDevice &d) { return d.write("x", 1) == -1; },
          "ZIODevice::write: device not open" },
        { "write read-only", ZIODevice::ReadOnly, [](ScriptedDevice &d) { return d.write("x", 1) == -1; },
          "ZIODevice::write: ReadOnly device" },
        { "negative write", ZIODevice::WriteOnly, [](ScriptedDevice &d) { return d.write("x", -1) == -1; },
          "ZIODevice::write: Called with maxSize < 0" },
        { "seek closed", ZIODevice::NotOpen, [](ScriptedDevice &d) { return !d.seek(1); },
          "ZIODevice::seek: The device is not open" },
        { "seek negative", ZIODevice::ReadOnly, [](ScriptedDevice &d) { return !d.seek(-3); },
          "ZIODevice::seek: Invalid pos: -3" },
        { "text mode closed", ZIODevice::NotOpen,
          [](ScriptedDevice &d) { d.setTextModeEnabled(true); return !d.isTextModeEnabled(); },
          "ZIODevice::setTextModeEnabled: The device is not open" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDevice dev("abc");
        if (c.mode != ZIODevice::NotOpen) {
            ASSERT_TRUE(dev.open(c.mode));
        }
        ZoTest::WarningCapture warnings;
        EXPECT_TRUE(c.call(dev));
        EXPECT_EQ(warnings.last(), c.warning);
        EXPECT_TRUE(dev.writes.empty());
    }

    ScriptedDevice seq("abc", true);
    ASSERT_TRUE(seq.open(ZIODevice::ReadOnly));
    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(seq.seek(0));
    EXPECT_EQ(warnings.last(), "ZIODevice::seek: Cannot call seek on a sequential device");
}

TEST(ZIODevice, StateOfAFreshAndAClosedDevice)
{
    ScriptedDevice dev("abc");
    EXPECT_EQ(dev.errorString().toStdString(), "Unknown error");
    EXPECT_TRUE(dev.atEnd());
    EXPECT_FALSE(dev.isOpen());

    int aboutToClose = 0;
    bool openWhenEmitted = false;
    ZObject::connect(&dev, &ZIODevice::aboutToClose, [&] {
        ++aboutToClose;
        openWhenEmitted = dev.isOpen();
    });
    dev.close();
    EXPECT_EQ(aboutToClose, 0);

    ASSERT_TRUE(dev.open(ZIODevice::ReadOnly));
    char c = 0;
    EXPECT_EQ(dev.read(&c, 0), 0);
    EXPECT_FALSE(dev.atEnd());
    dev.close();
    EXPECT_EQ(aboutToClose, 1);
    EXPECT_TRUE(openWhenEmitted);
    EXPECT_FALSE(dev.isOpen());
    EXPECT_TRUE(dev.atEnd());
}

TEST(ZIODevice, SmallReadsComeFromOneReadAhead)
{
    std::string content;
    for (int i = 0; i < 40000; ++i)
        content += char('a' + i % 26);
    ScriptedDevice dev(content);
    ASSERT_TRUE(dev.open(ZIODevice::ReadOnly));

    std::string got;
    char c;
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(dev.getChar(&c));
        got += c;
    }
    EXPECT_EQ(got, content.substr(0, 100));
    EXPECT_EQ(dev.pos(), 100);
    EXPECT_EQ(dev.readSizes, std::vector<zint64>({ 16384 }));

    // A large read goes straight to the device after draining the buffer.
    char big[20000];
    EXPECT_EQ(dev.read(big, sizeof big), zint64(sizeof big));
    EXPECT_EQ(std::string(big, sizeof big), content.substr(100, sizeof big));
    EXPECT_EQ(dev.readSizes, std::vector<zint64>({ 16384, 20000 - (16384 - 100) }));
    EXPECT_EQ(dev.pos(), 20100);

    EXPECT_EQ(str(dev.readAll()), content.substr(20100));
    EXPECT_TRUE(dev.atEnd());
}

TEST(ZIODevice, UnbufferedReadsBypassTheBuffer)
{
    ScriptedDevice dev("hello");
    ASSERT_TRUE(dev.open(ZIODevice::ReadOnly | ZIODevice::Unbuffered));
    char c;
    ASSERT_TRUE(dev.getChar(&c));
    EXPECT_EQ(c, 'h');
    EXPECT_EQ(dev.readSizes, std::vector<zint64>({ 1 }));
}

TEST(ZIODevice, SeekKeepsReadAheadOnlyWhenMovingForwardWithinIt)
{
    ScriptedDevice dev("0123456789");
    ASSERT_TRUE(dev.open(ZIODevice::ReadOnly));
    char c;
    ASSERT_TRUE(dev.getChar(&c));
    ASSERT_EQ(dev.readSizes.size(), 1u);

    ASSERT_TRUE(dev.seek(5));
    ASSERT_TRUE(dev.getChar(&c));
    EXPECT_EQ(c, '5');
    EXPECT_EQ(dev.readSizes.size(), 1u) << "forward seek within read-ahead refetched";

    ASSERT_TRUE(dev.seek(2));
    ASSERT_TRUE(dev.getChar(&c));
    EXPECT_EQ(c, '2');
    EXPECT_EQ(dev.readSizes.size(), 2u) << "backward seek kept stale read-ahead";
    EXPECT_EQ(dev.pos(), 3);
}

TEST(ZIODevice, PushBackAndPeek)
{
    ScriptedDevice dev("abcdef");
    ASSERT_TRUE(dev.open(ZIODevice::ReadOnly));
    char c;
    ASSERT_TRUE(dev.getChar(&c));
    ASSERT_TRUE(dev.getChar(&c));
    EXPECT_EQ(dev.pos(), 2);
    dev.ungetChar('X');
    EXPECT_EQ(dev.pos(), 1);

    EXPECT_EQ(str(dev.peek(3)), "Xcd");
    char buf[4];
    EXPECT_EQ(dev.peek(buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "Xc");
    EXPECT_EQ(dev.pos(), 1);
    EXPECT_EQ(str(dev.readAll()), "Xcdef");

    // Pushing back more than the room before the buffered bytes grows the block.
    ScriptedDevice seq("-tail", true);
    ASSERT_TRUE(seq.open(ZIODevice::ReadOnly));
    ASSERT_TRUE(seq.getChar(&c));
    for (int i = 0; i < 20000; ++i)
        seq.ungetChar(char('0' + i % 10));
    ZByteArray all = seq.readAll();
    ASSERT_EQ(all.size(), 20004);
    EXPECT_EQ(all.at(0), '9');
    EXPECT_EQ(str(all).substr(20000), "tail");
    EXPECT_EQ(seq.pos(), 0);
}

TEST(ZIODevice, TextModeReading)
{
    {
        ScriptedDevice dev("a\r\nb");
        ASSERT_TRUE(dev.open(ZIODevice::ReadOnly | ZIODevice::Text));
        std::string got;
        char c;
        while (dev.getChar(&c))
            got += c;
        EXPECT_EQ(got, "a\nb");
        EXPECT_EQ(dev.pos(), 4);
    }
    {
        // Landing on the CR of a pair still delivers the LF, buffered or not.
        for (ZIODevice::OpenMode extra : { ZIODevice::OpenMode(), ZIODevice::OpenMode(ZIODevice::Unbuffered) }) {
            ScriptedDevice dev("\r\nz");
            ASSERT_TRUE(dev.open(ZIODevice::ReadOnly | ZIODevice::Text | extra));
            char c = 0;
            EXPECT_EQ(dev.read(&c, 1), 1);
            EXPECT_EQ(c, '\n');
            EXPECT_EQ(dev.pos(), 2);
        }
    }
    {
        ScriptedDevice dev("one\r\ntwo\r\n\r\nlast");
        ASSERT_TRUE(dev.open(ZIODevice::ReadOnly | ZIODevice::Text));
        EXPECT_EQ(str(dev.readLine()), "one\n");
        EXPECT_EQ(str(dev.readLine()), "two\n");
        EXPECT_EQ(str(dev.readLine()), "\n");
        EXPECT_EQ(str(dev.readLine()), "last");
        EXPECT_TRUE(dev.atEnd());
        EXPECT_EQ(dev.pos(), 16);
    }
}

TEST(ZIODevice, TextModeWritingExpandsLineEnds)
{
    ScriptedDevice dev;
    ASSERT_TRUE(dev.open(ZIODevice::WriteOnly | ZIODevice::Text));
    EXPECT_EQ(dev.write("a\nb"), 3);
    EXPECT_EQ(dev.writes, std::vector<std::string>({ "a", "\r\n", "b" }));
    EXPECT_EQ(dev.pos(), 4);
    EXPECT_EQ(dev.content, "a\r\nb");

    dev.setTextModeEnabled(false);
    EXPECT_EQ(dev.write("\n"), 1);
    EXPECT_EQ(dev.content, "a\r\nb\n");
}

TEST(ZIODevice, ReadLine)
{
    ScriptedDevice dev("first\nsecond line\nno end");
    ASSERT_TRUE(dev.open(ZIODevice::ReadOnly));
    char buf[64];
    EXPECT_EQ(dev.readLine(buf, 2), 1);
    EXPECT_STREQ(buf, "f");
    EXPECT_EQ(dev.readLine(buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "irst\n");
    EXPECT_TRUE(dev.canReadLine());
    EXPECT_EQ(str(dev.readLine(7)), "second");
    EXPECT_EQ(str(dev.readLine()), " line\n");
    EXPECT_EQ(str(dev.readLine()), "no end");
    EXPECT_EQ(dev.pos(), zint64(dev.content.size()));

    // Nothing left: random-access devices say -1, sequential ones pass the device's 0 on.
    EXPECT_EQ(dev.readLine(buf, 2), -1);
    EXPECT_EQ(buf[0], '\0');
    ScriptedDevice seq("", true);
    ASSERT_TRUE(seq.open(ZIODevice::ReadOnly));
    EXPECT_EQ(seq.readLine(buf, 2), 0);

    // A line longer than one growth step of the array form.
    std::string longLine(40000, 'x');
    ScriptedDevice big(longLine + "\nrest");
    ASSERT_TRUE(big.open(ZIODevice::ReadOnly));
    EXPECT_EQ(str(big.readLine()), longLine + "\n");
    EXPECT_EQ(str(big.readAll()), "rest");
}

TEST(ZIODevice, SequentialReadsLeavePosAlone)
{
    ScriptedDevice dev("abcdef", true);
    ASSERT_TRUE(dev.open(ZIODevice::ReadOnly));
    EXPECT_EQ(str(dev.read(2)), "ab");
    EXPECT_EQ(dev.pos(), 0);
    EXPECT_EQ(dev.bytesAvailable(), 4);
    EXPECT_EQ(str(dev.readLine()), "cdef");
    EXPECT_EQ(dev.pos(), 0);
    EXPECT_EQ(dev.seeks, 0);
}

TEST(ZIODevice, ReopenReseeksBeforeTheFirstRead)
{
    ScriptedDevice dev("abcdef");
    ASSERT_TRUE(dev.open(ZIODevice::ReadOnly));
    EXPECT_EQ(str(dev.read(3)), "abc");
    dev.close();
    ASSERT_TRUE(dev.open(ZIODevice::ReadOnly));
    EXPECT_EQ(dev.pos(), 0);
    const int seeksBefore = dev.seeks;
    EXPECT_EQ(str(dev.read(2)), "ab");
    EXPECT_EQ(dev.seeks, seeksBefore + 1);

    // A failing re-seek fails the read instead of delivering bytes from the wrong place.
    dev.close();
    ASSERT_TRUE(dev.open(ZIODevice::ReadOnly));
    dev.failSeeks = true;
    char c;
    EXPECT_EQ(dev.read(&c, 1), -1);
}

TEST(ZIODevice, WritesDropStaleReadAhead)
{
    ScriptedDevice dev("abcdef");
    ASSERT_TRUE(dev.open(ZIODevice::ReadWrite));
    char c;
    ASSERT_TRUE(dev.getChar(&c));
    EXPECT_EQ(dev.write("XY"), 2);
    EXPECT_EQ(dev.pos(), 3);
    ASSERT_TRUE(dev.getChar(&c));
    EXPECT_EQ(c, 'd');
    EXPECT_EQ(dev.content, "aXYdef");
    EXPECT_TRUE(dev.putChar('!'));
    EXPECT_EQ(dev.content, "aXYd!f");
}

TEST(ZIODevice, AppendStartsAtTheEnd)
{
    ScriptedDevice dev("abc");
    ASSERT_TRUE(dev.open(ZIODevice::WriteOnly | ZIODevice::Append));
    EXPECT_EQ(dev.pos(), 3);
    EXPECT_EQ(dev.write("d"), 1);
    EXPECT_EQ(dev.content, "abcd");
}
