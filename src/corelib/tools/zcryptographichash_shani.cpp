// SHA-1 and SHA-256 block functions on the processor's SHA instructions. Only this file is
// built for them, function by function, so the rest of the library keeps its baseline
// instruction set; the caller picks these only when the processor reports the extensions.
#include "corelib/tools/zcryptographichash_p.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

#define ZO_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

namespace ZoHash {

ZO_SHA_TARGET void sha256BlocksShaNi(zuint32 *state, const unsigned char *data, size_t blocks)
{
    // Words are big-endian in the message.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bll, 0x0405060700010203ll);

    // The round instruction keeps the state as ABEF and CDGH.
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i *>(state));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i *>(state + 4));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xb1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1b);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xf0);

    for (; blocks; --blocks, data += 64) {
        const __m128i abefStart = abef;
        const __m128i cdghStart = cdgh;
        __m128i w[4];
#pragma GCC unroll 16
        for (int g = 0; g < 16; ++g) {
            // w[g % 4] holds message words 4g..4g+3.
            if (g < 4) {
                w[g] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 16 * g)),
                                        byteSwap);
            } else {
                __m128i t = _mm_sha256msg1_epu32(w[g & 3], w[(g + 1) & 3]);
                t = _mm_add_epi32(t, _mm_alignr_epi8(w[(g + 3) & 3], w[(g + 2) & 3], 4));
                w[g & 3] = _mm_sha256msg2_epu32(t, w[(g + 3) & 3]);
            }
            __m128i wk = _mm_add_epi32(w[g & 3], _mm_load_si128(reinterpret_cast<const __m128i *>(sha256RoundConstants + 4 * g)));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
            wk = _mm_shuffle_epi32(wk, 0x0e);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, wk);
        }
        abef = _mm_add_epi32(abef, abefStart);
        cdgh = _mm_add_epi32(cdgh, cdghStart);
    }

    const __m128i feba = _mm_shuffle_epi32(abef, 0x1b);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xb1);
    dcba = _mm_blend_epi16(feba, dchg, 0xf0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state + 4), hgfe);
}

ZO_SHA_TARGET void sha1BlocksShaNi(zuint32 *state, const unsigned char *data, size_t blocks)
{
    // The whole 16 bytes reversed: the first message word lands in the top lane, where
    // the round instruction expects it, big-endian as the message stores it.
    const __m128i reverse = _mm_set_epi64x(0x0001020304050607ll, 0x08090a0b0c0d0e0fll);

    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(state)), 0x1b);
    __m128i e0 = _mm_set_epi32(int(state[4]), 0, 0, 0);

    for (; blocks; --blocks, data += 64) {
        const __m128i abcdStart = abcd;
        const __m128i eStart = e0;
        __m128i w0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data)), reverse);
        __m128i w1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 16)), reverse);
        __m128i w2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 32)), reverse);
        __m128i w3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 48)), reverse);
        __m128i e1;

        // Four rounds on words w (rounds 4g..4g+3, function f); the next group's E comes
        // from this group's A.
#define ZO_SHA1_GROUP_FIRST(w, f) \
        e0 = _mm_add_epi32(e0, w); \
        e1 = abcd; \
        abcd = _mm_sha1rnds4_epu32(abcd, e0, f);
#define ZO_SHA1_GROUP(eIn, eOut, w, f) \
        eIn = _mm_sha1nexte_epu32(eIn, w); \
        eOut = abcd; \
        abcd = _mm_sha1rnds4_epu32(abcd, eIn, f);
        // Message words 4g..4g+3 from the four groups before: W[t-16] ^ W[t-14] (msg1),
        // ^ W[t-8], then W[t-3] and the rotation (msg2).
#define ZO_SHA1_SCHEDULE(wm4, wm3, wm2, wm1) \
        wm4 = _mm_sha1msg2_epu32(_mm_xor_si128(_mm_sha1msg1_epu32(wm4, wm3), wm2), wm1);

        ZO_SHA1_GROUP_FIRST(w0, 0)
        ZO_SHA1_GROUP(e1, e0, w1, 0)
        ZO_SHA1_GROUP(e0, e1, w2, 0)
        ZO_SHA1_GROUP(e1, e0, w3, 0)
        ZO_SHA1_SCHEDULE(w0, w1, w2, w3) ZO_SHA1_GROUP(e0, e1, w0, 0)
        ZO_SHA1_SCHEDULE(w1, w2, w3, w0) ZO_SHA1_GROUP(e1, e0, w1, 1)
        ZO_SHA1_SCHEDULE(w2, w3, w0, w1) ZO_SHA1_GROUP(e0, e1, w2, 1)
        ZO_SHA1_SCHEDULE(w3, w0, w1, w2) ZO_SHA1_GROUP(e1, e0, w3, 1)
        ZO_SHA1_SCHEDULE(w0, w1, w2, w3) ZO_SHA1_GROUP(e0, e1, w0, 1)
        ZO_SHA1_SCHEDULE(w1, w2, w3, w0) ZO_SHA1_GROUP(e1, e0, w1, 1)
        ZO_SHA1_SCHEDULE(w2, w3, w0, w1) ZO_SHA1_GROUP(e0, e1, w2, 2)
        ZO_SHA1_SCHEDULE(w3, w0, w1, w2) ZO_SHA1_GROUP(e1, e0, w3, 2)
        ZO_SHA1_SCHEDULE(w0, w1, w2, w3) ZO_SHA1_GROUP(e0, e1, w0, 2)
        ZO_SHA1_SCHEDULE(w1, w2, w3, w0) ZO_SHA1_GROUP(e1, e0, w1, 2)
        ZO_SHA1_SCHEDULE(w2, w3, w0, w1) ZO_SHA1_GROUP(e0, e1, w2, 2)
        ZO_SHA1_SCHEDULE(w3, w0, w1, w2) ZO_SHA1_GROUP(e1, e0, w3, 3)
        ZO_SHA1_SCHEDULE(w0, w1, w2, w3) ZO_SHA1_GROUP(e0, e1, w0, 3)
        ZO_SHA1_SCHEDULE(w1, w2, w3, w0) ZO_SHA1_GROUP(e1, e0, w1, 3)
        ZO_SHA1_SCHEDULE(w2, w3, w0, w1) ZO_SHA1_GROUP(e0, e1, w2, 3)
        ZO_SHA1_SCHEDULE(w3, w0, w1, w2) ZO_SHA1_GROUP(e1, e0, w3, 3)
#undef ZO_SHA1_GROUP_FIRST
#undef ZO_SHA1_GROUP
#undef ZO_SHA1_SCHEDULE

        // E after the last group is A of the group before it, rotated, plus the saved E.
        e0 = _mm_sha1nexte_epu32(e0, eStart);
        abcd = _mm_add_epi32(abcd, abcdStart);
    }

    _mm_storeu_si128(reinterpret_cast<__m128i *>(state), _mm_shuffle_epi32(abcd, 0x1b));
    state[4] = zuint32(_mm_extract_epi32(e0, 3));
}

bool shaInstructionsPresent()
{
    // SHA (leaf 7, EBX bit 29) with the SSSE3 and SSE4.1 shuffles the functions use.
    unsigned int eax, ebx, ecx, edx;
    if (__get_cpuid_max(0, nullptr) < 7)
        return false;
    __cpuid(1, eax, ebx, ecx, edx);
    if (!(ecx & (1u << 9)) || !(ecx & (1u << 19)))
        return false;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    return (ebx & (1u << 29)) != 0;
}

} // namespace ZoHash

#else

namespace ZoHash {

void sha256BlocksShaNi(zuint32 *, const unsigned char *, size_t) { Z_UNREACHABLE(); }
void sha1BlocksShaNi(zuint32 *, const unsigned char *, size_t) { Z_UNREACHABLE(); }
bool shaInstructionsPresent() { return false; }

} // namespace ZoHash

#endif
