#include "clucene/zreader_p.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>
#include <memory>
#include <string>

namespace {

// Everything the engine reader still yields.
std::wstring drain(lucene::util::Reader *reader)
{
    std::wstring out;
    const wchar_t *chunk = nullptr;
    for (;;) {
        const int32_t n = reader->read(chunk, 1, 64);
        if (n <= 0)
            break;
        out.append(chunk, size_t(n));
    }
    return out;
}

lucene::util::Reader *engineOf(const ZCLuceneReader &r)
{
    return ZCLuceneReaderAccess::constRecord(r)->reader();
}

} // namespace

TEST(ZCLuceneConversion, EveryCodePointRoundTrips)
{
    // In blocks, so the sanitizers' slow unwinding stays cheap.
    const uint32_t block = 4096;
    for (uint32_t first = 1; first <= 0x10FFFF; first += block) {
        std::vector<ZChar> units;
        std::wstring expected;
        for (uint32_t c = first; c < first + block && c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            // Unit by unit: the UTF-16 decoder would take U+FEFF for a byte-order mark.
            if (c >= 0x10000) {
                units.push_back(ZChar(ushort(0xD800 + ((c - 0x10000) >> 10))));
                units.push_back(ZChar(ushort(0xDC00 + ((c - 0x10000) & 0x3FF))));
            } else {
                units.push_back(ZChar(ushort(c)));
            }
            expected.push_back(wchar_t(c));
        }
        if (units.empty())
            continue;
        const ZString text(units.data(), int(units.size()));
        std::unique_ptr<ZCLuceneChar[]> engine(toEngineString(text));
        ASSERT_EQ(std::wstring(engine.get()), expected) << std::hex << first;
        ASSERT_EQ(fromEngineString(engine.get()), text) << std::hex << first;
    }
}

TEST(ZCLuceneConversion, LoneSurrogatesBecomeReplacementCharacters)
{
    struct Case { std::u16string in; std::wstring engine; };
    const Case cases[] = {
        {u"a\xD800", L"a\xFFFD"},
        {u"\xDC00z", L"\xFFFDz"},
        {u"\xDC00\xD800", L"\xFFFD\xFFFD"},
        {u"\xD83D\xDE00", L"\x1F600"},
        {u"\xD83D\xD83D\xDE00", L"\xFFFD\x1F600"},
    };
    for (const Case &c : cases) {
        const ZString text = ZString::fromUtf16(reinterpret_cast<const ushort *>(c.in.data()),
                                                int(c.in.size()));
        ZCLuceneChar *engine = toEngineString(text);
        EXPECT_EQ(std::wstring(engine), c.engine);
        delete[] engine;
    }
    EXPECT_TRUE(fromEngineString(nullptr).isNull());
    const wchar_t outOfRange[] = {wchar_t(0x110000), 0};
    EXPECT_EQ(fromEngineString(outOfRange), ZString(1, ZChar(ushort(0xFFFD))));
    const wchar_t empty[] = {0};
    EXPECT_FALSE(fromEngineString(empty).isNull());
    EXPECT_TRUE(fromEngineString(empty).isEmpty());
}

TEST(ZCLuceneReader, StringReaderLengthsAreClampedToTheText)
{
    const ZString text = ZString::fromUtf8("ab\xF0\x9F\x98\x80" "cd");   // five engine characters
    struct Case { int length; bool copy; std::wstring expected; };
    const Case cases[] = {
        {-1, true, L"ab\x1F600" L"cd"}, {0, true, L""}, {3, true, L"ab\x1F600"},
        {99, true, L"ab\x1F600" L"cd"}, {-1, false, L"ab\x1F600" L"cd"}, {2, false, L"ab"},
    };
    for (const Case &c : cases) {
        ZCLuceneStringReader reader(text, c.length, c.copy);
        EXPECT_EQ(drain(engineOf(reader)), c.expected) << c.length << c.copy;
    }
}

TEST(ZCLuceneReader, CopiesShareTheEngineReaderAndOutliveANonCopyingString)
{
    EXPECT_EQ(engineOf(ZCLuceneReader()), nullptr);
    ZCLuceneReader *copy = nullptr;
    {
        ZCLuceneStringReader reader(ZString::fromLatin1("shared text"), -1, false);
        copy = new ZCLuceneReader(reader);
        EXPECT_EQ(engineOf(*copy), engineOf(reader));
        const wchar_t *chunk = nullptr;
        ASSERT_EQ(engineOf(reader)->read(chunk, 6, 6), 6);
    }
    // The text lives with the record, so the copy still reads the rest of it.
    EXPECT_EQ(drain(engineOf(*copy)), L" text");
    ZCLuceneReader assigned;
    assigned = *copy;
    delete copy;
    EXPECT_EQ(drain(engineOf(assigned)), L"");
}

TEST(ZCLuceneReader, FileReaderDecodesNamedEncodingsOnly)
{
    const std::string path = ::testing::TempDir() + "zclucene_reader.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "gr\xC3\xBC\xC3\x9F";
    }
    const ZString zpath = ZString::fromUtf8(path.c_str());
    ZCLuceneFileReader utf8(zpath, ZString::fromLatin1("UTF-8"), 4096, 0);
    EXPECT_EQ(drain(engineOf(utf8)), L"gr\xFC\xDF");
    try {
        ZCLuceneFileReader wrongCase(zpath, ZString::fromLatin1("utf-8"), 4096, 0);
        ADD_FAILURE() << "the engine accepted a lower-case encoding name";
    } catch (const CLuceneError &e) {
        EXPECT_EQ(e.number(), CL_ERR_IllegalArgument);
    }
    // This engine refuses a missing file at once rather than reading nothing later.
    try {
        ZCLuceneFileReader missing(ZString::fromLatin1("/nonexistent/zclucene/file"),
                                   ZString::fromLatin1("ASCII"), 4096, 0);
        ADD_FAILURE() << "a missing file was opened";
    } catch (CLuceneError &e) {
        EXPECT_EQ(e.number(), CL_ERR_IO);
    }
    std::remove(path.c_str());
}
