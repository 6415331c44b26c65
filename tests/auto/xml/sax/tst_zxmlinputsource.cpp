#include "xml/sax/zxmlinputsource.h"

#include "corelib/io/zbuffer.h"
#include "corelib/io/ziodevice.h"

#include "xmltesthelpers.h"

#include <gtest/gtest.h>

namespace {

// Everything a source hands out until the end of the document, ends marked as '|' and '$'.
std::string drain(ZXmlInputSource &source, int limit = 100000)
{
    std::string out;
    for (int i = 0; i < limit; ++i) {
        const ZChar c = source.next();
        if (c.unicode() == ZXmlInputSource::EndOfDocument)
            return out + "$";
        if (c.unicode() == ZXmlInputSource::EndOfData)
            out += "|";
        else
            out += u8(ZString(c));
    }
    return out + "<limit>";
}

// Hands out one byte per read, so a chunk can hold fewer bytes than are on their way.
class TrickleDevice : public ZIODevice
{
public:
    explicit TrickleDevice(const ZByteArray &bytes) : bytes(bytes) {}
    bool isSequential() const override { return true; }
    bool waitForReadyRead(int) override { return pos < bytes.size(); }
    int reads = 0;

protected:
    zint64 readData(char *data, zint64 maxSize) override
    {
        ++reads;
        if (pos >= bytes.size() || maxSize < 1)
            return pos >= bytes.size() ? -1 : 0;
        data[0] = bytes.at(pos++);
        return 1;
    }
    zint64 writeData(const char *, zint64) override { return -1; }

private:
    ZByteArray bytes;
    int pos = 0;
};

// Exposes the decoding step to the tests, one chunk at a time.
class ChunkSource : public ZXmlInputSource
{
public:
    ZString feed(const ZByteArray &bytes, bool beginning = false) { return fromRawData(bytes, beginning); }
};

ZByteArray raw(std::initializer_list<unsigned char> b)
{
    return ZByteArray(reinterpret_cast<const char *>(std::data(b)), int(b.size()));
}

} // namespace

TEST(ZXmlInputSource, StringSourceEndsWithEndOfDataThenEndOfDocument)
{
    ZXmlInputSource source;
    source.setData(zs("ab"));
    EXPECT_EQ(drain(source), "ab|$");
    source.reset();
    EXPECT_EQ(drain(source), "ab|$") << "reset hands out the same text again";
}

TEST(ZXmlInputSource, NoncharactersEndTheDocument)
{
    ZXmlInputSource source;
    source.setData(ZString::fromUtf8("a\xef\xbf\xbe" "b"));
    EXPECT_EQ(source.next(), ZLatin1Char('a'));
    EXPECT_EQ(source.next().unicode(), ZXmlInputSource::EndOfDocument);
}

TEST(ZXmlInputSource, EmptySourceAnswersEndOfDocumentOnTheSecondCall)
{
    ZXmlInputSource source;
    EXPECT_EQ(drain(source), "$");
    source.setData(ZString());
    EXPECT_EQ(drain(source), "|$");
}

TEST(ZXmlInputSource, DetectsEncodingFromTheFirstBytes)
{
    struct Case {
        const char *name;
        ZByteArray bytes;
    };
    const Case cases[] = {
        { "utf-8", ZByteArray("<a>\xc3\xa9</a>") },
        { "utf-8 bom", ZByteArray("\xef\xbb\xbf<a>\xc3\xa9</a>") },
        { "utf-16le", raw({ '<', 0, 'a', 0, '>', 0, 0xe9, 0, '<', 0, '/', 0, 'a', 0, '>', 0 }) },
        { "utf-16be", raw({ 0, '<', 0, 'a', 0, '>', 0, 0xe9, 0, '<', 0, '/', 0, 'a', 0, '>' }) },
        { "utf-16 bom le", raw({ 0xff, 0xfe, '<', 0, 'a', 0, '>', 0, 0xe9, 0, '<', 0, '/', 0, 'a', 0, '>', 0 }) },
        { "utf-16 bom be", raw({ 0xfe, 0xff, 0, '<', 0, 'a', 0, '>', 0, 0xe9, 0, '<', 0, '/', 0, 'a', 0, '>' }) },
        { "utf-32le", raw({ '<', 0, 0, 0, 'a', 0, 0, 0, '>', 0, 0, 0, 0xe9, 0, 0, 0, '<', 0, 0, 0, '/', 0, 0, 0,
                            'a', 0, 0, 0, '>', 0, 0, 0 }) },
        { "utf-32be", raw({ 0, 0, 0, '<', 0, 0, 0, 'a', 0, 0, 0, '>', 0, 0, 0, 0xe9, 0, 0, 0, '<', 0, 0, 0, '/',
                            0, 0, 0, 'a', 0, 0, 0, '>' }) },
        { "utf-32 bom be", raw({ 0, 0, 0xfe, 0xff, 0, 0, 0, '<', 0, 0, 0, 'a', 0, 0, 0, '>', 0, 0, 0, 0xe9, 0, 0,
                                 0, '<', 0, 0, 0, '/', 0, 0, 0, 'a', 0, 0, 0, '>' }) },
    };
    for (const Case &c : cases) {
        ZXmlInputSource source;
        source.setData(c.bytes);
        EXPECT_EQ(drain(source), "<a>\xc3\xa9</a>|$") << c.name;
    }
}

TEST(ZXmlInputSource, Utf16DeclarationWithoutMarkIsLittleEndian)
{
    ZXmlInputSource source;
    source.setData(raw({ 0x3c, 0, 0x3f, 0, 0x78, 0, 0x6d, 0, 0x6c, 0 }));
    EXPECT_EQ(drain(source), "<?xml|$");
}

TEST(ZXmlInputSource, DeclaredEncodingSwitchesTheDecoder)
{
    ZXmlInputSource source;
    source.setData(ZByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><a>\xe9</a>"));
    EXPECT_EQ(drain(source), "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xc3\xa9</a>|$");

    ZXmlInputSource unknown;
    unknown.setData(ZByteArray("<?xml version='1.0' encoding='no-such-codec'?><a>\xc3\xa9</a>"));
    EXPECT_EQ(drain(unknown), "<?xml version='1.0' encoding='no-such-codec'?><a>\xc3\xa9</a>|$");

    // Not at the start: no declaration is looked for.
    ZXmlInputSource late;
    late.setData(ZByteArray(" <?xml version='1.0' encoding='ISO-8859-1'?><a>\xc3\xa9</a>"));
    EXPECT_EQ(drain(late), " <?xml version='1.0' encoding='ISO-8859-1'?><a>\xc3\xa9</a>|$");
}

TEST(ZXmlInputSource, DeclarationSplitOverChunks)
{
    ChunkSource source;
    EXPECT_EQ(u8(source.feed(ZByteArray("<?xml version='1.0' enc"))), "<?xml version='1.0' enc");
    // The chunk that completes the declaration is decoded with the declared codec as a whole.
    EXPECT_EQ(u8(source.feed(ZByteArray("oding='ISO-8859-1'?><a>\xe9"))), "oding='ISO-8859-1'?><a>\xc3\xa9");
    EXPECT_EQ(u8(source.feed(ZByteArray("\xe9</a>"))), "\xc3\xa9</a>");

    // A '>' beyond the first 254 characters is never looked for.
    ChunkSource far;
    ZByteArray head("<?xml version='1.0'");
    head += ZByteArray(260, ' ');
    far.feed(head);
    far.feed(ZByteArray(" encoding='ISO-8859-1'?>"));
    EXPECT_EQ(u8(far.feed(ZByteArray("\xc3\xa9"))), "\xc3\xa9");

    // beginning starts detection afresh.
    EXPECT_EQ(u8(source.feed(raw({ '<', 0, 'b', 0 }), true)), "<b");
}

TEST(ZXmlInputSource, DeviceIsReadInChunksOfAtLeastFourBytes)
{
    TrickleDevice dev(raw({ 0xff, 0xfe, '<', 0, 'a', 0, '/', 0, '>', 0 }));
    ASSERT_TRUE(dev.open(ZIODevice::ReadOnly));
    ZXmlInputSource source(&dev);
    // Four bytes are the mark and one unit; detection saw the mark.
    EXPECT_EQ(u8(source.data()), "<");
    EXPECT_EQ(drain(source), "<|a/|>|$");
}

TEST(ZXmlInputSource, DeviceThatCannotBeReadGivesEndOfDocument)
{
    ZBuffer closedEmpty;
    ZXmlInputSource source(&closedEmpty);
    EXPECT_EQ(drain(source), "$");

    ZBuffer buffer;
    buffer.setData(ZByteArray("<doc/>"));
    ZXmlInputSource fromBuffer(&buffer);
    EXPECT_EQ(drain(fromBuffer), "<doc/>|$") << "an unopened device is opened read-only";
}
