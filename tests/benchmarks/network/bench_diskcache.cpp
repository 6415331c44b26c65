// Disk cache against plain POSIX files: 1,000 items of 1 KiB and of 1 MiB stored and read
// back. The peer does the same file work the cache must do (a temporary file renamed into
// place, the body read back whole), with zlib's compress2/uncompress on the compressed
// path. Our side also writes and reads each item's metadata header.

// zlib first: its helper macro shares a name with one of the meta-object header's.
#include <zlib.h>
#undef Z_ARG

#include "peerratio.h"

#include "corelib/io/zdir.h"
#include "corelib/io/ziodevice.h"
#include "corelib/io/ztemporarydir.h"
#include "corelib/io/zurl.h"
#include "network/access/znetworkdiskcache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Compressing 1 MiB of text takes zlib tens of milliseconds on either side, so that case
// stores 100 items rather than 1,000 to keep a run within minutes.
int itemCount(int size, bool text)
{
    return text && size > 65536 ? 100 : 1000;
}

ZByteArray makeBody(int size, bool text)
{
    ZByteArray body(size, Zo::Uninitialized);
    unsigned state = 12345;
    for (int i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // Text compresses like prose; binary does not compress.
        body[i] = text ? "etaoin shrdlu\n"[(state >> 16) % 14] : char(state >> 16);
    }
    return body;
}

ZNetworkCacheMetaData metaFor(int i, int size, bool text)
{
    ZNetworkCacheMetaData m;
    m.setUrl(ZUrl(ZString::fromLatin1("http://bench.example/item/") + ZString::number(i)));
    m.setRawHeaders({{"Content-Type", text ? "text/plain" : "application/octet-stream"},
                     {"Content-Length", ZByteArray::number(size)},
                     {"ETag", "\"0123456789\""}});
    return m;
}

void writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            std::abort();
        data += n;
        size -= size_t(n);
    }
}

std::string readAll(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        std::abort();
    struct stat st;
    fstat(fd, &st);
    std::string out(size_t(st.st_size), '\0');
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd, &out[done], out.size() - done);
        if (n <= 0)
            std::abort();
        done += size_t(n);
    }
    ::close(fd);
    return out;
}

struct PosixStore
{
    std::string dir;
    std::string path(int i) const { return dir + "/" + std::to_string(i) + ".d"; }

    void insert(int i, const ZByteArray &body, bool compress)
    {
        std::vector<unsigned char> packed;
        const char *data = body.constData();
        size_t size = size_t(body.size());
        if (compress) {
            uLongf packedSize = compressBound(uLong(size));
            packed.resize(packedSize);
            compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef *>(data), uLong(size),
                      Z_DEFAULT_COMPRESSION);
            data = reinterpret_cast<const char *>(packed.data());
            size = packedSize;
        }
        const std::string tmp = dir + "/prepared.tmp";
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            std::abort();
        writeAll(fd, data, size);
        ::close(fd);
        if (::rename(tmp.c_str(), path(i).c_str()) != 0)
            std::abort();
    }

    size_t lookup(int i, int bodySize, bool compressed)
    {
        const std::string bytes = readAll(path(i));
        if (!compressed)
            return bytes.size();
        std::string out(size_t(bodySize), '\0');
        uLongf outSize = uLongf(out.size());
        uncompress(reinterpret_cast<Bytef *>(&out[0]), &outSize,
                   reinterpret_cast<const Bytef *>(bytes.data()), uLong(bytes.size()));
        return outSize;
    }
};

// Arguments: body size, compressible text (1) or binary (0), lookup (1) or insert (0).
void BM_DiskCacheVsPosix(benchmark::State &state)
{
    const int size = int(state.range(0));
    const bool text = state.range(1) != 0;
    const bool lookup = state.range(2) != 0;
    // Compressed bodies are kept in memory up to 3 MiB; both sizes qualify.
    const ZByteArray body = makeBody(size, text);
    const int ItemCount = itemCount(size, text);
    std::vector<ZNetworkCacheMetaData> metas;
    for (int i = 0; i < ItemCount; ++i)
        metas.push_back(metaFor(i, size, text));

    ZoBench::PeerRatio ratio;
    size_t checksum = 0;
    for (auto _ : state) {
        ZTemporaryDir ourDir;
        ZTemporaryDir peerDir;
        ZNetworkDiskCache cache;
        cache.setCacheDirectory(ourDir.path());
        cache.setMaximumCacheSize(zint64(4) << 30); // no expiry during the run
        PosixStore peer{peerDir.path().toStdString()};

        auto insertOurs = [&] {
            for (int i = 0; i < ItemCount; ++i) {
                ZIODevice *device = cache.prepare(metas[size_t(i)]);
                device->write(body);
                cache.insert(device);
            }
        };
        auto insertPeer = [&] {
            for (int i = 0; i < ItemCount; ++i)
                peer.insert(i, body, text);
        };
        if (!lookup) {
            ratio.ours(insertOurs);
            ratio.peer(insertPeer);
            continue;
        }
        insertOurs();
        insertPeer();
        ZNetworkDiskCache reader; // nothing remembered from the inserts
        reader.setCacheDirectory(ourDir.path());
        ratio.ours([&] {
            for (int i = 0; i < ItemCount; ++i) {
                const ZUrl url = metas[size_t(i)].url();
                checksum += reader.metaData(url).rawHeaders().size();
                ZIODevice *device = reader.data(url);
                checksum += size_t(device->readAll().size());
                delete device;
            }
        });
        ratio.peer([&] {
            for (int i = 0; i < ItemCount; ++i)
                checksum += peer.lookup(i, size, text);
        });
    }
    benchmark::DoNotOptimize(checksum);
    ratio.report(state);
}

BENCHMARK(BM_DiskCacheVsPosix)
    ->ArgNames({"size", "text", "lookup"})
    ->ArgsProduct({{1024, 1024 * 1024}, {0, 1}, {0, 1}})
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

} // namespace
