#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/plugin/zlibrary_p.h"
#include "corelib/plugin/zpluginloader.h"
#include "pluginfixture.h"
#include "pluginmetadata.h"

#include <cstring>

using namespace plugintest;

TEST(ZPluginMetaData, scanFindsTheLastMarker)
{
    const std::string m = "ZOMETADATA  ";
    const struct {
        std::string data;
        zint64 expected;
    } cases[] = {
        { "xx" + m + "yyyy" + m + "z", 18 },
        { m, 0 },
        { "abc" + m, 3 },
        { "ZOMETADATA ", -1 },                  // shorter than the marker
        { "xZOMETADATA !" + std::string(20, 'q'), -1 }, // one byte off
        { std::string("ab\0c", 4) + m + std::string(3, '\0'), 4 },
        { "", -1 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.expected, scanForMarker(c.data.data(), zint64(c.data.size()), m.data(), 12))
            << c.data;
    EXPECT_EQ(-1, scanForMarker(nullptr, 12, m.data(), 12));
}

TEST(ZPluginMetaData, blockIsBoundedByTheBytesAfterTheMarker)
{
    const std::string block = lastBlock(readFile(builtPlugin("testfamily", "zotest_alpha")));
    ASSERT_GT(block.size(), 32u);
    const zint64 n = zint64(block.size());
    EXPECT_FALSE(ZLibraryPrivate::readRawMetaData(block.data(), n).isNull());
    // One byte short of the document, or just the marker and header: no metadata.
    for (zint64 available : { n - 1, zint64(24), zint64(23), zint64(12), zint64(0) })
        EXPECT_TRUE(ZLibraryPrivate::readRawMetaData(block.data(), available).isNull()) << available;
    // A crafted size field that reaches far past the data.
    std::string crafted = block;
    crafted[20] = crafted[21] = crafted[22] = char(0xff);
    crafted[23] = char(0x7f);
    EXPECT_TRUE(ZLibraryPrivate::readRawMetaData(crafted.data(), n).isNull());
}

TEST(ZPluginMetaData, generatorWritesTheDeclaredMetadata)
{
    const std::string block = lastBlock(readFile(builtPlugin("testfamily", "zotest_alpha")));
    const ZJsonObject md = ZLibraryPrivate::readRawMetaData(block.data(), zint64(block.size())).object();
    EXPECT_EQ(ZString::fromLatin1(TestIid), md.value(ZString::fromLatin1("IID")).toString());
    EXPECT_EQ(ZString::fromLatin1("AlphaPlugin"), md.value(ZString::fromLatin1("className")).toString());
    EXPECT_TRUE(md.value(ZString::fromLatin1("debug")).toBool());
    EXPECT_EQ(328450.0, md.value(ZString::fromLatin1("version")).toDouble());
    const ZJsonObject own = md.value(ZString::fromLatin1("MetaData")).toObject();
    const ZJsonArray keys = own.value(ZString::fromLatin1("Keys")).toArray();
    ASSERT_EQ(2, keys.size());
    EXPECT_EQ(ZString::fromLatin1("alpha"), keys.at(0).toString());
    EXPECT_EQ(ZString::fromLatin1("Shared"), keys.at(1).toString());
    EXPECT_EQ(ZString(ZChar(0x63)) + ZChar(0x61) + ZChar(0x66) + ZChar(0xe9),
              own.value(ZString::fromLatin1("note")).toString());
}

// The generator's own JSON reader and binary writer against the library's parser.
TEST(ZPluginMetaData, generatorBinaryMatchesTheLibraryParser)
{
    const char *const texts[] = {
        "{}",
        "[]",
        "{\"b\":1,\"a\":[true,false,null],\"c\":{\"d\":\"x\"}}",
        "[0, -0, 0.5, 5, -67108863, 67108864, 1e300, -2.5e-7]",
        "{\"\\u20ac\":\"\\u00e9\\ud83d\\ude00\",\"z\\u0000z\":\"\",\"Z\":[[],{}]}",
        "{\"k\":1,\"k\":2}",
        "[\"caf\xc3\xa9 \xe2\x82\xac\", \"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]",
    };
    for (const char *text : texts) {
        const std::string bin = zmoc::jsonTextToBinary(text);
        const ZJsonDocument ours = ZJsonDocument::fromBinaryData(ZByteArray(bin.data(), int(bin.size())));
        ZJsonParseError error;
        const ZJsonDocument expected = ZJsonDocument::fromJson(ZByteArray(text), &error);
        ASSERT_FALSE(expected.isNull()) << text;
        EXPECT_FALSE(ours.isNull()) << "block does not validate: " << text;
        EXPECT_TRUE(ours == expected) << text << "\n" << ours.toJson().constData();
    }
    for (const char *bad : { "", "1", "{", "[1,]", "{\"a\" 1}", "[\"\\x\"]", "[01]", "[] x", "[\"\xff\"]" })
        EXPECT_THROW(zmoc::jsonTextToBinary(bad), std::runtime_error) << bad;
}
