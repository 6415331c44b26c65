#include "corelib/tools/zmessageauthenticationcode.h"

#include <cstring>

class ZMessageAuthenticationCodePrivate
{
public:
    ZMessageAuthenticationCodePrivate(ZCryptographicHash::Algorithm a, const ZByteArray &k)
        : key(k), innerHash(a), algorithm(a), innerHashStarted(false)
    {
    }

    void prepareInnerHash();

    ZByteArray key;
    ZByteArray result;
    ZCryptographicHash innerHash;
    const ZCryptographicHash::Algorithm algorithm;
    bool innerHashStarted;
};

namespace {

// The block size of each digest; the Keccak variants use their rate.
int hashBlockSize(ZCryptographicHash::Algorithm a)
{
    static const int sizes[] = { 64, 64, 64, 64, 64, 128, 128, 144, 136, 104, 72 };
    return uint(a) < sizeof sizes / sizeof sizes[0] ? sizes[a] : 0;
}

// The prepared key XOR a pad byte, B bytes.
ZByteArray keyPad(const ZByteArray &key, char pad)
{
    ZByteArray out(key);
    char *p = out.data();
    for (int i = 0; i < out.size(); ++i)
        p[i] = char(p[i] ^ pad);
    return out;
}

} // namespace

void ZMessageAuthenticationCodePrivate::prepareInnerHash()
{
    if (innerHashStarted)
        return;
    innerHashStarted = true;

    const int blockSize = hashBlockSize(algorithm);
    // Prepared once: after this the key is exactly one block and preparing again is a no-op.
    if (key.size() > blockSize)
        key = ZCryptographicHash::hash(key, algorithm);
    if (key.size() < blockSize) {
        const int old = key.size();
        key.resize(blockSize);
        std::memset(key.data() + old, 0, size_t(blockSize - old));
    }
    innerHash.addData(keyPad(key, 0x36));
}

ZMessageAuthenticationCode::ZMessageAuthenticationCode(ZCryptographicHash::Algorithm method,
                                                       const ZByteArray &key)
    : d(new ZMessageAuthenticationCodePrivate(method, key))
{
}

ZMessageAuthenticationCode::~ZMessageAuthenticationCode()
{
    delete d;
}

void ZMessageAuthenticationCode::reset()
{
    d->result.clear();
    d->innerHash.reset();
    d->innerHashStarted = false;
}

void ZMessageAuthenticationCode::setKey(const ZByteArray &key)
{
    reset();
    d->key = key;
}

void ZMessageAuthenticationCode::addData(const char *data, int length)
{
    d->prepareInnerHash();
    d->innerHash.addData(data, length);
}

void ZMessageAuthenticationCode::addData(const ZByteArray &data)
{
    d->prepareInnerHash();
    d->innerHash.addData(data);
}

bool ZMessageAuthenticationCode::addData(ZIODevice *device)
{
    d->prepareInnerHash();
    return d->innerHash.addData(device);
}

ZByteArray ZMessageAuthenticationCode::result() const
{
    if (!d->result.isEmpty())
        return d->result;
    d->prepareInnerHash();
    const ZByteArray innerDigest = d->innerHash.result();
    ZCryptographicHash outer(d->algorithm);
    outer.addData(keyPad(d->key, 0x5c));
    outer.addData(innerDigest);
    d->result = outer.result();
    return d->result;
}

ZByteArray ZMessageAuthenticationCode::hash(const ZByteArray &message, const ZByteArray &key,
                                            ZCryptographicHash::Algorithm method)
{
    ZMessageAuthenticationCode mac(method);
    mac.setKey(key);
    mac.addData(message);
    return mac.result();
}
