#include "corelib/tools/zcryptographichash.h"
#include "corelib/tools/zcryptographichash_p.h"
#include "corelib/io/zbuffer.h"
#include "digest_test_support.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>

namespace {

typedef ZCryptographicHash H;

std::string hex(const unsigned char *bytes, size_t len)
{
    return hex(ZByteArray(reinterpret_cast<const char *>(bytes), int(len)));
}

ZByteArray bytes(const std::string &s)
{
    return ZByteArray(s.data(), int(s.size()));
}

std::string openssl(const char *name, const ZByteArray &data)
{
    EVP_MD *md = EVP_MD_fetch(nullptr, name, nullptr);
    if (!md)
        return "no such digest";
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    const int ok = EVP_Digest(data.constData(), size_t(data.size()), out, &len, md, nullptr);
    EVP_MD_free(md);
    return ok ? hex(out, len) : "failed";
}

const std::string millionA(1000000, 'a');
const std::string alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const std::string digits80 =
    "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

} // namespace

// RFC 1320, RFC 1321 and FIPS 180 examples; Keccak of the final-round submission.
TEST(ZCryptographicHash, PublishedVectors)
{
    struct Case { H::Algorithm a; std::string input; const char *digest; } cases[] = {
        {H::AlgorithmMd4, "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {H::AlgorithmMd4, "a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {H::AlgorithmMd4, "abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {H::AlgorithmMd4, "message digest", "d9130a8164549fe818874806e1c7014b"},
        {H::AlgorithmMd4, "abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        {H::AlgorithmMd4, alnum, "043f8582f241db351ce627e153e7f0e4"},
        {H::AlgorithmMd4, digits80, "e33b4ddc9c38f2199c3e7b164fcc0536"},
        {H::AlgorithmMd5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {H::AlgorithmMd5, "a", "0cc175b9c0f1b6a831c399e269772661"},
        {H::AlgorithmMd5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {H::AlgorithmMd5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {H::AlgorithmMd5, "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {H::AlgorithmMd5, alnum, "d174ab98d277d9f5a5611c2c9f419d9f"},
        {H::AlgorithmMd5, digits80, "57edf4a22be3c955ac49da2e2107b67a"},
        {H::AlgorithmSha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {H::AlgorithmSha1, twoBlocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {H::AlgorithmSha1, millionA, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {H::AlgorithmSha224, "abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {H::AlgorithmSha224, twoBlocks, "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525"},
        {H::AlgorithmSha256, "abc",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {H::AlgorithmSha256, twoBlocks,
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {H::AlgorithmSha384, "abc",
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed"
         "8086072ba1e7cc2358baeca134c825a7"},
        {H::AlgorithmSha512, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {H::AlgorithmSha3_224, "", "f71837502ba8e10837bdd8d365adb85591895602fc552b48b7390abd"},
        {H::AlgorithmSha3_256, "",
         "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470"},
        {H::AlgorithmSha3_256, "abc",
         "4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45"},
        {H::AlgorithmSha3_384, "",
         "2c23146a63a29acf99e73b88f8c24eaa7dc60aa771780ccc006afbfa8fe2479b"
         "2dd2b21362337441ac12b515911957ff"},
        {H::AlgorithmSha3_512, "",
         "0eab42de4c3ceb9235fc91acffe746b29c29a8c366b7c60e4e67c466f36a4304"
         "c00fa9caf9d87976ba469bcbe06713b435f091ef2769fb160cdab33d3670680e"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.a) << " of " << c.input.substr(0, 20));
        EXPECT_EQ(hex(H::hash(bytes(c.input), c.a)), c.digest);
    }
}

// The "SHA-3" values are Keccak: not the FIPS 202 digest of the same input.
TEST(ZCryptographicHash, KeccakIsNotFips202)
{
    const ZByteArray abc("abc");
    const struct { H::Algorithm a; const char *fips; } variants[] = {
        {H::AlgorithmSha3_224, "SHA3-224"}, {H::AlgorithmSha3_256, "SHA3-256"},
        {H::AlgorithmSha3_384, "SHA3-384"}, {H::AlgorithmSha3_512, "SHA3-512"},
    };
    for (const auto &v : variants) {
        const std::string fips = openssl(v.fips, abc);
        ASSERT_EQ(fips.size(), size_t(H::hash(abc, v.a).size() * 2)) << v.fips;
        EXPECT_NE(hex(H::hash(abc, v.a)), fips) << v.fips;
    }
}

// The sponge with the FIPS 202 padding byte must give OpenSSL's SHA-3: this checks the
// permutation, the rates and the absorbing on every block boundary.
TEST(ZCryptographicHash, KeccakSpongeMatchesOpenSslWithFips202Padding)
{
    std::mt19937 rng(3);
    const struct { int bits; const char *name; } variants[] = {
        {224, "SHA3-224"}, {256, "SHA3-256"}, {384, "SHA3-384"}, {512, "SHA3-512"},
    };
    for (const auto &v : variants) {
        for (int len : {0, 1, 71, 72, 73, 103, 104, 105, 135, 136, 137, 143, 144, 145, 1000, 4099}) {
            const ZByteArray data = randomBytes(rng, len);
            ZoHash::KeccakContext k;
            k.init(v.bits, 0x06);
            // Fed in uneven pieces.
            int pos = 0;
            while (pos < len) {
                const int n = std::min(len - pos, int(rng() % 50));
                k.update(reinterpret_cast<const unsigned char *>(data.constData()) + pos, size_t(n));
                pos += n;
            }
            unsigned char digest[64];
            k.finish(digest);
            EXPECT_EQ(hex(digest, size_t(v.bits / 8)), openssl(v.name, data)) << v.name << ' ' << len;
        }
    }
}

// Random lengths across block boundaries, fed in pieces, with result() taken on the way.
TEST(ZCryptographicHash, RandomInputsAgreeWithOpenSsl)
{
    std::mt19937 rng(11);
    const struct { H::Algorithm a; const char *name; } algorithms[] = {
        {H::AlgorithmMd5, "MD5"},       {H::AlgorithmSha1, "SHA1"},
        {H::AlgorithmSha224, "SHA224"}, {H::AlgorithmSha256, "SHA256"},
        {H::AlgorithmSha384, "SHA384"}, {H::AlgorithmSha512, "SHA512"},
    };
    for (const auto &alg : algorithms) {
        for (int round = 0; round < 60; ++round) {
            const int len = round < 40 ? round * 5 : int(rng() % 5000);
            const ZByteArray data = randomBytes(rng, len);
            H h(alg.a);
            int pos = 0;
            while (pos < len) {
                const int n = std::min(len - pos, int(rng() % 200));
                h.addData(data.constData() + pos, n);
                pos += n;
                const ZByteArray soFar = h.result();
                ASSERT_EQ(hex(soFar), openssl(alg.name, data.left(pos))) << alg.name << ' ' << pos;
            }
            ASSERT_EQ(hex(h.result()), openssl(alg.name, data)) << alg.name << ' ' << len;
        }
    }
}

TEST(ZCryptographicHash, SizesEmptyInputAndContinuation)
{
    const int sizes[] = {16, 16, 20, 28, 32, 48, 64, 28, 32, 48, 64};
    const ZByteArray tail = ZByteArray("more data, enough to cross a block: ").repeated(5);
    for (int a = 0; a <= 10; ++a) {
        SCOPED_TRACE(a);
        const H::Algorithm alg = H::Algorithm(a);
        H h(alg);
        const ZByteArray empty = h.result();
        EXPECT_EQ(empty.size(), sizes[a]);
        EXPECT_EQ(empty, H::hash(ZByteArray(), alg));

        h.addData("a", 1);
        h.addData(ZByteArray("bc"));
        EXPECT_EQ(h.result(), H::hash("abc", alg));
        EXPECT_EQ(h.result(), H::hash("abc", alg));
        h.addData(tail);
        EXPECT_EQ(h.result(), H::hash(ZByteArray("abc").append(tail), alg));

        h.reset();
        EXPECT_EQ(h.result(), empty);
        h.addData(nullptr, 0);
        EXPECT_EQ(h.result(), empty);
    }
    H bad(H::Algorithm(11));
    bad.addData("abc", 3);
    EXPECT_TRUE(bad.result().isEmpty());
}

TEST(ZCryptographicHash, ReadsDevicesToTheirEnd)
{
    std::mt19937 rng(5);
    const ZByteArray content = randomBytes(rng, 5000);
    ZBuffer buffer;
    buffer.setData(content);

    H h(H::AlgorithmSha256);
    h.addData("x", 1);
    const ZByteArray before = h.result();
    EXPECT_FALSE(h.addData(&buffer));
    EXPECT_EQ(h.result(), before);

    ASSERT_TRUE(buffer.open(ZIODevice::WriteOnly));
    EXPECT_FALSE(h.addData(&buffer));
    buffer.close();

    ASSERT_TRUE(buffer.open(ZIODevice::ReadOnly));
    h.reset();
    EXPECT_TRUE(h.addData(&buffer));
    EXPECT_TRUE(buffer.atEnd());
    EXPECT_EQ(h.result(), H::hash(content, H::AlgorithmSha256));
}

// One call of 256 MiB counts its length in 64 bits.
TEST(ZCryptographicHash, KeccakOfOneHugeCallEqualsPieces)
{
    const int size = 256 << 20;
    ZByteArray big(size, '\x5a');
    H whole(H::AlgorithmSha3_256);
    whole.addData(big.constData(), size);
    H pieces(H::AlgorithmSha3_256);
    for (int pos = 0; pos < size; pos += 1 << 24)
        pieces.addData(big.constData() + pos, 1 << 24);
    EXPECT_EQ(whole.result(), pieces.result());
}

// SHA-1 and SHA-256 run on the processor's SHA instructions when it has them: every case
// below runs on both code paths, which must give the same digests.
class ZCryptographicHashShaPaths : public testing::TestWithParam<ZoHash::ShaImplementation>
{
protected:
    void SetUp() override
    {
        if (GetParam() == ZoHash::ShaImplementation::Instructions && !ZoHash::shaInstructionsUsable())
            GTEST_SKIP() << "no SHA instructions on this processor";
        previous = ZoHash::setShaImplementation(GetParam());
        // The switch took: the cases really run on the path they name.
        ASSERT_EQ(ZoHash::setShaImplementation(GetParam()), GetParam());
    }
    void TearDown() override { ZoHash::setShaImplementation(previous); }

    ZoHash::ShaImplementation previous = ZoHash::ShaImplementation::Portable;
};

TEST_P(ZCryptographicHashShaPaths, PublishedVectors)
{
    const std::string fourBlocks = "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmn"
                                   "hijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";
    struct Case { H::Algorithm a; std::string input; const char *digest; } cases[] = {
        {H::AlgorithmSha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {H::AlgorithmSha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {H::AlgorithmSha1, twoBlocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {H::AlgorithmSha1, fourBlocks, "a49b2446a02c645bf419f995b67091253a04a259"},
        {H::AlgorithmSha1, millionA, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {H::AlgorithmSha224, "abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {H::AlgorithmSha224, millionA, "20794655980c91d8bbb4c1ea97618a4bf03f42581948b2ee4ee7ad67"},
        {H::AlgorithmSha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {H::AlgorithmSha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {H::AlgorithmSha256, twoBlocks, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {H::AlgorithmSha256, fourBlocks, "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {H::AlgorithmSha256, millionA, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.a) << " of " << c.input.size() << " bytes");
        EXPECT_EQ(hex(H::hash(bytes(c.input), c.a)), c.digest);
    }
}

// Lengths 0-4096, whole and in random pieces: runs of blocks, partial blocks before and
// after them, and padding that spills into a second block.
TEST_P(ZCryptographicHashShaPaths, RandomLengthsAgreeWithOpenSsl)
{
    std::mt19937 rng(28);
    const struct { H::Algorithm a; const char *name; } algorithms[] = {
        {H::AlgorithmSha1, "SHA1"}, {H::AlgorithmSha224, "SHA224"}, {H::AlgorithmSha256, "SHA256"},
    };
    for (const auto &alg : algorithms) {
        for (int round = 0; round < 200; ++round) {
            const int len = round < 130 ? round : int(rng() % 4097);
            const ZByteArray data = randomBytes(rng, len);
            const std::string expected = openssl(alg.name, data);
            ASSERT_EQ(hex(H::hash(data, alg.a)), expected) << alg.name << ' ' << len;
            H h(alg.a);
            for (int pos = 0; pos < len;) {
                const int n = std::min(len - pos, int(rng() % 300));
                h.addData(data.constData() + pos, n);
                pos += n;
            }
            ASSERT_EQ(hex(h.result()), expected) << alg.name << ' ' << len << " in pieces";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, ZCryptographicHashShaPaths,
                         testing::Values(ZoHash::ShaImplementation::Portable,
                                         ZoHash::ShaImplementation::Instructions),
                         [](const testing::TestParamInfo<ZoHash::ShaImplementation> &info) {
                             return info.param == ZoHash::ShaImplementation::Portable ? "Portable"
                                                                                      : "Instructions";
                         });

// Which ZO_NO_CPU_FEATURE values keep SHA-1 and SHA-256 off the SHA instructions.
TEST(ZCryptographicHash, ShaInstructionsSwitchedOffByName)
{
    const struct { const char *value; bool off; } cases[] = {
        {"", false},         {"sha", true},      {"avx2 sha", true}, {"sha_ni", true},
        {"ssse3", true},     {"sse4.1", true},   {"sse4.2", false},  {"avx2", false},
        {"nosha", false},    {"neon  sha", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZoHash::shaSwitchedOffBy(ZByteArray(c.value)), c.off) << '"' << c.value << '"';
}
