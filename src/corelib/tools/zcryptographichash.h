#ifndef ZCRYPTOGRAPHICHASH_H
#define ZCRYPTOGRAPHICHASH_H

#include "corelib/global/zglobal.h"
#include "corelib/text/zbytearray.h"

class ZCryptographicHashPrivate;
class ZIODevice;

// Message digests of data fed piece by piece. result() finishes a copy of the running
// state, so more data may follow and the next result() covers everything since reset().
// The "Sha3" values are the final-round Keccak submission, not FIPS 202 SHA-3.
class Z_CORE_EXPORT ZCryptographicHash
{
public:
    enum Algorithm {
        AlgorithmMd4 = 0,
        AlgorithmMd5 = 1,
        AlgorithmSha1 = 2,
        AlgorithmSha224 = 3,
        AlgorithmSha256 = 4,
        AlgorithmSha384 = 5,
        AlgorithmSha512 = 6,
        AlgorithmSha3_224 = 7,
        AlgorithmSha3_256 = 8,
        AlgorithmSha3_384 = 9,
        AlgorithmSha3_512 = 10
    };

    explicit ZCryptographicHash(Algorithm method);
    ~ZCryptographicHash();

    void reset();

    void addData(const char *data, int length);
    void addData(const ZByteArray &data);
    // Reads the device to its end; false when it is not open for reading.
    bool addData(ZIODevice *device);

    ZByteArray result() const;

    static ZByteArray hash(const ZByteArray &data, Algorithm method);

private:
    Z_DISABLE_COPY(ZCryptographicHash)
    ZCryptographicHashPrivate *d;
};

#endif // ZCRYPTOGRAPHICHASH_H
