// Readers that take bytes straight from a device's read-ahead buffer (data stream values,
// whole buffered lines, text stream lines) against what the bytes themselves say: random
// data with a fixed seed, sized to cross several buffer refills.
#include "corelib/codecs/ztextcodec.h"
#include "corelib/io/zbuffer.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/ztemporaryfile.h"
#include "corelib/io/ztextstream.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A buffered sequential device over fixed bytes: reads advance no position of its own.
class PipeDevice : public ZIODevice
{
public:
    explicit PipeDevice(const ZByteArray &data, OpenMode extra = NotOpen) : m_data(data) { open(ReadOnly | extra); }
    bool isSequential() const override { return true; }
    zint64 bytesAvailable() const override { return m_data.size() - m_pos + ZIODevice::bytesAvailable(); }

protected:
    zint64 readData(char *data, zint64 maxSize) override
    {
        const zint64 n = std::min<zint64>(maxSize, m_data.size() - m_pos);
        std::memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    zint64 writeData(const char *, zint64) override { return -1; }

private:
    ZByteArray m_data;
    zint64 m_pos = 0;
};

// A buffered random-access device over fixed bytes: reads fill the read-ahead buffer, and
// the base re-seeks it when the position moved past what it delivered.
class MemoryDevice : public ZIODevice
{
public:
    explicit MemoryDevice(const ZByteArray &data) : m_data(data) { open(ReadOnly); }
    zint64 size() const override { return m_data.size(); }
    bool seek(zint64 pos) override
    {
        if (!ZIODevice::seek(pos))
            return false;
        m_pos = pos;
        return true;
    }

protected:
    zint64 readData(char *data, zint64 maxSize) override
    {
        const zint64 n = std::max<zint64>(0, std::min<zint64>(maxSize, m_data.size() - m_pos));
        std::memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    zint64 writeData(const char *, zint64) override { return -1; }

private:
    ZByteArray m_data;
    zint64 m_pos = 0;
};

ZByteArray randomBytes(std::mt19937 &rng, int size)
{
    ZByteArray bytes(size, Zo::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(rng() & 0xFF);
    return bytes;
}

// The value of the next n bytes of ref from at, in the stream's byte order.
zuint64 expectedValue(const ZByteArray &ref, int at, int n, bool bigEndian)
{
    zuint64 v = 0;
    for (int i = 0; i < n; ++i) {
        const uchar b = uchar(ref[at + (bigEndian ? i : n - 1 - i)]);
        v = (v << 8) | b;
    }
    return v;
}

// Random reads of every width and both byte orders, with raw reads, single bytes, peeks and
// push-backs in between; each value must be the bytes at the reference cursor, and pos(),
// bytesAvailable() and atEnd() must follow (values taken in place reach the device's
// position only when it is asked). A random-access device also gets seeks (back, forward
// inside and past the buffered bytes), resets and close/reopen between reads.
// One integer read by the stream, as the unsigned value of its bytes.
template <typename T>
zuint64 readUnsigned(ZDataStream &s)
{
    T v;
    s >> v;
    return zuint64(std::make_unsigned_t<T>(v));
}

void checkDataStreamReads(ZIODevice *device, const ZByteArray &ref, bool checkPos, unsigned seed,
                          bool randomAccess = false)
{
    std::mt19937 rng(seed);
    ZDataStream s(device);
    int at = 0;
    while (ref.size() - at >= 8) {
        if (rng() % 2)
            s.setByteOrder(rng() % 2 ? ZDataStream::BigEndian : ZDataStream::LittleEndian);
        const bool big = s.byteOrder() == ZDataStream::BigEndian;
        const int op = int(rng() % (randomAccess ? 12 : 9));
        SCOPED_TRACE(testing::Message() << "at " << at << " op " << op);
        switch (op) {
        case 0:
            ASSERT_EQ(readUnsigned<zint8>(s), expectedValue(ref, at, 1, big));
            at += 1;
            break;
        case 1:
            ASSERT_EQ(readUnsigned<zint16>(s), expectedValue(ref, at, 2, big));
            at += 2;
            break;
        case 2:
            ASSERT_EQ(readUnsigned<zint32>(s), expectedValue(ref, at, 4, big));
            at += 4;
            break;
        case 3:
            ASSERT_EQ(readUnsigned<zint64>(s), expectedValue(ref, at, 8, big));
            at += 8;
            break;
        case 4: {
            double d;
            s >> d;
            const zuint64 bits = expectedValue(ref, at, 8, big);
            ASSERT_EQ(std::memcmp(&d, &bits, 8), 0);
            at += 8;
            break;
        }
        case 5: {
            const int n = int(rng() % 8);
            ASSERT_EQ(device->read(n), ref.mid(at, n));
            at += n;
            break;
        }
        case 6:
            if (at > 0) {
                device->ungetChar(ref[at - 1]);
                --at;
            }
            break;
        case 7:
            // Peeking a device in text mode may show the carriage returns reads drop.
            if (!device->isTextModeEnabled()) {
                const int n = int(rng() % 12);
                ASSERT_EQ(device->peek(n), ref.mid(at, n));
            }
            break;
        case 8: {
            char c = 0;
            ASSERT_TRUE(device->getChar(&c));
            ASSERT_EQ(c, ref[at]);
            at += 1;
            break;
        }
        case 9: {
            // Mostly short hops, which stay inside the buffered bytes.
            const int to = rng() % 2 ? std::max(0, std::min(ref.size() - 8, at + int(rng() % 64) - 16))
                                     : int(rng() % unsigned(ref.size() - 8));
            ASSERT_TRUE(device->seek(to));
            at = to;
            break;
        }
        case 10:
            if (rng() % 50 == 0) {
                ASSERT_TRUE(device->reset());
                at = 0;
            }
            break;
        case 11:
            if (rng() % 50 == 0) {
                device->close();
                ASSERT_TRUE(device->open(ZIODevice::ReadOnly));
                at = 0;
            }
            break;
        }
        // Not after every step: asking brings the position up to date, and runs of steps
        // that do not ask are what must keep it right.
        if (rng() % 3 == 0) {
            if (checkPos) {
                ASSERT_EQ(device->bytesAvailable(), ref.size() - at);
                ASSERT_EQ(device->pos(), at);
            }
            ASSERT_EQ(device->atEnd(), at == ref.size());
        }
    }
    ASSERT_EQ(s.status(), ZDataStream::Ok);
    ASSERT_EQ(device->read(ref.size()), ref.mid(at));
    zint32 past = 7;
    s >> past;
    EXPECT_EQ(past, 0);
    EXPECT_EQ(s.status(), ZDataStream::ReadPastEnd);
}

TEST(ZStreamReadAhead, DataStreamValuesMatchTheBytesAcrossRefills)
{
    std::mt19937 rng(2024);
    const ZByteArray bytes = randomBytes(rng, 70000);
    {
        SCOPED_TRACE("random-access buffer");
        ZBuffer buffer;
        buffer.setData(bytes);
        buffer.open(ZIODevice::ReadOnly);
        checkDataStreamReads(&buffer, bytes, true, 1);
    }
    {
        SCOPED_TRACE("sequential device");
        PipeDevice pipe(bytes);
        checkDataStreamReads(&pipe, bytes, false, 2);
    }
    {
        SCOPED_TRACE("buffered random-access device");
        MemoryDevice memory(bytes);
        checkDataStreamReads(&memory, bytes, true, 4, true);
    }
    {
        SCOPED_TRACE("random-access buffer, seeking");
        ZBuffer buffer;
        buffer.setData(bytes);
        buffer.open(ZIODevice::ReadOnly);
        checkDataStreamReads(&buffer, bytes, true, 5, true);
    }
    {
        // Text mode drops every carriage return before the values are formed.
        SCOPED_TRACE("text mode");
        ZByteArray withoutCr = bytes;
        withoutCr.replace("\r", "");
        ZBuffer buffer;
        buffer.setData(bytes);
        buffer.open(ZIODevice::ReadOnly | ZIODevice::Text);
        checkDataStreamReads(&buffer, withoutCr, false, 3);
        // The same through a read-ahead buffer, which in text mode still holds the CRs.
        SCOPED_TRACE("buffered sequential device, text mode");
        PipeDevice pipe(bytes, ZIODevice::Text);
        checkDataStreamReads(&pipe, withoutCr, false, 6);
    }
}

// A stream keeps no view of a device's buffered bytes beyond what the device itself says
// now: a mode switched with bytes buffered, or another device set, changes the next value.
TEST(ZStreamReadAhead, DataStreamFollowsModeAndDeviceChanges)
{
    const ZByteArray first("\x01\x02\x03\x04\r\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
                           "\x10\x11\x12\x13\x14\x15\x16\x17", 24);
    MemoryDevice a(first);
    ZDataStream s(&a);
    zint32 v = 0;
    s >> v; // fills a's buffer with all 24 bytes
    EXPECT_EQ(v, 0x01020304);

    a.setTextModeEnabled(true);
    s >> v;
    EXPECT_EQ(v, 0x05060708) << "the carriage return is dropped in text mode";
    EXPECT_EQ(a.pos(), 9);
    a.setTextModeEnabled(false);
    s >> v;
    EXPECT_EQ(v, 0x090a0b0c);

    MemoryDevice b(ZByteArray("\xa0\xa1\xa2\xa3\xa4\xa5\xa6\xa7\xa8\xa9", 10));
    s.setDevice(&b);
    s >> v;
    EXPECT_EQ(zuint32(v), 0xa0a1a2a3u);
    EXPECT_EQ(a.pos(), 13) << "the first device is left alone";
    EXPECT_EQ(b.pos(), 4);

    s.setDevice(&a);
    zint8 c = 0;
    s >> c;
    EXPECT_EQ(c, 0x0d);
    s.setByteOrder(ZDataStream::LittleEndian);
    zint16 h = 0;
    s >> h;
    EXPECT_EQ(h, 0x0f0e);
    zint64 w = 0;
    s >> w;
    EXPECT_EQ(w, 0x1716151413121110);
    s >> c;
    EXPECT_EQ(c, 0);
    EXPECT_EQ(s.status(), ZDataStream::ReadPastEnd);
    EXPECT_EQ(a.pos(), 24);
    EXPECT_EQ(b.pos(), 4);
}

// A file read and written through one stream: values taken in place, writes over the bytes
// just ahead (which the read-ahead must forget), single-byte writes, seeks and push-backs,
// with the file's position checked after every step and its bytes against the reference.
TEST(ZStreamReadAhead, DataStreamOnAReadWriteFileSeesItsOwnWrites)
{
    std::mt19937 rng(99);
    ZByteArray ref = randomBytes(rng, 50000);
    ZTemporaryFile file;
    ASSERT_TRUE(file.open());
    ASSERT_EQ(file.write(ref), ref.size());
    ASSERT_TRUE(file.seek(0));
    ZDataStream s(&file);
    int at = 0;
    for (int step = 0; step < 20000; ++step) {
        const int op = int(rng() % 7);
        SCOPED_TRACE(testing::Message() << "step " << step << " at " << at << " op " << op);
        switch (op) {
        case 0:
        case 1: {
            zint32 v;
            s >> v;
            ASSERT_EQ(zuint32(v), expectedValue(ref, at, 4, true));
            at += 4;
            break;
        }
        case 2: {
            zint8 v;
            s >> v;
            ASSERT_EQ(zuint8(v), expectedValue(ref, at, 1, true));
            at += 1;
            break;
        }
        case 3: {
            const zuint32 v = rng();
            s << v;
            for (int i = 0; i < 4; ++i)
                ref[at + i] = char(v >> (24 - 8 * i));
            at += 4;
            break;
        }
        case 4: {
            const char c = char(rng());
            ASSERT_TRUE(file.putChar(c));
            ref[at] = c;
            at += 1;
            break;
        }
        case 5: {
            const int to = rng() % 4 ? std::max(0, at - int(rng() % 64)) : int(rng() % unsigned(ref.size()));
            ASSERT_TRUE(file.seek(to));
            at = to;
            break;
        }
        case 6:
            if (at > 0) {
                file.ungetChar(ref[at - 1]);
                --at;
            }
            break;
        }
        if (ref.size() - at < 8) {
            ASSERT_TRUE(file.seek(0));
            at = 0;
        }
        // Asking brings the position up to date: runs of steps that do not ask must keep it.
        if (rng() % 3 == 0) {
            ASSERT_EQ(file.bytesAvailable(), ref.size() - at);
            ASSERT_EQ(file.pos(), at);
        }
    }
    ASSERT_EQ(s.status(), ZDataStream::Ok);
    ASSERT_TRUE(file.seek(0));
    EXPECT_EQ(file.readAll(), ref);
}

// Lines of every kind: empty, CR LF, lone CR, non-ASCII, and longer than a buffer.
ZByteArray randomLines(std::mt19937 &rng, int count, bool loneCr)
{
    static const char *const pieces[] = {"a", "xyz ", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\t"};
    ZByteArray text;
    for (int i = 0; i < count; ++i) {
        const unsigned kind = rng() % 10;
        const int length = kind == 0 ? 0 : kind == 1 ? 20000 + int(rng() % 20000) : int(rng() % 200);
        for (int n = 0; n < length; ++n) {
            if (loneCr && rng() % 97 == 0)
                text += '\r';
            else
                text += pieces[rng() % 6];
        }
        text += (rng() % 3 == 0) ? "\r\n" : "\n";
    }
    return text;
}

TEST(ZStreamReadAhead, DeviceReadLineMatchesTheLinesOfTheBytes)
{
    std::mt19937 rng(77);
    for (const bool text : {false, true}) {
        ZByteArray bytes = randomLines(rng, 400, !text);
        bytes += "tail without a line feed";
        // The expected lines keep their LF; text mode turns a final CR LF into LF.
        std::vector<ZByteArray> lines;
        for (int from = 0; from < bytes.size();) {
            int to = bytes.indexOf('\n', from);
            to = to < 0 ? bytes.size() : to + 1;
            ZByteArray line = bytes.mid(from, to - from);
            if (text && line.endsWith("\r\n"))
                line.replace(line.size() - 2, 2, "\n");
            lines.push_back(line);
            from = to;
        }
        for (const bool sequential : {false, true}) {
            SCOPED_TRACE(testing::Message() << "text " << text << " sequential " << sequential);
            ZBuffer buffer;
            buffer.setData(bytes);
            buffer.open(ZIODevice::ReadOnly | (text ? ZIODevice::Text : ZIODevice::NotOpen));
            PipeDevice pipe(bytes, text ? ZIODevice::Text : ZIODevice::NotOpen);
            ZIODevice *device = sequential ? static_cast<ZIODevice *>(&pipe) : &buffer;
            int offset = 0;
            for (size_t i = 0; i < lines.size(); ++i) {
                ASSERT_EQ(device->readLine(), lines[i]) << "line " << i;
                const int lf = bytes.indexOf('\n', offset);
                offset = lf < 0 ? bytes.size() : lf + 1;
                if (!sequential) {
                    ASSERT_EQ(device->pos(), offset) << "line " << i;
                }
            }
            EXPECT_TRUE(device->readLine().isEmpty());
            EXPECT_TRUE(device->atEnd());
        }
    }
}

TEST(ZStreamReadAhead, TextStreamLinesMatchTheDecodedText)
{
    std::mt19937 rng(5);
    ZByteArray bytes = randomLines(rng, 400, true);
    bytes += "last\r"; // a CR at the very end goes with the last line
    const ZString all = ZString::fromUtf8(bytes);
    std::vector<ZString> lines;
    for (int from = 0; from < all.size();) {
        int to = all.indexOf(ZLatin1Char('\n'), from);
        const bool lf = to >= 0;
        if (!lf)
            to = all.size();
        ZString line = all.mid(from, to - from);
        if (line.endsWith(ZLatin1Char('\r')))
            line.chop(1);
        lines.push_back(line);
        from = lf ? to + 1 : to;
    }

    ZBuffer buffer;
    buffer.setData(bytes);
    buffer.open(ZIODevice::ReadOnly);
    ZTextStream stream(&buffer);
    stream.setCodec("UTF-8");
    for (size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(stream.readLine(), lines[i]) << "line " << i;
    EXPECT_TRUE(stream.readLine().isNull());
    EXPECT_TRUE(stream.atEnd());
}

TEST(ZStreamReadAhead, TextStreamLineLimitsCountTheDelimiter)
{
    struct Case
    {
        const char *text;
        int limit;
        std::vector<const char *> lines;
    };
    const Case cases[] = {
        {"abc\ndef\n", 3, {"abc", "", "def", ""}},
        {"abc\ndef\n", 4, {"abc", "def"}},
        {"ab\r\ncd", 4, {"ab", "cd"}},
        {"ab\r\ncd", 2, {"ab", "", "cd"}},
        {"abcdefgh", 3, {"abc", "def", "gh"}},
        {"\n\n", 1, {"", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.limit);
        ZByteArray bytes(c.text);
        ZBuffer buffer;
        buffer.setData(bytes);
        buffer.open(ZIODevice::ReadOnly);
        ZTextStream stream(&buffer);
        stream.setCodec("UTF-8");
        for (const char *line : c.lines)
            EXPECT_EQ(stream.readLine(c.limit), ZString::fromUtf8(line));
        EXPECT_TRUE(stream.readLine(c.limit).isNull());
    }
}

// The stateful decoder against the one-shot form: whole inputs with invalid bytes, and
// valid inputs fed in random non-empty pieces (a sequence split across pieces and found invalid
// is replaced once, where the one-shot form replaces each byte).
TEST(ZStreamReadAhead, Utf8DecodingWithStateMatchesOneShot)
{
    std::mt19937 rng(31);
    ZTextCodec *codec = ZTextCodec::codecForMib(106);
    ASSERT_NE(codec, nullptr);
    static const char *const pieces[] = {"abcdefghij", "0123", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                                          "z", "\xef\xbb\xbf", "\xff", "\xc3", "\xe2\x82", "\xed\xa0\x80"};
    for (int round = 0; round < 400; ++round) {
        const bool valid = round % 2;
        // Starts valid (or with a byte-order mark) and ends on ASCII: no tail is pending.
        ZByteArray bytes(round % 5 == 0 ? "\xef\xbb\xbfx" : "x");
        const int count = int(rng() % 200);
        for (int i = 0; i < count; ++i)
            bytes += pieces[rng() % (valid ? 7 : 11)];
        bytes += 'x';
        ZTextCodec::ConverterState state;
        ZString decoded;
        for (int at = 0; at < bytes.size();) {
            const int n = valid ? std::min(bytes.size() - at, 1 + int(rng() % 40)) : bytes.size();
            decoded += codec->toUnicode(bytes.constData() + at, n, &state);
            at += n;
        }
        ASSERT_EQ(decoded, ZString::fromUtf8(bytes)) << "round " << round;
        if (valid) {
            EXPECT_EQ(state.invalidCount, 0);
        }
    }
}

} // namespace
