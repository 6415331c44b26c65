#include "corelib/tools/zcryptographichash_p.h"

#include "corelib/global/zprocessordetection_p.h"
#include "corelib/text/zbytearray.h"

#include <atomic>
#include <cstring>

// The published digest algorithms: MD4 (RFC 1320), MD5 (RFC 1321), SHA-1 and SHA-2
// (FIPS 180) and the Keccak sponge. The SHA-2 and Keccak constants are the fractional bits
// of roots of the first primes and the outputs of the Keccak LFSR, as the standards define.

namespace ZoHash {

// Shared with the instruction path, which loads it 16 bytes at a time.
alignas(16) const zuint32 sha256RoundConstants[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
    0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
    0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u, 0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
    0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
    0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u,
};

namespace {

const zuint32 sha224H[8] = {
    0xc1059ed8u, 0x367cd507u, 0x3070dd17u, 0xf70e5939u, 0xffc00b31u, 0x68581511u, 0x64f98fa7u, 0xbefa4fa4u,
};
const zuint32 sha256H[8] = {
    0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au, 0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u,
};
const zuint64 sha512K[80] = {
    0x428a2f98d728ae22ull, 0x7137449123ef65cdull, 0xb5c0fbcfec4d3b2full, 0xe9b5dba58189dbbcull,
    0x3956c25bf348b538ull, 0x59f111f1b605d019ull, 0x923f82a4af194f9bull, 0xab1c5ed5da6d8118ull,
    0xd807aa98a3030242ull, 0x12835b0145706fbeull, 0x243185be4ee4b28cull, 0x550c7dc3d5ffb4e2ull,
    0x72be5d74f27b896full, 0x80deb1fe3b1696b1ull, 0x9bdc06a725c71235ull, 0xc19bf174cf692694ull,
    0xe49b69c19ef14ad2ull, 0xefbe4786384f25e3ull, 0x0fc19dc68b8cd5b5ull, 0x240ca1cc77ac9c65ull,
    0x2de92c6f592b0275ull, 0x4a7484aa6ea6e483ull, 0x5cb0a9dcbd41fbd4ull, 0x76f988da831153b5ull,
    0x983e5152ee66dfabull, 0xa831c66d2db43210ull, 0xb00327c898fb213full, 0xbf597fc7beef0ee4ull,
    0xc6e00bf33da88fc2ull, 0xd5a79147930aa725ull, 0x06ca6351e003826full, 0x142929670a0e6e70ull,
    0x27b70a8546d22ffcull, 0x2e1b21385c26c926ull, 0x4d2c6dfc5ac42aedull, 0x53380d139d95b3dfull,
    0x650a73548baf63deull, 0x766a0abb3c77b2a8ull, 0x81c2c92e47edaee6ull, 0x92722c851482353bull,
    0xa2bfe8a14cf10364ull, 0xa81a664bbc423001ull, 0xc24b8b70d0f89791ull, 0xc76c51a30654be30ull,
    0xd192e819d6ef5218ull, 0xd69906245565a910ull, 0xf40e35855771202aull, 0x106aa07032bbd1b8ull,
    0x19a4c116b8d2d0c8ull, 0x1e376c085141ab53ull, 0x2748774cdf8eeb99ull, 0x34b0bcb5e19b48a8ull,
    0x391c0cb3c5c95a63ull, 0x4ed8aa4ae3418acbull, 0x5b9cca4f7763e373ull, 0x682e6ff3d6b2b8a3ull,
    0x748f82ee5defb2fcull, 0x78a5636f43172f60ull, 0x84c87814a1f0ab72ull, 0x8cc702081a6439ecull,
    0x90befffa23631e28ull, 0xa4506cebde82bde9ull, 0xbef9a3f7b2c67915ull, 0xc67178f2e372532bull,
    0xca273eceea26619cull, 0xd186b8c721c0c207ull, 0xeada7dd6cde0eb1eull, 0xf57d4f7fee6ed178ull,
    0x06f067aa72176fbaull, 0x0a637dc5a2c898a6ull, 0x113f9804bef90daeull, 0x1b710b35131c471bull,
    0x28db77f523047d84ull, 0x32caab7b40c72493ull, 0x3c9ebe0a15c9bebcull, 0x431d67c49c100d4cull,
    0x4cc5d4becb3e42b6ull, 0x597f299cfc657e2aull, 0x5fcb6fab3ad6faecull, 0x6c44198c4a475817ull,
};
const zuint64 sha384H[8] = {
    0xcbbb9d5dc1059ed8ull, 0x629a292a367cd507ull, 0x9159015a3070dd17ull, 0x152fecd8f70e5939ull,
    0x67332667ffc00b31ull, 0x8eb44a8768581511ull, 0xdb0c2e0d64f98fa7ull, 0x47b5481dbefa4fa4ull,
};
const zuint64 sha512H[8] = {
    0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull, 0x3c6ef372fe94f82bull, 0xa54ff53a5f1d36f1ull,
    0x510e527fade682d1ull, 0x9b05688c2b3e6c1full, 0x1f83d9abfb41bd6bull, 0x5be0cd19137e2179ull,
};
const zuint64 keccakRC[24] = {
    0x0000000000000001ull, 0x0000000000008082ull, 0x800000000000808aull, 0x8000000080008000ull,
    0x000000000000808bull, 0x0000000080000001ull, 0x8000000080008081ull, 0x8000000000008009ull,
    0x000000000000008aull, 0x0000000000000088ull, 0x0000000080008009ull, 0x000000008000000aull,
    0x000000008000808bull, 0x800000000000008bull, 0x8000000000008089ull, 0x8000000000008003ull,
    0x8000000000008002ull, 0x8000000000000080ull, 0x000000000000800aull, 0x800000008000000aull,
    0x8000000080008081ull, 0x8000000000008080ull, 0x0000000080000001ull, 0x8000000080008008ull,
};
const zuint32 md5K[64] = {
    0xd76aa478u, 0xe8c7b756u, 0x242070dbu, 0xc1bdceeeu, 0xf57c0fafu, 0x4787c62au, 0xa8304613u, 0xfd469501u,
    0x698098d8u, 0x8b44f7afu, 0xffff5bb1u, 0x895cd7beu, 0x6b901122u, 0xfd987193u, 0xa679438eu, 0x49b40821u,
    0xf61e2562u, 0xc040b340u, 0x265e5a51u, 0xe9b6c7aau, 0xd62f105du, 0x02441453u, 0xd8a1e681u, 0xe7d3fbc8u,
    0x21e1cde6u, 0xc33707d6u, 0xf4d50d87u, 0x455a14edu, 0xa9e3e905u, 0xfcefa3f8u, 0x676f02d9u, 0x8d2a4c8au,
    0xfffa3942u, 0x8771f681u, 0x6d9d6122u, 0xfde5380cu, 0xa4beea44u, 0x4bdecfa9u, 0xf6bb4b60u, 0xbebfbc70u,
    0x289b7ec6u, 0xeaa127fau, 0xd4ef3085u, 0x04881d05u, 0xd9d4d039u, 0xe6db99e5u, 0x1fa27cf8u, 0xc4ac5665u,
    0xf4292244u, 0x432aff97u, 0xab9423a7u, 0xfc93a039u, 0x655b59c3u, 0x8f0ccc92u, 0xffeff47du, 0x85845dd1u,
    0x6fa87e4fu, 0xfe2ce6e0u, 0xa3014314u, 0x4e0811a1u, 0xf7537e82u, 0xbd3af235u, 0x2ad7d2bbu, 0xeb86d391u,
};

inline zuint32 rotl32(zuint32 x, int n) { return (x << n) | (x >> (32 - n)); }
inline zuint32 rotr32(zuint32 x, int n) { return (x >> n) | (x << (32 - n)); }
inline zuint64 rotl64(zuint64 x, int n) { return n == 0 ? x : (x << n) | (x >> (64 - n)); }
inline zuint64 rotr64(zuint64 x, int n) { return (x >> n) | (x << (64 - n)); }

inline zuint32 loadLe32(const unsigned char *p)
{ return zuint32(p[0]) | zuint32(p[1]) << 8 | zuint32(p[2]) << 16 | zuint32(p[3]) << 24; }
inline zuint32 loadBe32(const unsigned char *p)
{ return zuint32(p[3]) | zuint32(p[2]) << 8 | zuint32(p[1]) << 16 | zuint32(p[0]) << 24; }
inline zuint64 loadBe64(const unsigned char *p)
{ return zuint64(loadBe32(p)) << 32 | loadBe32(p + 4); }
inline zuint64 loadLe64(const unsigned char *p)
{ return zuint64(loadLe32(p)) | zuint64(loadLe32(p + 4)) << 32; }

inline void storeLe32(unsigned char *p, zuint32 v)
{ p[0] = uchar(v); p[1] = uchar(v >> 8); p[2] = uchar(v >> 16); p[3] = uchar(v >> 24); }
inline void storeBe32(unsigned char *p, zuint32 v)
{ p[3] = uchar(v); p[2] = uchar(v >> 8); p[1] = uchar(v >> 16); p[0] = uchar(v >> 24); }
inline void storeBe64(unsigned char *p, zuint64 v)
{ storeBe32(p, zuint32(v >> 32)); storeBe32(p + 4, zuint32(v)); }
inline void storeLe64(unsigned char *p, zuint64 v)
{ storeLe32(p, zuint32(v)); storeLe32(p + 4, zuint32(v >> 32)); }

// Feeds whole 64-byte blocks to blocks(data, count) in runs, keeping the rest in buffer.
template <typename Blocks>
void feedBlocks64(unsigned char *buffer, zuint64 &length, const unsigned char *data, size_t len,
                  Blocks blocks)
{
    size_t used = size_t(length % 64);
    length += len;
    if (used) {
        const size_t take = len < 64 - used ? len : 64 - used;
        std::memcpy(buffer + used, data, take);
        data += take;
        len -= take;
        if (used + take < 64)
            return;
        blocks(buffer, 1);
    }
    if (len >= 64) {
        blocks(data, len / 64);
        data += len & ~size_t(63);
        len &= 63;
    }
    if (len)
        std::memcpy(buffer, data, len);
}

// The 0x80 byte, zeros and the 64-bit bit count, little- or big-endian.
template <typename Compress>
void pad64(unsigned char *buffer, zuint64 length, bool bigEndian, Compress compress)
{
    size_t used = size_t(length % 64);
    buffer[used++] = 0x80;
    if (used > 56) {
        std::memset(buffer + used, 0, 64 - used);
        compress(buffer);
        used = 0;
    }
    std::memset(buffer + used, 0, 56 - used);
    const zuint64 bits = length * 8;
    if (bigEndian)
        storeBe64(buffer + 56, bits);
    else
        storeLe64(buffer + 56, bits);
    compress(buffer);
}

void md4Compress(zuint32 *state, const unsigned char *block)
{
    zuint32 x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = loadLe32(block + 4 * i);
    zuint32 a = state[0], b = state[1], c = state[2], d = state[3];
    static const int s1[4] = { 3, 7, 11, 19 };
    static const int s2[4] = { 3, 5, 9, 13 };
    static const int s3[4] = { 3, 9, 11, 15 };
    static const int k2[16] = { 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15 };
    static const int k3[16] = { 0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15 };
    for (int i = 0; i < 16; ++i) {
        const zuint32 t = rotl32(a + ((b & c) | (~b & d)) + x[i], s1[i % 4]);
        a = d; d = c; c = b; b = t;
    }
    for (int i = 0; i < 16; ++i) {
        const zuint32 t = rotl32(a + ((b & c) | (b & d) | (c & d)) + x[k2[i]] + 0x5a827999u,
                                 s2[i % 4]);
        a = d; d = c; c = b; b = t;
    }
    for (int i = 0; i < 16; ++i) {
        const zuint32 t = rotl32(a + (b ^ c ^ d) + x[k3[i]] + 0x6ed9eba1u, s3[i % 4]);
        a = d; d = c; c = b; b = t;
    }
    state[0] += a; state[1] += b; state[2] += c; state[3] += d;
}

void md5Compress(zuint32 *state, const unsigned char *block)
{
    zuint32 m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = loadLe32(block + 4 * i);
    static const int s[4][4] = { { 7, 12, 17, 22 }, { 5, 9, 14, 20 }, { 4, 11, 16, 23 },
                                 { 6, 10, 15, 21 } };
    zuint32 a = state[0], b = state[1], c = state[2], d = state[3];
#pragma GCC unroll 64
    for (int i = 0; i < 64; ++i) {
        zuint32 f;
        int g;
        switch (i / 16) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
        }
        const zuint32 t = d;
        d = c;
        c = b;
        b = b + rotl32(a + f + md5K[i] + m[g], s[i / 16][i % 4]);
        a = t;
    }
    state[0] += a; state[1] += b; state[2] += c; state[3] += d;
}

void sha1Compress(zuint32 *state, const unsigned char *block)
{
    zuint32 w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = loadBe32(block + 4 * i);
    for (int i = 16; i < 80; ++i)
        w[i] = rotl32(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    zuint32 a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    // One loop per round function, so each unrolls without a branch.
#define ZO_SHA1_ROUNDS(from, to, f, k) \
    _Pragma("GCC unroll 20") \
    for (int i = from; i < to; ++i) { \
        const zuint32 t = rotl32(a, 5) + (f) + e + (k) + w[i]; \
        e = d; d = c; c = rotl32(b, 30); b = a; a = t; \
    }
    ZO_SHA1_ROUNDS(0, 20, (b & c) | (~b & d), 0x5a827999u)
    ZO_SHA1_ROUNDS(20, 40, b ^ c ^ d, 0x6ed9eba1u)
    ZO_SHA1_ROUNDS(40, 60, (b & c) | (b & d) | (c & d), 0x8f1bbcdcu)
    ZO_SHA1_ROUNDS(60, 80, b ^ c ^ d, 0xca62c1d6u)
#undef ZO_SHA1_ROUNDS
    state[0] += a; state[1] += b; state[2] += c; state[3] += d; state[4] += e;
}

void sha256Compress(zuint32 *state, const unsigned char *block)
{
    zuint32 w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = loadBe32(block + 4 * i);
    for (int i = 16; i < 64; ++i) {
        const zuint32 s0 = rotr32(w[i - 15], 7) ^ rotr32(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const zuint32 s1 = rotr32(w[i - 2], 17) ^ rotr32(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    zuint32 a = state[0], b = state[1], c = state[2], d = state[3];
    zuint32 e = state[4], f = state[5], g = state[6], h = state[7];
#pragma GCC unroll 64
    for (int i = 0; i < 64; ++i) {
        const zuint32 t1 = h + (rotr32(e, 6) ^ rotr32(e, 11) ^ rotr32(e, 25))
                           + ((e & f) ^ (~e & g)) + sha256RoundConstants[i] + w[i];
        const zuint32 t2 = (rotr32(a, 2) ^ rotr32(a, 13) ^ rotr32(a, 22))
                           + ((a & b) ^ (a & c) ^ (b & c));
        h = g; g = f; f = e; e = d + t1;
        d = c; c = b; b = a; a = t1 + t2;
    }
    state[0] += a; state[1] += b; state[2] += c; state[3] += d;
    state[4] += e; state[5] += f; state[6] += g; state[7] += h;
}

void sha512Compress(zuint64 *state, const unsigned char *block)
{
    zuint64 w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = loadBe64(block + 8 * i);
    for (int i = 16; i < 80; ++i) {
        const zuint64 s0 = rotr64(w[i - 15], 1) ^ rotr64(w[i - 15], 8) ^ (w[i - 15] >> 7);
        const zuint64 s1 = rotr64(w[i - 2], 19) ^ rotr64(w[i - 2], 61) ^ (w[i - 2] >> 6);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    zuint64 a = state[0], b = state[1], c = state[2], d = state[3];
    zuint64 e = state[4], f = state[5], g = state[6], h = state[7];
#pragma GCC unroll 80
    for (int i = 0; i < 80; ++i) {
        const zuint64 t1 = h + (rotr64(e, 14) ^ rotr64(e, 18) ^ rotr64(e, 41))
                           + ((e & f) ^ (~e & g)) + sha512K[i] + w[i];
        const zuint64 t2 = (rotr64(a, 28) ^ rotr64(a, 34) ^ rotr64(a, 39))
                           + ((a & b) ^ (a & c) ^ (b & c));
        h = g; g = f; f = e; e = d + t1;
        d = c; c = b; b = a; a = t1 + t2;
    }
    state[0] += a; state[1] += b; state[2] += c; state[3] += d;
    state[4] += e; state[5] += f; state[6] += g; state[7] += h;
}

// SHA-1 and SHA-256 on the processor's SHA instructions when it has them; portable code
// otherwise, or when ZO_NO_CPU_FEATURE names "sha" (or "ssse3" or "sse4.1", which the
// instruction path also uses). Chosen once, on first use.
struct ShaBlockFunctions
{
    BlockFunction sha1;
    BlockFunction sha256;
};

const ShaBlockFunctions portableSha = { sha1BlocksPortable, sha256BlocksPortable };
const ShaBlockFunctions instructionSha = { sha1BlocksShaNi, sha256BlocksShaNi };

bool detectShaInstructionsUsable()
{
    if (!shaInstructionsPresent())
        return false;
    return !shaSwitchedOffBy(zgetenv("ZO_NO_CPU_FEATURE"));
}

std::atomic<const ShaBlockFunctions *> shaFunctions{nullptr};

const ShaBlockFunctions &sha()
{
    const ShaBlockFunctions *f = shaFunctions.load(std::memory_order_relaxed);
    if (Z_UNLIKELY(!f)) {
        // Concurrent first uses compute and store the same choice.
        f = shaInstructionsUsable() ? &instructionSha : &portableSha;
        shaFunctions.store(f, std::memory_order_relaxed);
    }
    return *f;
}

const zuint32 md45H[4] = { 0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u };

} // namespace

void sha1BlocksPortable(zuint32 *state, const unsigned char *data, size_t blocks)
{
    for (; blocks; --blocks, data += 64)
        sha1Compress(state, data);
}

void sha256BlocksPortable(zuint32 *state, const unsigned char *data, size_t blocks)
{
    for (; blocks; --blocks, data += 64)
        sha256Compress(state, data);
}

bool shaSwitchedOffBy(const ZByteArray &value)
{
    if (value.isEmpty())
        return false;
    if (zo_disabledCpuFeatures(value) & (SSSE3 | SSE4_1))
        return true;
    // The same rule as the other names: "sha" where the value starts or after a space.
    ZByteArray text(" ");
    text += value;
    return text.contains(" sha");
}

bool shaInstructionsUsable()
{
    static const bool usable = detectShaInstructionsUsable();
    return usable;
}

ShaImplementation setShaImplementation(ShaImplementation implementation)
{
    const ShaImplementation previous = &sha() == &instructionSha ? ShaImplementation::Instructions
                                                                  : ShaImplementation::Portable;
    const bool instructions = implementation == ShaImplementation::Instructions && shaInstructionsUsable();
    shaFunctions.store(instructions ? &instructionSha : &portableSha, std::memory_order_relaxed);
    return previous;
}

void Md4Context::init()
{
    std::memcpy(state, md45H, sizeof state);
    length = 0;
}

void Md4Context::update(const unsigned char *data, size_t len)
{
    feedBlocks64(buffer, length, data, len, [this](const unsigned char *b, size_t n) {
        for (; n; --n, b += 64)
            md4Compress(state, b);
    });
}

void Md4Context::finish(unsigned char *digest)
{
    pad64(buffer, length, false, [this](const unsigned char *b) { md4Compress(state, b); });
    for (int i = 0; i < 4; ++i)
        storeLe32(digest + 4 * i, state[i]);
}

void Md5Context::init()
{
    std::memcpy(state, md45H, sizeof state);
    length = 0;
}

void Md5Context::update(const unsigned char *data, size_t len)
{
    feedBlocks64(buffer, length, data, len, [this](const unsigned char *b, size_t n) {
        for (; n; --n, b += 64)
            md5Compress(state, b);
    });
}

void Md5Context::finish(unsigned char *digest)
{
    pad64(buffer, length, false, [this](const unsigned char *b) { md5Compress(state, b); });
    for (int i = 0; i < 4; ++i)
        storeLe32(digest + 4 * i, state[i]);
}

void Sha1Context::init()
{
    static const zuint32 h[5] = { 0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u, 0xc3d2e1f0u };
    std::memcpy(state, h, sizeof state);
    length = 0;
}

void Sha1Context::update(const unsigned char *data, size_t len)
{
    const BlockFunction blocks = sha().sha1;
    feedBlocks64(buffer, length, data, len, [&](const unsigned char *b, size_t n) { blocks(state, b, n); });
}

void Sha1Context::finish(unsigned char *digest)
{
    const BlockFunction blocks = sha().sha1;
    pad64(buffer, length, true, [&](const unsigned char *b) { blocks(state, b, 1); });
    for (int i = 0; i < 5; ++i)
        storeBe32(digest + 4 * i, state[i]);
}

void Sha256Context::init(int bytes)
{
    outputBytes = bytes;
    std::memcpy(state, bytes == 28 ? sha224H : sha256H, sizeof state);
    length = 0;
}

void Sha256Context::update(const unsigned char *data, size_t len)
{
    const BlockFunction blocks = sha().sha256;
    feedBlocks64(buffer, length, data, len, [&](const unsigned char *b, size_t n) { blocks(state, b, n); });
}

void Sha256Context::finish(unsigned char *digest)
{
    const BlockFunction blocks = sha().sha256;
    pad64(buffer, length, true, [&](const unsigned char *b) { blocks(state, b, 1); });
    unsigned char full[32];
    for (int i = 0; i < 8; ++i)
        storeBe32(full + 4 * i, state[i]);
    std::memcpy(digest, full, size_t(outputBytes));
}

void Sha512Context::init(int bytes)
{
    outputBytes = bytes;
    std::memcpy(state, bytes == 48 ? sha384H : sha512H, sizeof state);
    lengthLow = lengthHigh = 0;
}

void Sha512Context::update(const unsigned char *data, size_t len)
{
    size_t used = size_t(lengthLow % 128);
    const zuint64 before = lengthLow;
    lengthLow += len;
    if (lengthLow < before)
        ++lengthHigh;
    if (used) {
        const size_t take = len < 128 - used ? len : 128 - used;
        std::memcpy(buffer + used, data, take);
        data += take;
        len -= take;
        if (used + take < 128)
            return;
        sha512Compress(state, buffer);
    }
    for (; len >= 128; data += 128, len -= 128)
        sha512Compress(state, data);
    if (len)
        std::memcpy(buffer, data, len);
}

void Sha512Context::finish(unsigned char *digest)
{
    size_t used = size_t(lengthLow % 128);
    buffer[used++] = 0x80;
    if (used > 112) {
        std::memset(buffer + used, 0, 128 - used);
        sha512Compress(state, buffer);
        used = 0;
    }
    std::memset(buffer + used, 0, 112 - used);
    // The 128-bit bit count.
    storeBe64(buffer + 112, (lengthHigh << 3) | (lengthLow >> 61));
    storeBe64(buffer + 120, lengthLow << 3);
    sha512Compress(state, buffer);
    unsigned char full[64];
    for (int i = 0; i < 8; ++i)
        storeBe64(full + 8 * i, state[i]);
    std::memcpy(digest, full, size_t(outputBytes));
}

void keccakF1600(zuint64 a[25])
{
    // Rho and pi walk the lanes along one cycle: lane keccakPi[i] takes the previous lane
    // rotated by the i-th triangular number.
    static const int keccakPi[24] = { 10, 7, 11, 17, 18, 3, 5, 16, 8, 21, 24, 4,
                                      15, 23, 19, 13, 12, 2, 20, 14, 22, 9, 6, 1 };
    static const int keccakRot[24] = { 1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 2, 14,
                                       27, 41, 56, 8, 25, 43, 62, 18, 39, 61, 20, 44 };
    for (int round = 0; round < 24; ++round) {
        zuint64 c0 = a[0] ^ a[5] ^ a[10] ^ a[15] ^ a[20];
        zuint64 c1 = a[1] ^ a[6] ^ a[11] ^ a[16] ^ a[21];
        zuint64 c2 = a[2] ^ a[7] ^ a[12] ^ a[17] ^ a[22];
        zuint64 c3 = a[3] ^ a[8] ^ a[13] ^ a[18] ^ a[23];
        zuint64 c4 = a[4] ^ a[9] ^ a[14] ^ a[19] ^ a[24];
        const zuint64 d0 = c4 ^ rotl64(c1, 1);
        const zuint64 d1 = c0 ^ rotl64(c2, 1);
        const zuint64 d2 = c1 ^ rotl64(c3, 1);
        const zuint64 d3 = c2 ^ rotl64(c4, 1);
        const zuint64 d4 = c3 ^ rotl64(c0, 1);
        for (int y = 0; y < 25; y += 5) {
            a[y] ^= d0;
            a[y + 1] ^= d1;
            a[y + 2] ^= d2;
            a[y + 3] ^= d3;
            a[y + 4] ^= d4;
        }
        zuint64 t = a[1];
        for (int i = 0; i < 24; ++i) {
            const int j = keccakPi[i];
            const zuint64 next = a[j];
            a[j] = rotl64(t, keccakRot[i]);
            t = next;
        }
        for (int y = 0; y < 25; y += 5) {
            c0 = a[y];
            c1 = a[y + 1];
            c2 = a[y + 2];
            c3 = a[y + 3];
            c4 = a[y + 4];
            a[y] = c0 ^ (~c1 & c2);
            a[y + 1] = c1 ^ (~c2 & c3);
            a[y + 2] = c2 ^ (~c3 & c4);
            a[y + 3] = c3 ^ (~c4 & c0);
            a[y + 4] = c4 ^ (~c0 & c1);
        }
        a[0] ^= keccakRC[round];
    }
}

void KeccakContext::init(int outputBits, unsigned char pad)
{
    std::memset(lanes, 0, sizeof lanes);
    outputBytes = outputBits / 8;
    // capacity = 2 * output bits; rate = 1600 - capacity.
    rateBytes = (1600 - 2 * outputBits) / 8;
    queued = 0;
    padByte = pad;
}

void KeccakContext::update(const unsigned char *data, size_t len)
{
    while (len) {
        // Whole blocks are absorbed straight from the input.
        if (queued == 0 && len >= size_t(rateBytes)) {
            for (int i = 0; i < rateBytes / 8; ++i)
                lanes[i] ^= loadLe64(data + 8 * i);
            keccakF1600(lanes);
            data += rateBytes;
            len -= size_t(rateBytes);
            continue;
        }
        const size_t take = len < size_t(rateBytes - queued) ? len : size_t(rateBytes - queued);
        std::memcpy(queue + queued, data, take);
        queued += int(take);
        data += take;
        len -= take;
        if (queued == rateBytes) {
            for (int i = 0; i < rateBytes / 8; ++i)
                lanes[i] ^= loadLe64(queue + 8 * i);
            keccakF1600(lanes);
            queued = 0;
        }
    }
}

void KeccakContext::finish(unsigned char *digest)
{
    std::memset(queue + queued, 0, size_t(rateBytes - queued));
    queue[queued] ^= padByte;
    queue[rateBytes - 1] ^= 0x80;
    for (int i = 0; i < rateBytes / 8; ++i)
        lanes[i] ^= loadLe64(queue + 8 * i);
    keccakF1600(lanes);
    // One squeeze block holds every output length used here.
    unsigned char out[200];
    for (int i = 0; i < 25; ++i)
        storeLe64(out + 8 * i, lanes[i]);
    std::memcpy(digest, out, size_t(outputBytes));
    queued = 0;
}

} // namespace ZoHash
