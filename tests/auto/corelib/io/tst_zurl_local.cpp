#include "corelib/io/zurl.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/zdir.h"
#include "corelib/io/ziodevice.h"
#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string s(const ZString &text)
{
    return text.toStdString();
}

ZString z(const char *utf8)
{
    return ZString::fromUtf8(utf8);
}

ZUrl u(const char *text)
{
    return ZUrl(z(text));
}

} // namespace

// File names on this system are POSIX: no drive letters, and '\' is a name character.
TEST(ZUrlLocalFile, FromAndToLocalFile)
{
    struct Case {
        const char *name;
        const char *host;
        const char *path;       // stored form (options 0)
        const char *url;        // toString
        const char *localFile;  // toLocalFile
    };
    const Case cases[] = {
        {"/a/b.txt", "", "/a/b.txt", "file:///a/b.txt", "/a/b.txt"},
        {"/dir/a b.txt", "", "/dir/a b.txt", "file:///dir/a b.txt", "/dir/a b.txt"},
        // The name is decoded text: a percent sign stands for itself; dot segments go.
        {"/a/../b%20c", "", "/b%2520c", "file:///b%2520c", "/b%20c"},
        // Characters that are URL delimiters travel escaped in the URL text.
        {"/t/a#b?c", "", "/t/a#b?c", "file:///t/a%23b%3Fc", "/t/a#b?c"},
        {"/t/x\xC3\xA9", "", "/t/x\xC3\xA9", "file:///t/x\xC3\xA9", "/t/x\xC3\xA9"},
        // No drive letters here: these are relative names, '\' included.
        {"c:/x", "", "c:/x", "file:c:/x", "c:/x"},
        {"c:\\dir\\a b.txt", "", "c:\\dir\\a b.txt", "file:c:%5Cdir%5Ca b.txt", "c:\\dir\\a b.txt"},
        {"a/b", "", "a/b", "file:a/b", "a/b"},
        // "//host/share" names a host.
        {"//server/share/x", "server", "/share/x", "file://server/share/x", "//server/share/x"},
        {"//server", "server", "", "file://server", "//server"},
        {"//server/", "server", "/", "file://server/", "//server/"},
        // Three slashes: an empty host, and the path is kept.
        {"///x/y", "", "/x/y", "file:///x/y", "/x/y"},
        {"", "", "", "file:", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ZUrl url = ZUrl::fromLocalFile(z(c.name));
        EXPECT_TRUE(url.isValid()) << s(url.errorString());
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_EQ(s(url.scheme()), "file");
        EXPECT_EQ(s(url.host()), c.host);
        EXPECT_EQ(s(url.path()), c.path);
        EXPECT_EQ(s(url.toString()), c.url);
        EXPECT_EQ(s(url.toLocalFile()), c.localFile);
        // The text form reads back as the same URL.
        EXPECT_TRUE(ZUrl(url.toString()) == url) << s(ZUrl(url.toString()).toString());
        EXPECT_TRUE(ZUrl::fromEncoded(url.toEncoded()) == url);
    }
}

TEST(ZUrlLocalFile, OnlyFileUrlsAreLocalFiles)
{
    EXPECT_FALSE(ZUrl().isLocalFile());
    EXPECT_TRUE(ZUrl().toLocalFile().isNull());
    EXPECT_FALSE(u("http://h/a").isLocalFile());
    EXPECT_TRUE(u("http://h/a").toLocalFile().isNull());
    EXPECT_TRUE(u("FILE:/a").isLocalFile());
    EXPECT_EQ(s(u("FILE:/a").toLocalFile()), "/a");
    EXPECT_EQ(s(u("file://h/a%2Fb").toLocalFile()), "//h/a/b");
    EXPECT_TRUE(ZUrl::fromLocalFile(ZString()).isLocalFile());
    EXPECT_TRUE(ZUrl::fromLocalFile(ZString()).toLocalFile().isEmpty());
}

TEST(ZUrlUserInput, GuessesAUrl)
{
    struct Case {
        const char *input;
        const char *expected;  // toString; "" for an empty URL
    };
    const Case cases[] = {
        {"host.dom", "http://host.dom"},
        {"  host.dom/a b  ", "http://host.dom/a b"},
        {"ftp.host.dom", "ftp://ftp.host.dom"},
        {"FTP.host.dom/x", "ftp://ftp.host.dom/x"},
        {"host:8080", "http://host:8080"},
        {"host:8080/p", "http://host:8080/p"},
        {"https://h/x?y#z", "https://h/x?y#z"},
        {"mailto:a@b.c", "mailto:a@b.c"},
        {"ftp://h//etc", "ftp://h/%2Fetc"},
        {"ftp.h.dom//etc", "ftp://ftp.h.dom/%2Fetc"},
        {"/tmp/a b", "file:///tmp/a b"},
        {"  /tmp/x#y  ", "file:///tmp/x%23y"},
        {"", ""},
        {" \t\n ", ""},
        {"h:99999", "h:99999"},  // the scheme reading wins: no port in the http form
        {"[::1", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        const ZUrl url = ZUrl::fromUserInput(z(c.input));
        if (*c.expected) {
            EXPECT_TRUE(url.isValid()) << s(url.errorString());
            EXPECT_EQ(s(url.toString()), c.expected);
        } else {
            EXPECT_TRUE(url.isEmpty());
        }
    }
    EXPECT_EQ(s(ZUrl::fromUserInput(z("ftp://h//etc")).path()), "/%2Fetc");
    EXPECT_TRUE(ZUrl::fromUserInput(z("/tmp/a")).isLocalFile());
}

TEST(ZUrlStream, RoundTripsByStreamVersion)
{
    struct Case {
        const char *text;
        bool valid;
    };
    const Case cases[] = {
        {"s://h/a b", true},
        {"http://u:p@h:8/p?q=\xC3\xA9#f%23", true},
        {"file:///tmp/x", true},
        {"s://h:99999/", false},
        {"", false},
    };
    for (int version : {1, 5, 6, 7, int(ZDataStream::CurrentVersion)}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.text) + " v" + std::to_string(version));
            const ZUrl original = u(c.text);
            ASSERT_EQ(original.isValid(), c.valid);

            ZByteArray buffer;
            {
                ZDataStream out(&buffer, ZIODevice::WriteOnly);
                out.setVersion(version);
                out << original;
            }
            // One byte array: the fully encoded text, or the null array when invalid.
            ZByteArray written;
            {
                ZDataStream raw(buffer);
                raw.setVersion(version);
                raw >> written;
                EXPECT_EQ(raw.status(), ZDataStream::Ok);
            }
            if (c.valid) {
                EXPECT_EQ(written, original.toEncoded());
                EXPECT_EQ(buffer.size(), 4 + written.size());
            } else {
                // Old versions write the null array as an empty one.
                EXPECT_TRUE(written.isEmpty());
                EXPECT_EQ(buffer, version > 5 ? ZByteArray("\xFF\xFF\xFF\xFF", 4) : ZByteArray(4, '\0'));
            }

            ZUrl read = u("x://garbage");
            ZDataStream in(buffer);
            in.setVersion(version);
            in >> read;
            EXPECT_EQ(in.status(), ZDataStream::Ok);
            if (c.valid) {
                EXPECT_TRUE(read == original) << s(read.toString());
                EXPECT_EQ(s(read.toString()), s(original.toString()));
            } else {
                EXPECT_TRUE(read.isEmpty());
                EXPECT_FALSE(read.isValid());
            }
        }
    }
    // The space travels as %20.
    ZByteArray buffer;
    {
        ZDataStream out(&buffer, ZIODevice::WriteOnly);
        out << u("s://h/a b");
    }
    EXPECT_TRUE(buffer.endsWith("s://h/a%20b"));

    // A stream that runs dry sets its status.
    ZUrl truncated;
    ZDataStream in(buffer.left(6));
    in >> truncated;
    EXPECT_NE(in.status(), ZDataStream::Ok);
}

TEST(ZUrlDebug, ShowsTheDisplayTextWithoutPassword)
{
    ZString out;
    ZDebug(&out) << u("http://user:secret@h/p?q");
    // Blanks around items are the debug stream's own spacing.
    EXPECT_EQ(s(out.trimmed()), "ZUrl( \"http://user@h/p?q\" )");
    EXPECT_EQ(out.indexOf(z("secret")), -1);

    ZString empty;
    ZDebug(&empty) << ZUrl();
    EXPECT_EQ(s(empty.trimmed()), "ZUrl( \"\" )");
}

TEST(ZUrlLists, ConvertInOrder)
{
    const ZStringList texts = {z("http://a/b c"), z("s:x"), z("http://h:99999"), z("rel")};
    const ZList<ZUrl> urls = ZUrl::fromStringList(texts);
    ASSERT_EQ(urls.size(), 4);
    EXPECT_EQ(s(urls.at(0).path()), "/b c");
    EXPECT_FALSE(urls.at(2).isValid());

    const ZStringList back = ZUrl::toStringList(urls);
    ASSERT_EQ(back.size(), 4);
    EXPECT_EQ(s(back.at(0)), "http://a/b c");
    EXPECT_EQ(s(back.at(1)), "s:x");
    EXPECT_TRUE(back.at(2).isNull());
    EXPECT_EQ(s(back.at(3)), "rel");

    const ZStringList encoded = ZUrl::toStringList(urls, ZUrl::FullyEncoded | ZUrl::OmitScheme);
    EXPECT_EQ(s(encoded.at(0)), "//a/b%20c");

    // Validating mode reaches each element.
    const ZList<ZUrl> strict = ZUrl::fromStringList({z("http://a/b c")}, ZUrl::ValidatingMode);
    ASSERT_EQ(strict.size(), 1);
    EXPECT_FALSE(strict.at(0).isValid());
    EXPECT_TRUE(ZUrl::fromStringList(ZStringList()).isEmpty());
}
