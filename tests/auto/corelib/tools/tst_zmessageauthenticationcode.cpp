#include "corelib/tools/zmessageauthenticationcode.h"
#include "corelib/io/zbuffer.h"
#include "digest_test_support.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <random>
#include <string>

namespace {

typedef ZCryptographicHash H;
typedef ZMessageAuthenticationCode Mac;

// HMAC by its definition over the digest, with an explicit block size.
ZByteArray referenceHmac(const ZByteArray &message, ZByteArray key, H::Algorithm a, int block)
{
    if (key.size() > block)
        key = H::hash(key, a);
    key.append(ZByteArray(block - key.size(), '\0'));
    ZByteArray inner(key), outer(key);
    for (int i = 0; i < block; ++i) {
        inner.data()[i] = char(inner.at(i) ^ 0x36);
        outer.data()[i] = char(outer.at(i) ^ 0x5c);
    }
    return H::hash(outer.append(H::hash(inner.append(message), a)), a);
}

} // namespace

// RFC 2104 and RFC 4231 examples.
TEST(ZMessageAuthenticationCode, PublishedVectors)
{
    const ZByteArray key0b20(20, '\x0b');
    const ZByteArray keyAa131(131, '\xaa');
    const ZByteArray hiThere("Hi There");
    const ZByteArray jefeData("what do ya want for nothing?");
    const ZByteArray bigKeyData("Test Using Larger Than Block-Size Key - Hash Key First");
    struct Case { H::Algorithm a; ZByteArray key, data; const char *mac; } cases[] = {
        {H::AlgorithmMd5, ZByteArray(16, '\x0b'), hiThere, "9294727a3638bb1c13f48ef8158bfc9d"},
        {H::AlgorithmMd5, "Jefe", jefeData, "750c783e6ab0b503eaa86e310a5db738"},
        {H::AlgorithmSha224, key0b20, hiThere,
         "896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22"},
        {H::AlgorithmSha256, key0b20, hiThere,
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {H::AlgorithmSha384, key0b20, hiThere,
         "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59c"
         "faea9ea9076ede7f4af152e8b2fa9cb6"},
        {H::AlgorithmSha512, key0b20, hiThere,
         "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cde"
         "daa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f1702e696c203a126854"},
        {H::AlgorithmSha224, "Jefe", jefeData,
         "a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44"},
        {H::AlgorithmSha256, "Jefe", jefeData,
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {H::AlgorithmSha384, "Jefe", jefeData,
         "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e"
         "8e2240ca5e69e2c78b3239ecfab21649"},
        {H::AlgorithmSha512, "Jefe", jefeData,
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea250554"
         "9758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737"},
        {H::AlgorithmSha256, keyAa131, bigKeyData,
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {H::AlgorithmSha512, keyAa131, bigKeyData,
         "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f352"
         "6b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f0aec8b915a985d786598"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.a) << ' ' << c.data.constData());
        EXPECT_EQ(hex(Mac::hash(c.data, c.key, c.a)), c.mac);
    }
}

// Keys around the block size and random messages against OpenSSL's HMAC.
TEST(ZMessageAuthenticationCode, AgreesWithOpenSsl)
{
    std::mt19937 rng(17);
    const struct { H::Algorithm a; const EVP_MD *(*md)(); } algorithms[] = {
        {H::AlgorithmMd5, EVP_md5},       {H::AlgorithmSha1, EVP_sha1},
        {H::AlgorithmSha224, EVP_sha224}, {H::AlgorithmSha256, EVP_sha256},
        {H::AlgorithmSha384, EVP_sha384}, {H::AlgorithmSha512, EVP_sha512},
    };
    for (const auto &alg : algorithms) {
        for (int keyLen : {0, 1, 20, 63, 64, 65, 127, 128, 129, 300}) {
            const ZByteArray key = randomBytes(rng, keyLen);
            const ZByteArray message = randomBytes(rng, int(rng() % 700));
            unsigned char out[EVP_MAX_MD_SIZE];
            unsigned int len = 0;
            ASSERT_TRUE(HMAC(alg.md(), key.constData(), keyLen,
                             reinterpret_cast<const unsigned char *>(message.constData()),
                             size_t(message.size()), out, &len));
            const ZByteArray expected(reinterpret_cast<const char *>(out), int(len));
            EXPECT_EQ(hex(Mac::hash(message, key, alg.a)), hex(expected))
                << int(alg.a) << " key " << keyLen;
        }
    }
}

// Keccak codes use the rate as block size: 144, 136, 104 and 72 bytes.
TEST(ZMessageAuthenticationCode, KeccakUsesTheRateAsBlockSize)
{
    std::mt19937 rng(23);
    const struct { H::Algorithm a; int block; } variants[] = {
        {H::AlgorithmSha3_224, 144}, {H::AlgorithmSha3_256, 136},
        {H::AlgorithmSha3_384, 104}, {H::AlgorithmSha3_512, 72},
        {H::AlgorithmMd4, 64},
    };
    for (const auto &v : variants) {
        for (int keyLen : {0, v.block - 1, v.block, v.block + 1}) {
            const ZByteArray key = randomBytes(rng, keyLen);
            const ZByteArray message = randomBytes(rng, 200);
            EXPECT_EQ(Mac::hash(message, key, v.a), referenceHmac(message, key, v.a, v.block))
                << int(v.a) << " key " << keyLen;
        }
    }
    EXPECT_TRUE(Mac::hash("abc", "key", H::Algorithm(11)).isEmpty());
}

TEST(ZMessageAuthenticationCode, KeysAreHashedOrPadded)
{
    const ZByteArray longKey(100, 'k');
    EXPECT_EQ(Mac::hash("msg", longKey, H::AlgorithmSha1),
              Mac::hash("msg", H::hash(longKey, H::AlgorithmSha1), H::AlgorithmSha1));
    EXPECT_EQ(Mac::hash("msg", "short", H::AlgorithmSha1),
              Mac::hash("msg", ZByteArray("short").append(ZByteArray(59, '\0')), H::AlgorithmSha1));
    EXPECT_EQ(Mac::hash("msg", ZByteArray(), H::AlgorithmSha256),
              Mac::hash("msg", ZByteArray(64, '\0'), H::AlgorithmSha256));
}

TEST(ZMessageAuthenticationCode, Lifecycle)
{
    const ZByteArray key("secret");
    Mac mac(H::AlgorithmSha256, key);
    EXPECT_EQ(mac.result(), Mac::hash(ZByteArray(), key, H::AlgorithmSha256));

    Mac fed(H::AlgorithmSha256, key);
    fed.addData("hello ", 6);
    fed.addData(ZByteArray("world"));
    const ZByteArray code = fed.result();
    EXPECT_EQ(code, Mac::hash("hello world", key, H::AlgorithmSha256));
    // The code stays that of the data before the first result().
    fed.addData("!", 1);
    EXPECT_EQ(fed.result(), code);

    // After reset the prepared key still gives the same code for the same data.
    fed.reset();
    EXPECT_EQ(fed.result(), Mac::hash(ZByteArray(), key, H::AlgorithmSha256));
    fed.reset();
    fed.addData("hello world", 11);
    EXPECT_EQ(fed.result(), code);

    // A new key discards what was fed.
    fed.reset();
    fed.addData("dropped", 7);
    fed.setKey("other");
    fed.addData("hello world", 11);
    EXPECT_EQ(fed.result(), Mac::hash("hello world", "other", H::AlgorithmSha256));
}

TEST(ZMessageAuthenticationCode, ReadsDevices)
{
    const ZByteArray content = ZByteArray("device content ").repeated(300);
    ZBuffer buffer;
    buffer.setData(content);
    Mac mac(H::AlgorithmSha1, "k");
    EXPECT_FALSE(mac.addData(&buffer));
    ASSERT_TRUE(buffer.open(ZIODevice::ReadOnly));
    EXPECT_TRUE(mac.addData(&buffer));
    EXPECT_EQ(mac.result(), Mac::hash(content, "k", H::AlgorithmSha1));
}
