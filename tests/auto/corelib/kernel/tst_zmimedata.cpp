// Formats kept in store order, the typed retrieval that converts between bytes, text,
// URLs and GUI values, and subclasses that produce their data on demand.

#include "corelib/io/zurl.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zmimedata.h"
#include "corelib/kernel/zvariant.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

ZString s(const char *utf8)
{
    return ZString::fromUtf8(utf8);
}

std::string str(const ZString &text)
{
    return text.toStdString();
}

std::string bytes(const ZByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

ZList<ZUrl> urlList(std::initializer_list<const char *> texts)
{
    ZList<ZUrl> list;
    for (const char *text : texts)
        list.append(ZUrl(s(text)));
    return list;
}

std::vector<std::string> encoded(const ZList<ZUrl> &urls)
{
    std::vector<std::string> out;
    for (const ZUrl &url : urls)
        out.push_back(bytes(url.toEncoded()));
    return out;
}

std::vector<std::string> strings(const ZStringList &list)
{
    std::vector<std::string> out;
    for (const ZString &text : list)
        out.push_back(str(text));
    return out;
}

TEST(ZMimeData, ClassHasNoParentAndItsOwnMetaObject)
{
    ZMimeData data;
    EXPECT_EQ(data.parent(), nullptr);
    EXPECT_STREQ(data.metaObject()->className(), "ZMimeData");
    EXPECT_EQ(data.metaObject()->superClass(), &ZObject::staticMetaObject);
}

TEST(ZMimeData, StoringAFormatAgainMovesItToTheEnd)
{
    ZMimeData data;
    data.setData(s("a/x"), "1");
    data.setData(s("b/y"), "2");
    data.setData(s("a/x"), "3");
    EXPECT_EQ(strings(data.formats()), (std::vector<std::string>{"b/y", "a/x"}));
    EXPECT_EQ(bytes(data.data(s("a/x"))), "3");

    EXPECT_TRUE(data.hasFormat(s("b/y")));
    EXPECT_FALSE(data.hasFormat(s("B/Y"))); // formats compare case-sensitively
    EXPECT_TRUE(data.data(s("c/z")).isNull());

    data.removeFormat(s("b/y"));
    data.removeFormat(s("never/stored"));
    EXPECT_EQ(strings(data.formats()), (std::vector<std::string>{"a/x"}));
    data.clear();
    EXPECT_TRUE(data.formats().isEmpty());
    EXPECT_FALSE(data.hasFormat(s("a/x")));
}

TEST(ZMimeData, UrlsAreWrittenAsEncodedLinesWithCrLf)
{
    ZMimeData data;
    data.setUrls(urlList({"http://example.com/a%20b", "file:///tmp/x y"}));
    EXPECT_TRUE(data.hasUrls());
    EXPECT_EQ(strings(data.formats()), (std::vector<std::string>{"text/uri-list"}));
    EXPECT_EQ(bytes(data.data(s("text/uri-list"))),
              "http://example.com/a%20b\r\nfile:///tmp/x%20y\r\n");
    EXPECT_EQ(encoded(data.urls()),
              (std::vector<std::string>{"http://example.com/a%20b", "file:///tmp/x%20y"}));
}

TEST(ZMimeData, PlainTextFallsBackOnTheUrlsDisplayForm)
{
    struct Case { std::initializer_list<const char *> urls; const char *text; };
    const Case cases[] = {
        {{"http://example.com/a%20b"}, "http://example.com/a b"}, // one URL: no line feed
        {{"http://a.example/", "ftp://b.example/c"}, "http://a.example/\nftp://b.example/c\n"},
        {{}, ""},
    };
    for (const Case &c : cases) {
        ZMimeData data;
        data.setUrls(urlList(c.urls));
        EXPECT_TRUE(data.hasText()) << c.text;
        EXPECT_FALSE(data.hasFormat(s("text/plain")));
        EXPECT_EQ(str(data.text()), c.text);
    }

    // Stored text wins over the URLs.
    ZMimeData data;
    data.setUrls(urlList({"http://a.example/"}));
    data.setText(s("own"));
    EXPECT_EQ(str(data.text()), "own");

    ZMimeData empty;
    EXPECT_FALSE(empty.hasText());
    EXPECT_TRUE(empty.text().isNull());
}

TEST(ZMimeData, UriListBytesBecomeUrls)
{
    ZMimeData data;
    // CR LF line ends, blank and padded lines, and a C string's final NUL.
    const char raw[] = "http://a.example/x\r\n\r\n   \r\n  file:///tmp/f  \r\n";
    data.setData(s("text/uri-list"), ZByteArray(raw, int(sizeof raw)));
    EXPECT_EQ(encoded(data.urls()),
              (std::vector<std::string>{"http://a.example/x", "file:///tmp/f"}));
    // With no text stored, text() reads the same URLs.
    EXPECT_EQ(str(data.text()), "http://a.example/x\nfile:///tmp/f\n");

    // Only "text/uri-list" bytes are read as a list of URLs.
    data.setData(s("application/x-other"), "http://a.example/");
    data.setData(s("text/uri-list"), "");
    EXPECT_TRUE(data.urls().isEmpty());
}

TEST(ZMimeData, TextAndHtmlBytesAndCharsets)
{
    ZMimeData data;
    data.setText(s("caf\xc3\xa9"));
    EXPECT_EQ(bytes(data.data(s("text/plain"))), "caf\xc3\xa9");

    data.setData(s("text/plain"), "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(str(data.text()), "\xc3\xa9t\xc3\xa9");

    // HTML bytes are read in the character set their own meta element declares.
    data.setData(s("text/html"),
                 "<html><head><meta http-equiv=\"Content-Type\" "
                 "content=\"text/html; charset=ISO-8859-1\"></head><body>\xe9</body></html>");
    EXPECT_TRUE(data.hasHtml());
    EXPECT_NE(str(data.html()).find("<body>\xc3\xa9</body>"), std::string::npos);
    // Without a declaration they are UTF-8.
    data.setData(s("text/html"), "<p>\xc3\xa9</p>");
    EXPECT_EQ(str(data.html()), "<p>\xc3\xa9</p>");

    ZMimeData htmlOnly;
    htmlOnly.setHtml(s("<b>x</b>"));
    EXPECT_EQ(bytes(htmlOnly.data(s("text/html"))), "<b>x</b>");
    EXPECT_FALSE(htmlOnly.hasText()); // HTML is no plain text
    EXPECT_TRUE(htmlOnly.text().isNull());
}

// Produces its formats on demand and records what was asked for.
class LazyMimeData : public ZMimeData
{
public:
    ZVariant urlValue;
    mutable std::vector<std::pair<std::string, int>> asked;

    ZStringList formats() const override
    {
        return ZStringList() << s("text/uri-list") << s("application/x-list");
    }

protected:
    ZVariant retrieveData(const ZString &format, ZVariant::Type type) const override
    {
        asked.emplace_back(str(format), int(type));
        if (format == s("text/uri-list"))
            return urlValue;
        if (format == s("application/x-list"))
            return ZVariant(ZVariantList() << ZVariant(5) << ZVariant(s("x")));
        return ZVariant();
    }
};

TEST(ZMimeData, SubclassSuppliesDataOnDemand)
{
    LazyMimeData data;
    data.urlValue = ZVariant(ZUrl(s("http://example.com/a%20b")));
    EXPECT_TRUE(data.hasUrls()); // through the overridden formats()
    EXPECT_TRUE(data.hasText());
    EXPECT_FALSE(data.hasFormat(s("text/plain")));

    // A single URL value: a one-element list, its encoded form, its display form.
    EXPECT_EQ(encoded(data.urls()), (std::vector<std::string>{"http://example.com/a%20b"}));
    EXPECT_EQ(bytes(data.data(s("text/uri-list"))), "http://example.com/a%20b");
    data.asked.clear();
    EXPECT_EQ(str(data.text()), "http://example.com/a b");
    const std::vector<std::pair<std::string, int>> expected = {
        {"text/plain", int(ZVariant::String)}, {"text/uri-list", int(ZVariant::List)}};
    EXPECT_EQ(data.asked, expected);

    // A list of mixed values: non-URL elements are skipped.
    ZVariantList mixed;
    mixed << ZVariant(1) << ZVariant(ZUrl(s("http://a.example/"))) << ZVariant(s("text"))
          << ZVariant(ZUrl(s("http://b.example/")));
    data.urlValue = ZVariant(mixed);
    EXPECT_EQ(encoded(data.urls()),
              (std::vector<std::string>{"http://a.example/", "http://b.example/"}));
    EXPECT_EQ(bytes(data.data(s("text/uri-list"))), "http://a.example/\r\nhttp://b.example/\r\n");
    EXPECT_EQ(str(data.text()), "http://a.example/\nhttp://b.example/\n");

    // A list without URLs has no byte form of its own.
    EXPECT_TRUE(data.data(s("application/x-list")).isEmpty());
    data.urlValue = ZVariant(ZVariantList() << ZVariant(1));
    EXPECT_TRUE(data.urls().isEmpty());
    EXPECT_EQ(str(data.text()), "");
}

// A stand-in for the GUI library's variant handler: images (70), pixmaps (65) and colours
// (67) hold an int. Colours convert to and from "#rrggbb" bytes. While inactive it does
// what the core's placeholder does, so other tests of this program see no difference.
struct FakeGui
{
    static bool active;
    static bool serves(uint type)
    {
        return active
                && (type == ZMetaType::ZImage || type == ZMetaType::ZPixmap
                    || type == ZMetaType::ZColor);
    }
    static void construct(ZVariant::Private *d, const void *copy)
    {
        if (!serves(d->type))
            return;
        d->data.i = copy ? *static_cast<const int *>(copy) : 0;
        d->is_shared = false;
    }
    static void clear(ZVariant::Private *) {}
    static bool isNull(const ZVariant::Private *d) { return d->is_null; }
    static bool compare(const ZVariant::Private *a, const ZVariant::Private *b)
    {
        return serves(a->type) && a->data.i == b->data.i;
    }
    static bool convert(const ZVariant::Private *d, int t, void *result, bool *)
    {
        if (!active)
            return false;
        if (t == ZMetaType::ZColor && d->type == ZMetaType::ZByteArray) {
            const ZByteArray *b = static_cast<const ZByteArray *>(d->is_shared ? d->data.shared->ptr : &d->data);
            unsigned rgb = 0;
            if (std::sscanf(b->constData(), "#%6x", &rgb) != 1)
                return false;
            *static_cast<int *>(result) = int(rgb);
            return true;
        }
        if (t == ZMetaType::ZByteArray && d->type == ZMetaType::ZColor) {
            char text[8];
            std::snprintf(text, sizeof text, "#%06x", unsigned(d->data.i) & 0xffffffu);
            *static_cast<ZByteArray *>(result) = ZByteArray(text);
            return true;
        }
        return false;
    }
};
bool FakeGui::active = false;

const ZVariant::Handler fakeGuiHandler = {
    FakeGui::construct, FakeGui::clear, FakeGui::isNull, nullptr, nullptr,
    FakeGui::compare, FakeGui::convert, nullptr, nullptr};

class MimeDataGuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZVariantPrivate::registerHandler(1, &fakeGuiHandler);
        FakeGui::active = true;
    }
    void TearDown() override { FakeGui::active = false; }

    static ZVariant gui(int type, int value) { return ZVariant(type, &value); }
};

TEST_F(MimeDataGuiTest, ImagesAndPixmapsAreReturnedAsGiven)
{
    ZMimeData data;
    EXPECT_FALSE(data.hasImage());
    EXPECT_FALSE(data.imageData().isValid());

    data.setImageData(gui(ZMetaType::ZImage, 7));
    EXPECT_TRUE(data.hasImage());
    EXPECT_EQ(strings(data.formats()), (std::vector<std::string>{"application/x-zo-image"}));
    ZVariant image = data.imageData();
    EXPECT_EQ(image.userType(), int(ZMetaType::ZImage));
    EXPECT_TRUE(image == gui(ZMetaType::ZImage, 7));

    // A pixmap is left for the caller to turn into an image.
    data.setImageData(gui(ZMetaType::ZPixmap, 9));
    image = data.imageData();
    EXPECT_EQ(image.userType(), int(ZMetaType::ZPixmap));
    EXPECT_TRUE(image == gui(ZMetaType::ZPixmap, 9));

    // Bytes under the image format stay bytes; the GUI library decodes them.
    data.setData(s("application/x-zo-image"), "PNG");
    EXPECT_EQ(data.imageData().userType(), int(ZMetaType::ZByteArray));
}

TEST_F(MimeDataGuiTest, ColoursConvertToAndFromBytes)
{
    ZMimeData data;
    data.setColorData(gui(ZMetaType::ZColor, 0x12ab34));
    EXPECT_TRUE(data.hasColor());
    EXPECT_TRUE(data.colorData() == gui(ZMetaType::ZColor, 0x12ab34));
    EXPECT_EQ(bytes(data.data(s("application/x-color"))), "#12ab34");

    data.setData(s("application/x-color"), "#00ff01");
    const ZVariant colour = data.colorData();
    EXPECT_EQ(colour.userType(), int(ZMetaType::ZColor));
    EXPECT_TRUE(colour == gui(ZMetaType::ZColor, 0x00ff01));

    // Bytes the colour conversion refuses give a null colour.
    data.setData(s("application/x-color"), "blue");
    EXPECT_EQ(data.colorData().userType(), int(ZMetaType::ZColor));
    EXPECT_TRUE(data.colorData().isNull());
}

} // namespace
