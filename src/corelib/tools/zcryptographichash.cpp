#include "corelib/tools/zcryptographichash.h"
#include "corelib/tools/zcryptographichash_p.h"

#include "corelib/io/ziodevice.h"

using namespace ZoHash;

class ZCryptographicHashPrivate
{
public:
    explicit ZCryptographicHashPrivate(ZCryptographicHash::Algorithm a) : algorithm(a) {}

    // Only the context of algorithm is ever used.
    union Context {
        Md4Context md4;
        Md5Context md5;
        Sha1Context sha1;
        Sha256Context sha256;
        Sha512Context sha512;
        KeccakContext keccak;
    };

    const ZCryptographicHash::Algorithm algorithm;
    Context context;
    ZByteArray result;
};

namespace {

int digestSize(ZCryptographicHash::Algorithm a)
{
    static const int sizes[] = { 16, 16, 20, 28, 32, 48, 64, 28, 32, 48, 64 };
    return uint(a) < sizeof sizes / sizeof sizes[0] ? sizes[a] : 0;
}

} // namespace

ZCryptographicHash::ZCryptographicHash(Algorithm method) : d(new ZCryptographicHashPrivate(method))
{
    reset();
}

ZCryptographicHash::~ZCryptographicHash()
{
    delete d;
}

void ZCryptographicHash::reset()
{
    ZCryptographicHashPrivate::Context &c = d->context;
    switch (d->algorithm) {
    case AlgorithmMd4: c.md4.init(); break;
    case AlgorithmMd5: c.md5.init(); break;
    case AlgorithmSha1: c.sha1.init(); break;
    case AlgorithmSha224: c.sha256.init(28); break;
    case AlgorithmSha256: c.sha256.init(32); break;
    case AlgorithmSha384: c.sha512.init(48); break;
    case AlgorithmSha512: c.sha512.init(64); break;
    case AlgorithmSha3_224: c.keccak.init(224); break;
    case AlgorithmSha3_256: c.keccak.init(256); break;
    case AlgorithmSha3_384: c.keccak.init(384); break;
    case AlgorithmSha3_512: c.keccak.init(512); break;
    }
    d->result.clear();
}

void ZCryptographicHash::addData(const char *data, int length)
{
    Z_ASSERT(length >= 0);
    const unsigned char *p = reinterpret_cast<const unsigned char *>(data);
    const size_t len = length > 0 ? size_t(length) : 0;
    ZCryptographicHashPrivate::Context &c = d->context;
    switch (d->algorithm) {
    case AlgorithmMd4: c.md4.update(p, len); break;
    case AlgorithmMd5: c.md5.update(p, len); break;
    case AlgorithmSha1: c.sha1.update(p, len); break;
    case AlgorithmSha224:
    case AlgorithmSha256: c.sha256.update(p, len); break;
    case AlgorithmSha384:
    case AlgorithmSha512: c.sha512.update(p, len); break;
    case AlgorithmSha3_224:
    case AlgorithmSha3_256:
    case AlgorithmSha3_384:
    case AlgorithmSha3_512: c.keccak.update(p, len); break;
    }
    d->result.clear();
}

void ZCryptographicHash::addData(const ZByteArray &data)
{
    addData(data.constData(), data.size());
}

bool ZCryptographicHash::addData(ZIODevice *device)
{
    if (!device->isReadable() || !device->isOpen())
        return false;
    char buffer[1024];
    zint64 n;
    while ((n = device->read(buffer, sizeof buffer)) > 0)
        addData(buffer, int(n));
    return device->atEnd();
}

ZByteArray ZCryptographicHash::result() const
{
    if (!d->result.isEmpty())
        return d->result;
    const int size = digestSize(d->algorithm);
    if (size == 0)
        return ZByteArray();

    // Finish a copy: the running context goes on accepting data.
    ZCryptographicHashPrivate::Context copy = d->context;
    unsigned char digest[64];
    switch (d->algorithm) {
    case AlgorithmMd4: copy.md4.finish(digest); break;
    case AlgorithmMd5: copy.md5.finish(digest); break;
    case AlgorithmSha1: copy.sha1.finish(digest); break;
    case AlgorithmSha224:
    case AlgorithmSha256: copy.sha256.finish(digest); break;
    case AlgorithmSha384:
    case AlgorithmSha512: copy.sha512.finish(digest); break;
    case AlgorithmSha3_224:
    case AlgorithmSha3_256:
    case AlgorithmSha3_384:
    case AlgorithmSha3_512: copy.keccak.finish(digest); break;
    }
    d->result = ZByteArray(reinterpret_cast<const char *>(digest), size);
    return d->result;
}

ZByteArray ZCryptographicHash::hash(const ZByteArray &data, Algorithm method)
{
    ZCryptographicHash h(method);
    h.addData(data);
    return h.result();
}
