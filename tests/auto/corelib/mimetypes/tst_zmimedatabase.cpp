#include "auto/corelib/mimetypes/tst_zmimedatabase_helpers.h"

#include "corelib/io/zbuffer.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/zurl.h"
#include "corelib/mimetypes/zmimedatabase.h"

#include <gtest/gtest.h>

using namespace ZoTest;

namespace {

ZString L1(const char *s) { return ZString::fromLatin1(s); }

std::string nameOf(const ZMimeType &t) { return t.name().toStdString(); }

const char pngBytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";

class MimeDatabase : public MimeDatabaseTest
{
};

TEST_F(MimeDatabase, NamesAndAliasesResolveToCanonicalTypes)
{
    const ZMimeDatabase db;
    struct Case { const char *name; const char *expected; };
    const Case cases[] = {
        {"image/png", "image/png"},
        {"application/x-zotest-b-alias", "application/x-zotest-b"},
        {"application/x-pdf", "application/pdf"},      // alias in the built-in database
        {"application/x-zotest-a", "application/x-zotest-a"},
        {"image/x-no-such-type", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        const ZMimeType t = db.mimeTypeForName(L1(c.name));
        EXPECT_EQ(nameOf(t), c.expected) << c.name;
        EXPECT_EQ(t.isValid(), *c.expected != 0) << c.name;
    }
}

TEST_F(MimeDatabase, FileNamesGoByGlobWeightLengthAndSortOrder)
{
    const ZMimeDatabase db;
    struct Case { const char *file; const char *type; const char *all; const char *suffix; };
    const Case cases[] = {
        {"photo.png", "image/png", "image/png", "png"},
        {"dir/PHOTO.PNG", "image/png", "image/png", "png"},
        {"archive.tar.gz", "application/x-compressed-tar", "application/x-compressed-tar", "tar.gz"},
        {"Makefile", "text/x-makefile", "text/x-makefile", ""},
        // Equal weight and pattern length: both listed, the first by name wins.
        {"x.zconf", "application/x-zotest-a", "application/x-zotest-a,application/x-zotest-b", "zconf"},
        // The higher weight wins over the fast suffix table.
        {"x.zta", "application/x-zotest-a", "application/x-zotest-a", "zta"},
        {"x.tar.zb", "application/x-zotest-b", "application/x-zotest-b", "tar.zb"},
        {"ZOMAKE", "application/x-zotest-a", "application/x-zotest-a", ""},
        {"case.ZSUB", "text/x-zotest-sub", "text/x-zotest-sub", "ZSUB"},
        {"case.zsub", "application/octet-stream", "", ""},
        {"no-known-suffix.qqqzz", "application/octet-stream", "", ""},
        {"somedir/", "inode/directory", "inode/directory", ""},
    };
    for (const Case &c : cases) {
        const ZString file = L1(c.file);
        EXPECT_EQ(nameOf(db.mimeTypeForFile(file, ZMimeDatabase::MatchNameOnly)), c.type) << c.file;
        ZStringList all;
        for (const ZMimeType &t : db.mimeTypesForFileName(file))
            all.append(t.name());
        EXPECT_EQ(all.join(ZLatin1Char(',')).toStdString(), c.all) << c.file;
        EXPECT_EQ(db.suffixForFileName(file).toStdString(), c.suffix) << c.file;
    }
}

TEST_F(MimeDatabase, ContentGoesByMagicThenTheTextTest)
{
    const ZMimeDatabase db;
    struct Case { ZByteArray data; const char *type; };
    const Case cases[] = {
        {ZByteArray(), "application/x-zerosize"},
        {ZByteArray(pngBytes, sizeof pngBytes - 1), "image/png"},
        {ZByteArray("%PDF-1.4\n"), "application/pdf"},
        {ZByteArray("ZOBASE and more"), "application/x-zotest-base"},
        {ZByteArray("..ZOOTHER"), "application/x-zotest-other"},
        {ZByteArray("\xff\xfe\0\0", 4), "text/plain"},             // byte-order mark wins
        {ZByteArray(32, 'a').append('\0'), "text/plain"}, // only 32 bytes are looked at
        {ZByteArray("abc\0def", 7), "application/octet-stream"},
        {ZByteArray("tab\tlf\ncr\r\x7f\x80\xff", 13), "text/plain"},
        {ZByteArray("\x01\x02\x03\x04", 4), "application/octet-stream"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nameOf(db.mimeTypeForData(c.data)), c.type) << c.data.toHex().constData();
}

TEST_F(MimeDatabase, NameAndContentCombineAsTheCandidatesAllow)
{
    const ZMimeDatabase db;
    struct Case { const char *file; ZByteArray data; const char *type; };
    const Case cases[] = {
        // One candidate: the content is not looked at.
        {"photo.png", ZByteArray("%PDF-1.4\n"), "image/png"},
        // Two candidates, content matches a type that one of them inherits from.
        {"x.zconf", ZByteArray("ZOBASE"), "application/x-zotest-b"},
        // Two candidates, content names a third type: the content wins.
        {"x.zconf", ZByteArray("ZOOTHER"), "application/x-zotest-other"},
        // Two candidates, content is plain text (accuracy 5) and still wins.
        {"x.zconf", ZByteArray("hello"), "text/plain"},
        // Two candidates, empty content gives the zero-size type.
        {"x.zconf", ZByteArray(), "application/x-zerosize"},
        // Two candidates, binary content that nothing matches: sorted first.
        {"x.zconf", ZByteArray("\x01\x02", 2), "application/x-zotest-a"},
        {"noglob", ZByteArray(pngBytes, sizeof pngBytes - 1), "image/png"},
        {"noglob", ZByteArray("\x01\x02", 2), "application/octet-stream"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(nameOf(db.mimeTypeForFileNameAndData(L1(c.file), c.data)), c.type) << c.file;
        ZByteArray copy = c.data;
        ZBuffer closed(&copy);
        EXPECT_EQ(nameOf(db.mimeTypeForFileNameAndData(L1(c.file), &closed)), c.type) << c.file;
        EXPECT_FALSE(closed.isOpen());
    }
}

TEST_F(MimeDatabase, DevicesAreReadWithoutMovingOrLeavingThemOpen)
{
    const ZMimeDatabase db;
    ZByteArray bytes = ZByteArray("xx").append(ZByteArray(pngBytes, sizeof pngBytes - 1));
    ZBuffer buffer(&bytes);
    EXPECT_EQ(nameOf(db.mimeTypeForData(&buffer)), "application/octet-stream"); // no magic at offset 0
    EXPECT_FALSE(buffer.isOpen());

    ASSERT_TRUE(buffer.open(ZIODevice::ReadOnly));
    ASSERT_TRUE(buffer.seek(2));
    EXPECT_EQ(nameOf(db.mimeTypeForData(&buffer)), "image/png");
    EXPECT_TRUE(buffer.isOpen());
    EXPECT_EQ(buffer.pos(), 2);
}

TEST_F(MimeDatabase, FilesOnDiskInEveryMode)
{
    const ZMimeDatabase db;
    makeFile("noext", std::string(pngBytes, sizeof pngBytes - 1));
    makeFile("text.png", "just text\n");
    makeFile("x.zconf", "ZOBASE");
    makeDir("folder");
    struct Case { const char *file; ZMimeDatabase::MatchMode mode; const char *type; };
    const Case cases[] = {
        {"noext", ZMimeDatabase::MatchNameAndContent, "image/png"},
        {"noext", ZMimeDatabase::MatchNameOnly, "application/octet-stream"},
        {"noext", ZMimeDatabase::MatchContentOnly, "image/png"},
        {"text.png", ZMimeDatabase::MatchNameAndContent, "image/png"},
        {"text.png", ZMimeDatabase::MatchContentOnly, "text/plain"},
        {"x.zconf", ZMimeDatabase::MatchNameAndContent, "application/x-zotest-b"},
        {"x.zconf", ZMimeDatabase::MatchNameOnly, "application/x-zotest-a"},
        {"missing.png", ZMimeDatabase::MatchNameAndContent, "image/png"},
        {"missing-noext", ZMimeDatabase::MatchNameAndContent, "application/octet-stream"},
        {"missing-noext", ZMimeDatabase::MatchContentOnly, "application/octet-stream"},
        {"folder", ZMimeDatabase::MatchNameAndContent, "inode/directory"},
        {"folder", ZMimeDatabase::MatchContentOnly, "inode/directory"},
        {"folder", ZMimeDatabase::MatchNameOnly, "application/octet-stream"}, // the name alone
    };
    for (const Case &c : cases) {
        EXPECT_EQ(nameOf(db.mimeTypeForFile(zpath(c.file), c.mode)), c.type) << c.file << ' ' << c.mode;
        if (ZFileInfo(zpath(c.file)).isDir()) {
            EXPECT_EQ(nameOf(db.mimeTypeForFile(ZFileInfo(zpath(c.file)), ZMimeDatabase::MatchNameOnly)),
                      "inode/directory");
        }
    }
}

TEST_F(MimeDatabase, UrlsUseContentOnlyForLocalFiles)
{
    const ZMimeDatabase db;
    makeFile("noext", std::string(pngBytes, sizeof pngBytes - 1));
    struct Case { ZUrl url; const char *type; };
    const Case cases[] = {
        {ZUrl::fromLocalFile(zpath("noext")), "image/png"},
        {ZUrl(L1("https://example.com/picture.png")), "application/octet-stream"},
        {ZUrl(L1("http://example.com/picture.png")), "application/octet-stream"},
        {ZUrl(L1("ftp://example.com/dir/picture.png")), "image/png"},
        {ZUrl(L1("ftp://example.com/a%20b.tar.gz")), "application/x-compressed-tar"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nameOf(db.mimeTypeForUrl(c.url)), c.type) << c.url.toString().toStdString();
}

TEST_F(MimeDatabase, AllTypesHoldTheBuiltInAndThePackageDefinitions)
{
    const ZMimeDatabase db;
    const ZList<ZMimeType> all = db.allMimeTypes();
    ZStringList names;
    for (const ZMimeType &t : all)
        names.append(t.name());
    EXPECT_TRUE(names.contains(L1("image/png")));
    EXPECT_TRUE(names.contains(L1("application/x-zotest-cycle2")));
    EXPECT_FALSE(names.contains(L1("application/x-zotest-b-alias")));
    EXPECT_EQ(names.removeDuplicates(), 0);
}

TEST_F(MimeDatabase, CyclicParentsEndTheAncestryWalks)
{
    const ZMimeDatabase db;
    const ZMimeType cycle = db.mimeTypeForName(L1("application/x-zotest-cycle1"));
    ASSERT_TRUE(cycle.isValid());
    EXPECT_FALSE(cycle.inherits(L1("application/octet-stream")));
    EXPECT_TRUE(cycle.inherits(L1("application/x-zotest-cycle2")));
    EXPECT_EQ(cycle.allAncestors().join(ZLatin1Char(',')).toStdString(),
              "application/x-zotest-cycle2,application/x-zotest-cycle1");
}

} // namespace
