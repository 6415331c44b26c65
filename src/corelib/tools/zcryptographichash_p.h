#ifndef ZCRYPTOGRAPHICHASH_P_H
#define ZCRYPTOGRAPHICHASH_P_H

#include "corelib/global/zglobal.h"

#include <cstddef>

// The running contexts of the digest algorithms. Each keeps its partial block so that data
// may arrive in pieces; finish() pads and writes the digest and leaves the context spent,
// so callers finish a copy when they want to go on.
namespace ZoHash {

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

} // namespace ZoHash

#endif // ZCRYPTOGRAPHICHASH_P_H
