#ifndef ZCRYPTOGRAPHICHASH_P_H
#define ZCRYPTOGRAPHICHASH_P_H

#include "corelib/global/zglobal.h"

#include <cstddef>

class ZByteArray;

// The running contexts of the digest algorithms. Each keeps its partial block so that data
// may arrive in pieces; finish() pads and writes the digest and leaves the context spent,
// so callers finish a copy when they want to go on.
namespace ZoHash {

extern const zuint32 sha256RoundConstants[64];

// MD4 and MD5 share the little-endian Merkle-Damgard frame.
struct Md4Context
{
    void init();
    void update(const unsigned char *data, size_t len);
    void finish(unsigned char *digest);

    zuint32 state[4];
    zuint64 length;
    unsigned char buffer[64];
};

struct Md5Context
{
    void init();
    void update(const unsigned char *data, size_t len);
    void finish(unsigned char *digest);

    zuint32 state[4];
    zuint64 length;
    unsigned char buffer[64];
};

struct Sha1Context
{
    void init();
    void update(const unsigned char *data, size_t len);
    void finish(unsigned char *digest);

    zuint32 state[5];
    zuint64 length;
    unsigned char buffer[64];
};

// SHA-224 and SHA-256; outputBytes says which.
struct Sha256Context
{
    void init(int outputBytes);
    void update(const unsigned char *data, size_t len);
    void finish(unsigned char *digest);

    zuint32 state[8];
    zuint64 length;
    int outputBytes;
    unsigned char buffer[64];
};

// SHA-384 and SHA-512.
struct Sha512Context
{
    void init(int outputBytes);
    void update(const unsigned char *data, size_t len);
    void finish(unsigned char *digest);

    zuint64 state[8];
    zuint64 lengthLow, lengthHigh;
    int outputBytes;
    unsigned char buffer[128];
};

// The Keccak sponge over Keccak-f[1600]. padByte is the first padding byte: 0x01 for the
// final-round Keccak submission that the hash uses.
struct Z_CORE_EXPORT KeccakContext
{
    void init(int outputBits, unsigned char padByte = 0x01);
    void update(const unsigned char *data, size_t len);
    void finish(unsigned char *digest);

    zuint64 lanes[25];
    int rateBytes;
    int outputBytes;
    int queued;
    unsigned char padByte;
    unsigned char queue[200];
};

void keccakF1600(zuint64 lanes[25]);

// Runs `blocks` consecutive 64-byte blocks through a compress function.
typedef void (*BlockFunction)(zuint32 *state, const unsigned char *data, size_t blocks);
void sha1BlocksPortable(zuint32 *state, const unsigned char *data, size_t blocks);
void sha256BlocksPortable(zuint32 *state, const unsigned char *data, size_t blocks);
// On the processor's SHA instructions; call only when shaInstructionsPresent().
void sha1BlocksShaNi(zuint32 *state, const unsigned char *data, size_t blocks);
void sha256BlocksShaNi(zuint32 *state, const unsigned char *data, size_t blocks);
bool shaInstructionsPresent();

// Whether a ZO_NO_CPU_FEATURE value keeps SHA-1 and SHA-256 off the SHA instructions:
// it names "sha", or "ssse3" or "sse4.1", which that code also uses.
Z_CORE_EXPORT bool shaSwitchedOffBy(const ZByteArray &value);

// Whether SHA-1 and SHA-256 may run on the SHA instructions: the processor has them and
// ZO_NO_CPU_FEATURE (read once) does not switch them off.
Z_CORE_EXPORT bool shaInstructionsUsable();

// For tests: which code the SHA-1 and SHA-256 contexts run from now on. Instructions
// falls back to Portable when they are not usable. Returns the previous choice.
enum class ShaImplementation { Portable, Instructions };
Z_CORE_EXPORT ShaImplementation setShaImplementation(ShaImplementation implementation);

} // namespace ZoHash

#endif // ZCRYPTOGRAPHICHASH_P_H
