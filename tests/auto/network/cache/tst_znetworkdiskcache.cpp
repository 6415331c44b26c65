// zlib first: its helper macro shares a name with one of the meta-object header's.
#include <zlib.h>
#undef Z_ARG

#include "network/access/znetworkdiskcache.h"
#include "network/access/znetworkdiskcache_p.h"

#include "corelib/io/zbuffer.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zdir.h"
#include "corelib/io/zdiriterator.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/ztemporarydir.h"
#include "corelib/time/zdatetime.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using Md = ZNetworkCacheMetaData;

Md meta(const char *url, const Md::RawHeaderList &headers = {})
{
    Md m;
    m.setUrl(ZUrl(ZString(url)));
    m.setRawHeaders(headers);
    m.setLastModified(ZDateTime(ZDate(2020, 1, 2), ZTime(3, 4, 5), Zo::UTC));
    return m;
}

ZByteArray readFile(const ZString &path)
{
    ZFile f(path);
    return f.open(ZIODevice::ReadOnly) ? f.readAll() : ZByteArray();
}

void writeFile(const ZString &path, const ZByteArray &bytes)
{
    ZFile f(path);
    ASSERT_TRUE(f.open(ZIODevice::WriteOnly | ZIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Every item file (".d") below dir, in no particular order.
ZStringList itemFiles(const ZString &dir)
{
    ZStringList files;
    ZDirIterator it(dir, ZDir::Files, ZDirIterator::Recursive);
    while (it.hasNext()) {
        const ZString path = it.next();
        if (path.endsWith(ZLatin1String(".d")))
            files.append(path);
    }
    return files;
}

ZByteArray be32(zuint32 v)
{
    ZByteArray b;
    for (int shift = 24; shift >= 0; shift -= 8)
        b.append(char((v >> shift) & 0xff));
    return b;
}

class DiskCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        cache.setCacheDirectory(tmp.path());
    }

    // prepare, write, insert; the device as prepare gave it.
    void store(const Md &m, const ZByteArray &body)
    {
        ZIODevice *device = cache.prepare(m);
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->write(body), body.size());
        cache.insert(device);
    }

    ZString itemPath(const ZUrl &url) const
    {
        return cache.cacheDirectory() + ZLatin1String("data8/") + ZNetworkDiskCachePrivate::uniqueFileName(url);
    }

    ZTemporaryDir tmp;
    ZNetworkDiskCache cache;
};

TEST(DiskCacheLayout, DirectoryIsAbsoluteAndLaidOut)
{
    ZTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const ZString oldCwd = ZDir::currentPath();
    ASSERT_TRUE(ZDir::setCurrent(tmp.path()));
    {
        ZNetworkDiskCache cache;
        cache.setCacheDirectory(ZLatin1String("rel"));
        const ZString expected = ZDir(tmp.path()).absolutePath() + ZLatin1String("/rel/");
        EXPECT_EQ(cache.cacheDirectory(), expected);
        EXPECT_TRUE(ZFileInfo(expected + ZLatin1String("prepared")).isDir());
        for (const char *digit : {"0", "1", "9", "a", "f"})
            EXPECT_TRUE(ZFileInfo(expected + ZLatin1String("data8/") + ZLatin1String(digit)).isDir()) << digit;
        EXPECT_FALSE(ZFileInfo(expected + ZLatin1String("data8/g")).exists());
        cache.setCacheDirectory(ZString());
        EXPECT_EQ(cache.cacheDirectory(), expected);
    }
    ZDir::setCurrent(oldCwd);
}

// The name scheme is persisted state: check it against an outside SHA-1.
TEST(DiskCacheLayout, ItemNamesMatchPythonSha1)
{
    const char *urls[] = {"http://example.com/", "http://example.com/a/b?c=d&e=%20f",
                          "https://user@h.example:8080/x/y.png", "http://h/%E2%82%AC"};
    for (const char *url : urls) {
        const std::string command = std::string("python3 -c \"import hashlib,sys\n"
            "u=sys.argv[1].encode()\n"
            "n=int.from_bytes(hashlib.sha1(u).digest()[:8],'little')\n"
            "s=''\n"
            "while True:\n"
            "  s='0123456789abcdefghijklmnopqrstuvwxyz'[n%36]+s; n//=36\n"
            "  if n==0: break\n"
            "i=s[:8]\n"
            "print('%x/%s.d' % (ord(i[-1])%16, i))\" '") + url + "'";
        FILE *p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char line[128] = {};
        ASSERT_NE(fgets(line, sizeof(line), p), nullptr);
        ASSERT_EQ(pclose(p), 0);
        std::string expected(line);
        expected.erase(expected.find_last_not_of("\n") + 1);
        EXPECT_EQ(ZNetworkDiskCachePrivate::uniqueFileName(ZUrl(ZString(url))).toStdString(), expected) << url;
    }
}

TEST(DiskCacheLayout, FragmentAndPasswordDoNotChangeTheName)
{
    const ZString plain = ZNetworkDiskCachePrivate::uniqueFileName(ZUrl(ZString("http://u@h/p")));
    EXPECT_FALSE(plain.isEmpty());
    EXPECT_EQ(ZNetworkDiskCachePrivate::uniqueFileName(ZUrl(ZString("http://u:secret@h/p"))), plain);
    EXPECT_EQ(ZNetworkDiskCachePrivate::uniqueFileName(ZUrl(ZString("http://u@h/p#frag"))), plain);
    EXPECT_NE(ZNetworkDiskCachePrivate::uniqueFileName(ZUrl(ZString("http://h/p"))), plain);
    EXPECT_TRUE(ZNetworkDiskCachePrivate::uniqueFileName(ZUrl()).isEmpty());
}

// Both body forms, byte for byte: the header, the metadata, the flag, then the body.
TEST_F(DiskCache, ItemFileIsByteExact)
{
    struct Case
    {
        const char *url;
        const char *type;
        bool compressed;
    };
    const ZByteArray body = ZByteArray("0123456789abcdef").repeated(40);
    for (const Case &c : {Case{"http://h.example/page.html", "text/html", true},
                          Case{"http://h.example/image.png", "image/png", false}}) {
        SCOPED_TRACE(c.url);
        const Md m = meta(c.url, {{"Content-Type", c.type}, {"Content-Length", ZByteArray::number(body.size())}});
        store(m, body);
        const ZByteArray bytes = readFile(itemPath(m.url()));

        ZByteArray expected = be32(232);
        expected += be32(8);
        expected += be32(15);
        {
            ZDataStream out(&expected, ZIODevice::WriteOnly | ZIODevice::Append);
            out << m;
        }
        expected.append(char(c.compressed ? 1 : 0));
        ASSERT_GE(bytes.size(), expected.size());
        EXPECT_EQ(bytes.left(expected.size()), expected);
        const ZByteArray rest = bytes.mid(expected.size());
        if (!c.compressed) {
            EXPECT_EQ(rest, body);
            continue;
        }
        // Byte-array form: 32-bit length, then a 4-byte big-endian size and a zlib stream.
        ASSERT_GE(rest.size(), 8);
        EXPECT_EQ(rest.left(4), be32(zuint32(rest.size() - 4)));
        EXPECT_EQ(rest.mid(4, 4), be32(zuint32(body.size())));
        std::string out(body.size(), '\0');
        uLongf outLength = uLongf(out.size());
        const ZByteArray stream = rest.mid(8);
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(&out[0]), &outLength,
                             reinterpret_cast<const Bytef *>(stream.constData()), uLong(stream.size())),
                  Z_OK);
        EXPECT_EQ(ZByteArray(out.data(), int(outLength)), body);
    }
}

TEST_F(DiskCache, StoredEntriesReadBackInBothForms)
{
    const ZByteArray text = ZByteArray("line of text\n").repeated(100);
    const ZByteArray binary = ZByteArray("\x00\x01\xff", 3).repeated(500);
    const Md textMeta = meta("http://h/t", {{"Content-Length", "1300"}, {"Content-Type", "text/plain"}});
    const Md binMeta = meta("http://h/b", {{"Content-Type", "application/octet-stream"}});
    store(textMeta, text);
    store(binMeta, binary);

    for (int round = 0; round < 2; ++round) { // the second round is served from the last read
        for (const auto &entry : {std::make_pair(textMeta, text), std::make_pair(binMeta, binary)}) {
            EXPECT_EQ(cache.metaData(entry.first.url()), entry.first);
            ZIODevice *device = cache.data(entry.first.url());
            ASSERT_NE(device, nullptr);
            EXPECT_EQ(device->readAll(), entry.second);
            delete device;
        }
    }
    // A fresh cache object over the same directory sees them too.
    ZNetworkDiskCache other;
    other.setCacheDirectory(tmp.path());
    ZIODevice *device = other.data(binMeta.url());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->readAll(), binary);
    delete device;
    EXPECT_EQ(other.data(ZUrl(ZString("http://h/none"))), nullptr);
    EXPECT_EQ(other.data(ZUrl()), nullptr);
}

// Small text of known length collects in memory; the rest streams to a prepared file.
TEST_F(DiskCache, CompressibleBodiesCollectInMemory)
{
    struct Case
    {
        Md::RawHeaderList headers;
        bool inMemory;
    };
    const Case cases[] = {
        {{{"Content-Length", "1000"}, {"Content-Type", "text/html"}}, true},
        {{{"content-type", "application/x-javascript"}, {"CONTENT-LENGTH", "5"}}, true},
        {{{"Content-Length", "1000"}, {"Content-Type", "application/ecmascript"}}, true},
        {{{"Content-Length", "1000"}, {"Content-Type", "image/png"}}, false},
        {{{"Content-Type", "text/html"}}, false},
        {{{"Content-Length", "3145729"}, {"Content-Type", "text/html"}}, false},
        {{{"Content-Length", "3145728"}, {"Content-Type", "text/html"}}, true},
        {{{"Content-Length", "10"}, {"Content-Type", "Text/html"}}, false},
    };
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(i);
        const Md m = meta(("http://h/" + std::to_string(i++)).c_str(), c.headers);
        ZIODevice *device = cache.prepare(m);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(dynamic_cast<ZBuffer *>(device) != nullptr, c.inMemory);
        EXPECT_EQ(itemFiles(tmp.path() + ZLatin1String("/prepared")).size(), c.inMemory ? 0 : 1);
        EXPECT_TRUE(cache.remove(m.url()));
    }
}

TEST_F(DiskCache, PrepareRefusesWhatIsNotToBeCached)
{
    struct Case
    {
        const char *length;
        const char *type;
        bool accepted;
    };
    // Three quarters of the default 50 MiB is 39321600, whatever the type.
    for (const Case &c : {Case{"39321600", "text/html", true}, Case{"39321601", "text/html", false},
                          Case{"39321600", "image/png", true}, Case{"39321601", "image/png", false}}) {
        SCOPED_TRACE(std::string(c.length) + " " + c.type);
        const Md m = meta("http://h/big", {{"Content-Type", c.type}, {"Content-Length", c.length}});
        ZIODevice *device = cache.prepare(m);
        EXPECT_EQ(device != nullptr, c.accepted);
        if (device)
            cache.remove(m.url());
    }
    Md noDisk = meta("http://h/x");
    noDisk.setSaveToDisk(false);
    EXPECT_EQ(cache.prepare(noDisk), nullptr);
    EXPECT_EQ(cache.prepare(Md()), nullptr);

    ZoTest::WarningCapture warnings;
    ZNetworkDiskCache noDir;
    EXPECT_EQ(noDir.prepare(meta("http://h/x")), nullptr);
    EXPECT_EQ(warnings.last(), "ZNetworkDiskCache::prepare() The cache directory is not set");
    EXPECT_EQ(noDir.cacheSize(), 0);
}

TEST_F(DiskCache, InsertOfAnUnknownDeviceWarnsAndChangesNothing)
{
    ZoTest::WarningCapture warnings;
    ZBuffer stranger;
    cache.insert(&stranger);
    ASSERT_EQ(warnings.seen.size(), 1u);
    EXPECT_EQ(warnings.last().rfind("ZNetworkDiskCache::insert() called on a device we don't know about", 0), 0u);
    EXPECT_TRUE(itemFiles(tmp.path()).isEmpty());
}

// Abandoned insertions never reach data8: removed, cut off by the cache's end, or replaced.
TEST_F(DiskCache, BodyCutOffMidwayIsNeverCommitted)
{
    const Md m = meta("http://h/cut", {{"Content-Type", "image/png"}});
    store(m, "old body");
    const ZString stored = itemPath(m.url());
    const ZByteArray storedBytes = readFile(stored);

    ZIODevice *device = cache.prepare(m);
    ASSERT_NE(device, nullptr);
    device->write("half of a new bo");
    EXPECT_EQ(itemFiles(tmp.path() + ZLatin1String("/prepared")).size(), 1);
    EXPECT_TRUE(cache.remove(m.url()));
    EXPECT_TRUE(itemFiles(tmp.path() + ZLatin1String("/prepared")).isEmpty());
    EXPECT_EQ(readFile(stored), storedBytes); // the older entry is untouched

    {
        ZNetworkDiskCache second;
        second.setCacheDirectory(tmp.path());
        for (const char *type : {"image/png", "text/plain"}) {
            ZIODevice *d = second.prepare(meta("http://h/never", {{"Content-Type", type}, {"Content-Length", "99"}}));
            ASSERT_NE(d, nullptr);
            d->write("partial");
        }
    }
    EXPECT_EQ(itemFiles(tmp.path()), ZStringList{stored});
    EXPECT_EQ(cache.metaData(ZUrl(ZString("http://h/never"))).isValid(), false);
    EXPECT_FALSE(cache.remove(ZUrl(ZString("http://h/never"))));
}

// Unusable item files: what each look-up returns and whether the file survives it.
TEST_F(DiskCache, DamagedItemFiles)
{
    const Md m = meta("http://h/damaged", {{"Content-Type", "image/png"}});
    store(m, "body bytes");
    const ZString path = itemPath(m.url());
    const ZByteArray good = readFile(path);
    ASSERT_GT(good.size(), 20);

    auto patched = [&](int offset, const ZByteArray &bytes) {
        ZByteArray b = good;
        b.replace(offset, bytes.size(), bytes);
        return b;
    };
    struct Case
    {
        const char *name;
        ZByteArray bytes;
        bool kept;
    };
    const Case cases[] = {
        {"version 7", patched(4, be32(7)), false},
        {"stream version from the future", patched(8, be32(99)), false},
        {"no magic", patched(0, be32(231)), true},
        {"shorter than the magic", good.left(3), true},
        {"cut inside the metadata", good.left(20), false},
        {"empty", ZByteArray(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int lookUp = 0; lookUp < 2; ++lookUp) {
            writeFile(path, c.bytes);
            ZNetworkDiskCache fresh; // nothing remembered from an earlier read
            fresh.setCacheDirectory(tmp.path());
            if (lookUp == 0) {
                EXPECT_FALSE(fresh.metaData(m.url()).isValid());
            } else {
                ZIODevice *device = fresh.data(m.url());
                // A file without the magic reads as an empty item whose body is the rest.
                if (device && !c.kept)
                    ADD_FAILURE() << "unusable file served";
                delete device;
            }
            EXPECT_EQ(ZFile::exists(path), c.kept);
        }
    }
    // A good item under another item's name is refused too.
    const ZUrl other(ZString("http://h/elsewhere"));
    writeFile(itemPath(other), good);
    EXPECT_FALSE(cache.metaData(other).isValid());
    EXPECT_FALSE(ZFile::exists(itemPath(other)));
    EXPECT_EQ(cache.data(other), nullptr);
}

TEST_F(DiskCache, UpdateMetaDataKeepsTheBody)
{
    cache.updateMetaData(meta("http://h/absent", {{"X", "1"}}));
    EXPECT_TRUE(itemFiles(tmp.path()).isEmpty());

    for (const char *type : {"image/png", "text/plain"}) {
        SCOPED_TRACE(type);
        const ZByteArray body = ZByteArray("payload ").repeated(300); // more than one copy chunk
        const Md m = meta("http://h/u", {{"Content-Type", type}, {"Content-Length", "2400"}});
        store(m, body);
        Md changed = m;
        changed.setRawHeaders({{"Content-Type", type}, {"Content-Length", "2400"}, {"ETag", "\"v2\""}});
        cache.updateMetaData(changed);
        ZNetworkDiskCache fresh;
        fresh.setCacheDirectory(tmp.path());
        EXPECT_EQ(fresh.metaData(m.url()), changed);
        ZIODevice *device = fresh.data(m.url());
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->readAll(), body);
        delete device;
    }
}

// ---- size and expiry ----

// Item-like files whose creation times strictly increase in the order given.
void makeOrderedFiles(const ZStringList &paths, int size)
{
    zint64 previous = -1;
    for (const ZString &path : paths) {
        writeFile(path, ZByteArray(size, 'x'));
        const std::string native = path.toStdString();
        // Creation times have millisecond steps; touch the status until it moves on.
        while (ZFileInfo(path).created().toMSecsSinceEpoch() <= previous) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            chmod(native.c_str(), 0644);
        }
        previous = ZFileInfo(path).created().toMSecsSinceEpoch();
    }
}

TEST_F(DiskCache, ExpiryDeletesOldestFirstDownToNineTenths)
{
    const ZString data = cache.cacheDirectory() + ZLatin1String("data8/");
    const ZStringList files = {data + ZLatin1String("3/first.d"), data + ZLatin1String("0/second.d"),
                               data + ZLatin1String("a/third.d")};
    makeOrderedFiles(files, 400);
    writeFile(data + ZLatin1String("1/notes.txt"), ZByteArray(5000, 'n'));

    cache.setMaximumCacheSize(1000); // smaller than before: scans now
    EXPECT_EQ(cache.cacheSize(), 800);
    EXPECT_FALSE(ZFile::exists(files.at(0)));
    EXPECT_TRUE(ZFile::exists(files.at(1)));
    EXPECT_TRUE(ZFile::exists(files.at(2)));
    EXPECT_TRUE(ZFile::exists(data + ZLatin1String("1/notes.txt")));

    cache.setMaximumCacheSize(500);
    EXPECT_EQ(cache.cacheSize(), 400);
    EXPECT_FALSE(ZFile::exists(files.at(1)));
    EXPECT_TRUE(ZFile::exists(files.at(2)));
}

TEST_F(DiskCache, FirstSizeQueryScansAndMayExpire)
{
    const ZString data = cache.cacheDirectory() + ZLatin1String("data8/");
    const ZStringList files = {data + ZLatin1String("1/a.d"), data + ZLatin1String("2/b.d"),
                               data + ZLatin1String("3/c.d"), data + ZLatin1String("4/d.d")};
    makeOrderedFiles(files, 1000);
    ZNetworkDiskCache fresh;
    fresh.setCacheDirectory(tmp.path());
    fresh.setMaximumCacheSize(100000); // larger: no scan
    EXPECT_EQ(itemFiles(tmp.path()).size(), 4);
    fresh.setMaximumCacheSize(4000);   // smaller, but the total is still unknown: scans
    EXPECT_EQ(fresh.cacheSize(), 3000);
    EXPECT_FALSE(ZFile::exists(files.at(0)));
}

TEST_F(DiskCache, ClearDeletesEveryItemAndInsertionInProgress)
{
    store(meta("http://h/1", {{"Content-Type", "image/png"}}), ZByteArray(3000, 'a'));
    store(meta("http://h/2", {{"Content-Type", "text/plain"}, {"Content-Length", "3000"}}), ZByteArray(3000, 'b'));
    const zint64 maximum = cache.maximumCacheSize();

    cache.clear();
    EXPECT_TRUE(itemFiles(tmp.path()).isEmpty());
    EXPECT_EQ(cache.cacheSize(), 0);
    EXPECT_EQ(cache.maximumCacheSize(), maximum);

    // An insertion in progress loses its file and closes its device; its bytes stay counted.
    ZIODevice *device = cache.prepare(meta("http://h/3", {{"Content-Type", "image/png"}}));
    ASSERT_NE(device, nullptr);
    device->write(ZByteArray(700, 'c'));
    ZFileDevice *file = dynamic_cast<ZFileDevice *>(device);
    ASSERT_NE(file, nullptr);
    file->flush();
    const zint64 inProgress = file->size();
    bool closed = false;
    ZObject::connect(device, &ZIODevice::aboutToClose, [&closed] { closed = true; });
    cache.clear();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(itemFiles(tmp.path()).isEmpty());
    EXPECT_EQ(cache.cacheSize(), inProgress);
    EXPECT_TRUE(cache.remove(ZUrl(ZString("http://h/3"))));
}

TEST(DiskCacheExpiry, WithoutDirectoryWarnsAndReportsZero)
{
    class Probe : public ZNetworkDiskCache
    {
    public:
        using ZNetworkDiskCache::expire;
    };
    ZoTest::WarningCapture warnings;
    Probe cache;
    EXPECT_EQ(cache.expire(), 0);
    EXPECT_EQ(warnings.last(), "ZNetworkDiskCache::expire() The cache directory is not set");
}

} // namespace
