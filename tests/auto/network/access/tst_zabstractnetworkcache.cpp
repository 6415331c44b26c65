#include "network/access/zabstractnetworkcache.h"

#include "corelib/io/zbuffer.h"
#include "corelib/io/zdatastream.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/time/zdatetime.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Md = ZNetworkCacheMetaData;

ZDateTime utc(int y, int mo, int d) { return ZDateTime(ZDate(y, mo, d), ZTime(10, 0, 0), Zo::UTC); }

Md full()
{
    Md m;
    m.setUrl(ZUrl(ZString("http://h.example/page?x=1")));
    m.setLastModified(utc(2001, 2, 3));
    m.setExpirationDate(utc(2030, 4, 5));
    m.setRawHeaders({{"ETag", "\"abc\""}, {"Cache-Control", "max-age=60"}, {"X", ""}});
    m.setSaveToDisk(false);
    Md::AttributesMap attributes;
    attributes.insert(ZNetworkRequest::StatusCodeAttribute, 200);
    attributes.insert(ZNetworkRequest::ReasonPhraseAttribute, ZString("OK"));
    m.setAttributes(attributes);
    return m;
}

ZByteArray write(const Md &m)
{
    ZByteArray bytes;
    ZDataStream out(&bytes, ZIODevice::WriteOnly);
    out << m;
    return bytes;
}

Md read(const ZByteArray &bytes, ZDataStream::Status *status = nullptr)
{
    ZDataStream in(bytes);
    Md m;
    in >> m;
    if (status)
        *status = in.status();
    return m;
}

// The fields before the attributes, as the stream writes them.
ZByteArray head(const ZUrl &url)
{
    ZByteArray bytes;
    ZDataStream out(&bytes, ZIODevice::WriteOnly);
    out << url << ZDateTime() << ZDateTime() << true;
    return bytes;
}

class MemoryCache : public ZAbstractNetworkCache
{
public:
    Md metaData(const ZUrl &) override { return Md(); }
    void updateMetaData(const Md &) override {}
    ZIODevice *data(const ZUrl &) override { return nullptr; }
    bool remove(const ZUrl &) override { return false; }
    zint64 cacheSize() const override { return 0; }
    ZIODevice *prepare(const Md &) override { return nullptr; }
    void insert(ZIODevice *) override {}
    void clear() override { ++clears; }
    int clears = 0;
};

} // namespace

TEST(ZNetworkCacheMetaData, Validity)
{
    struct Case {
        const char *what;
        std::function<void(Md &)> change;
        bool valid;
    };
    const Case cases[] = {
        {"new", [](Md &) {}, false},
        {"attributes only", [](Md &m) { Md::AttributesMap a; a.insert(ZNetworkRequest::StatusCodeAttribute, 200); m.setAttributes(a); }, false},
        {"not to disk", [](Md &m) { m.setSaveToDisk(false); }, true},
        {"url", [](Md &m) { m.setUrl(ZUrl(ZString("http://h/"))); }, true},
        {"header", [](Md &m) { m.setRawHeaders({{"A", "1"}}); }, true},
        {"last modified", [](Md &m) { m.setLastModified(utc(2000, 1, 1)); }, true},
        {"expiration", [](Md &m) { m.setExpirationDate(utc(2000, 1, 1)); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Md m;
        c.change(m);
        EXPECT_EQ(m.isValid(), c.valid);
    }
}

TEST(ZNetworkCacheMetaData, SetUrlDropsPasswordAndFragment)
{
    Md m;
    m.setUrl(ZUrl(ZString("http://user:pass@h/p?q#frag")));
    EXPECT_EQ(m.url(), ZUrl(ZString("http://user@h/p?q")));
}

TEST(ZNetworkCacheMetaData, EqualityIgnoresAttributesAndCopiesDetach)
{
    Md a = full();
    Md b = full();
    b.setAttributes(Md::AttributesMap());
    EXPECT_TRUE(a == b);
    Md c = a;
    c.setSaveToDisk(true);
    EXPECT_TRUE(a != c);
    EXPECT_FALSE(a.saveToDisk());
    a.swap(c);
    EXPECT_TRUE(a.saveToDisk());
}

TEST(ZNetworkCacheMetaData, StreamRoundTrip)
{
    const Md m = full();
    const ZByteArray bytes = write(m);
    ZDataStream::Status status;
    const Md back = read(bytes, &status);
    EXPECT_EQ(status, ZDataStream::Ok);
    EXPECT_TRUE(back == m);
    EXPECT_EQ(back.url(), m.url());
    EXPECT_EQ(back.lastModified(), m.lastModified());
    EXPECT_EQ(back.expirationDate(), m.expirationDate());
    EXPECT_EQ(back.rawHeaders(), m.rawHeaders());
    EXPECT_EQ(back.saveToDisk(), m.saveToDisk());
    EXPECT_EQ(back.attributes(), m.attributes());
    EXPECT_EQ(write(back), bytes);
}

// Attribute codes go out as 32-bit integers, each followed by its value.
TEST(ZNetworkCacheMetaData, StreamLayout)
{
    Md m;
    Md::AttributesMap a;
    a.insert(ZNetworkRequest::Attribute(1001), ZString("v"));
    m.setAttributes(a);
    m.setRawHeaders({{"N", "V"}});

    ZByteArray expected = head(ZUrl());
    {
        ZDataStream out(&expected, ZIODevice::WriteOnly | ZIODevice::Append);
        out << zuint32(1) << zint32(1001) << ZVariant(ZString("v"));
        out << zuint32(1) << ZByteArray("N") << ZByteArray("V");
    }
    EXPECT_EQ(write(m), expected);
}

TEST(ZNetworkCacheMetaData, StreamKeepsPasswordAndFragment)
{
    const ZUrl url(ZString("http://u:p@h/#f"));
    ZByteArray bytes = head(url);
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly | ZIODevice::Append);
        out << zuint32(0) << zuint32(0);
    }
    EXPECT_EQ(read(bytes).url(), url);
}

TEST(ZNetworkCacheMetaData, StreamDuplicateCodesAndShortCounts)
{
    ZByteArray dup = head(ZUrl());
    {
        ZDataStream out(&dup, ZIODevice::WriteOnly | ZIODevice::Append);
        out << zuint32(2) << zint32(0) << ZVariant(200) << zint32(0) << ZVariant(304);
        // Three headers claimed, one present.
        out << zuint32(3) << ZByteArray("A") << ZByteArray("1");
    }
    ZDataStream::Status status;
    const Md m = read(dup, &status);
    EXPECT_EQ(m.attributes().size(), 2);
    EXPECT_EQ(m.attributes().values(ZNetworkRequest::StatusCodeAttribute).size(), 2);
    ASSERT_EQ(m.rawHeaders().size(), 1);
    EXPECT_EQ(m.rawHeaders().at(0).first, ZByteArray("A"));

    // More attributes claimed than present: the map ends empty and the stream in error.
    ZByteArray shortAttributes = head(ZUrl());
    {
        ZDataStream out(&shortAttributes, ZIODevice::WriteOnly | ZIODevice::Append);
        out << zuint32(5) << zint32(0) << ZVariant(200);
    }
    const Md s = read(shortAttributes, &status);
    EXPECT_TRUE(s.attributes().isEmpty());
    EXPECT_NE(status, ZDataStream::Ok);
}

TEST(ZAbstractNetworkCache, ClearSlotAndMetaObject)
{
    MemoryCache cache;
    const ZMetaObject &mo = ZAbstractNetworkCache::staticMetaObject;
    EXPECT_STREQ(mo.className(), "ZAbstractNetworkCache");
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), 1);
    EXPECT_EQ(mo.method(mo.methodOffset()).methodSignature(), ZByteArray("clear()"));
    EXPECT_TRUE(ZMetaObject::invokeMethod(&cache, "clear"));
    EXPECT_EQ(cache.clears, 1);
    EXPECT_TRUE(cache.inherits("ZAbstractNetworkCache"));
}
