// The untyped hash table engine, the hash functions and the process-wide seed.

#include "corelib/tools/zhash.h"

#include "corelib/text/zbytearray.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zstring.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

ZBasicAtomicInt zo_zhash_seed(-1);

namespace {

// Polynomial hash h = 31 * h + u over unsigned units; bytes and UTF-16 units enter
// alike, so equal Latin-1 text hashes equally in every form.
template <typename Unit>
inline uint polynomialHash(const Unit *p, zsizetype n, uint seed) noexcept
{
    uint h = seed;
    for (zsizetype i = 0; i < n; ++i)
        h = 31 * h + uint(p[i]);
    return h;
}

uint createHashSeed()
{
    const ZByteArray env = zgetenv("ZO_HASH_SEED");
    if (!env.isNull())
        return env.toUInt(nullptr, 10);

    uint seed = 0;
    const zint64 msecs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
    seed ^= uint(zuint64(msecs) & 0xffffffffu);
    seed ^= uint(zuint64(msecs) >> 32);
    const zint64 pid = zint64(::getpid());
    seed ^= uint(zuint64(pid) & 0xffffffffu);
    seed ^= uint(zuint64(pid) >> 32);
    // The stack address adds what varies between runs started in the same millisecond.
    seed ^= uint(reinterpret_cast<zuintptr>(&seed));
    return seed;
}

void ensureHashSeed()
{
    if (zo_zhash_seed.load() != -1)
        return;
    const int seed = int(createHashSeed() & 0x7fffffffu);
    zo_zhash_seed.testAndSetRelaxed(-1, seed);
}

// Bucket counts are 2^n plus these offsets: primes just above powers of two up to 2^26.
const uchar bucketPrimeOffsets[32] = {
    0, 0, 1, 3, 1, 5, 3, 3, 1, 9, 7, 5, 3, 17, 27, 3,
    1, 29, 3, 21, 7, 17, 15, 9, 43, 35, 15, 0, 0, 0, 0, 0
};

const int MinimumBits = 4;

inline int bucketCountForBits(int bits)
{
    return int((uint(1) << bits) + bucketPrimeOffsets[bits]);
}

int bitsForCapacity(int capacity)
{
    int bits = 0;
    int c = capacity;
    while (c > 1) {
        c >>= 1;
        ++bits;
    }
    if (bucketCountForBits(bits) < capacity)
        ++bits;
    return bits;
}

// Buckets whose chain heads are fetched ahead while walking a whole table.
const int PrefetchDistance = 8;

// Remainder by a fixed divisor through one multiplication (exact for every 32-bit
// dividend and divisor): a table move takes one remainder per run of nodes.
class BucketIndexer
{
public:
    explicit BucketIndexer(uint divisor) : m_divisor(divisor), m_multiplier(~zuint64(0) / divisor + 1) {}
    uint operator()(uint h) const
    {
        const zuint64 lowBits = m_multiplier * h;
        return uint((static_cast<unsigned __int128>(lowBits) * m_divisor) >> 64);
    }

private:
    zuint64 m_divisor;
    zuint64 m_multiplier;
};

// The multiplier of ZHashData::bucketIndex(), the same remainder as BucketIndexer.
zuint64 bucketMultiplierFor(int bucketCount)
{
    return bucketCount > 0 ? ~zuint64(0) / uint(bucketCount) + 1 : 0;
}

ZHashData::Node **allocateBuckets(int count)
{
    return static_cast<ZHashData::Node **>(::operator new(size_t(count) * sizeof(ZHashData::Node *)));
}

} // namespace

const ZHashData ZHashData::shared_null = {
    nullptr, nullptr, Z_REFCOUNT_INITIALIZE_STATIC, 0, 0, MinimumBits, 0, 0, 0, 1, 0, 0,
    0, nullptr, nullptr, nullptr, nullptr
};

ZHashData &ZHashData::operator=(const ZHashData &other) noexcept
{
    std::memcpy(static_cast<void *>(this), static_cast<const void *>(&other), sizeof(ZHashData));
    return *this;
}

// Pooled nodes lose the allocator's own checks, so sanitized builds mark free nodes and the
// unused rest of a chunk as unaddressable themselves.
#if defined(__SANITIZE_ADDRESS__)
#  include <sanitizer/asan_interface.h>
#  define ZO_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#  define ZO_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#  define ZO_POISON(p, n) ((void)(p), (void)(n))
#  define ZO_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Chunks stay below the C library's mmap threshold, so building and freeing large
// tables does not map and unmap memory over and over.
const size_t MaximumChunkBytes = 64 * 1024;
const int MinimumChunkNodes = 8;

inline size_t chunkHeaderSize(int nodeAlign)
{
    return zMax(sizeof(void *), size_t(nodeAlign));
}

} // namespace

void *ZHashData::allocateNode(int nodeAlign)
{
    if (freeNodes) {
        void *node = freeNodes;
        ZO_UNPOISON(node, size_t(nodeSize));
        freeNodes = *static_cast<void **>(node);
        return node;
    }
    if (chunkCursor == chunkEnd) {
        // Chunks grow with the table: small tables stay small, large ones take few chunks.
        const size_t header = chunkHeaderSize(nodeAlign);
        const size_t most = zMax(size_t(1), (MaximumChunkBytes - header) / size_t(nodeSize));
        const size_t count = zMin(size_t(zMax(size, MinimumChunkNodes)), most);
        const size_t bytes = header + count * size_t(nodeSize);
        void *chunk = alignedNodes ? zMallocAligned(bytes, size_t(nodeAlign)) : std::malloc(bytes);
        if (!chunk)
            zBadAlloc();
        *static_cast<void **>(chunk) = chunks;
        chunks = chunk;
        chunkCursor = static_cast<char *>(chunk) + header;
        chunkEnd = chunkCursor + count * size_t(nodeSize);
        ZO_POISON(chunkCursor, count * size_t(nodeSize));
    }
    void *node = chunkCursor;
    chunkCursor += nodeSize;
    ZO_UNPOISON(node, size_t(nodeSize));
    return node;
}

void ZHashData::freeNode(void *node)
{
    *static_cast<void **>(node) = freeNodes;
    freeNodes = node;
    ZO_POISON(static_cast<char *>(node) + sizeof(void *), size_t(nodeSize) - sizeof(void *));
}

ZHashData *ZHashData::detach_helper(void (*node_duplicate)(Node *, void *), void (*node_delete)(Node *),
                                    int nodeSize, int nodeAlign)
{
    if (this == &shared_null)
        ensureHashSeed();

    ZHashData *d = static_cast<ZHashData *>(std::malloc(sizeof(ZHashData)));
    if (!d)
        zBadAlloc();
    new (d) ZHashData;
    d->endLink = nullptr;
    d->buckets = nullptr;
    d->ref.initializeOwned();
    d->size = size;
    d->nodeSize = nodeSize;
    d->minimumBits = minimumBits;
    d->tableBits = tableBits;
    d->bucketCount = bucketCount;
    d->seed = uint(zo_zhash_seed.load());
    d->sharable = 1;
    d->alignedNodes = nodeAlign > 8 ? 1 : 0;
    d->reserved = 0;
    d->bucketMultiplier = bucketMultiplierFor(bucketCount);
    d->freeNodes = nullptr;
    d->chunkCursor = nullptr;
    d->chunkEnd = nullptr;
    d->chunks = nullptr;

    if (bucketCount > 0) {
        try {
            d->buckets = allocateBuckets(bucketCount);
        } catch (...) {
            d->bucketCount = 0;
            d->free_helper(node_delete);
            throw;
        }

        Node *e = reinterpret_cast<Node *>(this);
        Node *de = reinterpret_cast<Node *>(d);
        for (int i = 0; i < bucketCount; ++i) {
            Node **nextNode = &d->buckets[i];
            Node *oldNode = buckets[i];
            while (oldNode != e) {
                void *storage = d->allocateNode(nodeAlign);
                try {
                    node_duplicate(oldNode, storage);
                } catch (...) {
                    d->freeNode(storage);
                    *nextNode = de;
                    d->bucketCount = i + 1;
                    d->free_helper(node_delete);
                    throw;
                }
                Node *dup = static_cast<Node *>(storage);
                *nextNode = dup;
                nextNode = &dup->next;
                oldNode = oldNode->next;
            }
            *nextNode = de;
        }
    }
    return d;
}

void ZHashData::free_helper(void (*node_delete)(Node *))
{
    if (node_delete) {
        Node *e = reinterpret_cast<Node *>(this);
        for (int i = 0; i < bucketCount; ++i) {
            if (i + PrefetchDistance < bucketCount)
                __builtin_prefetch(buckets[i + PrefetchDistance]);
            Node *cur = buckets[i];
            while (cur != e) {
                Node *next = cur->next;
                node_delete(cur);
                cur = next;
            }
        }
    }
    for (void *chunk = chunks; chunk;) {
        void *next = *static_cast<void **>(chunk);
        if (alignedNodes)
            zFreeAligned(chunk);
        else
            std::free(chunk);
        chunk = next;
    }
    ::operator delete(buckets);
    this->~ZHashData();
    std::free(this);
}

ZHashData::Node *ZHashData::firstNode()
{
    Node *e = reinterpret_cast<Node *>(this);
    for (int i = 0; i < bucketCount; ++i) {
        if (buckets[i] != e)
            return buckets[i];
    }
    return e;
}

ZHashData::Node *ZHashData::nextNode(Node *node)
{
    Node *next = node->next;
    if (!next) {
        zo_assert_x("ZHash", "Iterating beyond end()", "tools/zhash", __LINE__);
        return node;
    }
    if (next->next)
        return next;

    ZHashData *d = reinterpret_cast<ZHashData *>(next);
    Node *e = next;
    for (int i = int(node->hashValue % uint(d->bucketCount)) + 1; i < d->bucketCount; ++i) {
        if (d->buckets[i] != e)
            return d->buckets[i];
    }
    return e;
}

ZHashData::Node *ZHashData::previousNode(Node *node)
{
    Node *e = node;
    while (e->next)
        e = e->next;
    ZHashData *d = reinterpret_cast<ZHashData *>(e);

    int start = node == e ? d->bucketCount - 1 : int(node->hashValue % uint(d->bucketCount));
    Node *sentinel = node;
    for (int i = start; i >= 0; --i) {
        Node *head = d->buckets[i];
        if (head != sentinel) {
            Node *prev = head;
            while (prev->next != sentinel)
                prev = prev->next;
            return prev;
        }
        sentinel = e;
    }
    zo_assert_x("ZHash", "Iterating backward beyond begin()", "tools/zhash", __LINE__);
    return e;
}

void ZHashData::rehash(int hint)
{
    int bits;
    if (hint < 0) {
        bits = zMax(bitsForCapacity(-hint), MinimumBits);
        minimumBits = short(bits);
        while (bucketCountForBits(bits) < (size >> 1))
            ++bits;
    } else {
        bits = zMax(hint, MinimumBits);
    }
    if (bits == tableBits)
        return;

    Node *e = reinterpret_cast<Node *>(this);
    Node **oldBuckets = buckets;
    const int oldCount = bucketCount;
    const int newCount = bucketCountForBits(bits);
    buckets = allocateBuckets(newCount);
    for (int i = 0; i < newCount; ++i)
        buckets[i] = e;
    tableBits = short(bits);
    bucketCount = newCount;
    bucketMultiplier = bucketMultiplierFor(newCount);

    // Runs of equal hashes move whole, so the values of one key stay adjacent and ordered.
    // The old chains are visited in bucket order, so their nodes arrive in no useful memory
    // order: fetching the heads a few buckets ahead overlaps those cache misses.
    const BucketIndexer bucketOf{uint(newCount)};
    for (int i = 0; i < oldCount; ++i) {
        if (i + PrefetchDistance < oldCount)
            __builtin_prefetch(oldBuckets[i + PrefetchDistance]);
        Node *first = oldBuckets[i];
        while (first != e) {
            const uint h = first->hashValue;
            Node *last = first;
            while (last->next != e && last->next->hashValue == h)
                last = last->next;
            Node *afterLast = last->next;
            Node **tail = &buckets[bucketOf(h)];
            while (*tail != e)
                tail = &(*tail)->next;
            last->next = e;
            *tail = first;
            first = afterLast;
        }
    }
    ::operator delete(oldBuckets);
}

bool ZHashData::willGrow()
{
    if (size >= bucketCount) {
        rehash(tableBits + 1);
        return true;
    }
    return false;
}

void ZHashData::hasShrunk()
{
    if (size <= (bucketCount >> 3) && tableBits > minimumBits)
        rehash(zMax(int(tableBits) - 2, int(minimumBits)));
}

uint zHash(const ZByteArray &key, uint seed) noexcept
{
    return polynomialHash(reinterpret_cast<const uchar *>(key.constData()), key.size(), seed);
}

uint zHash(const ZString &key, uint seed) noexcept
{
    return polynomialHash(reinterpret_cast<const ushort *>(key.constData()), key.size(), seed);
}

uint zHash(ZLatin1String key, uint seed) noexcept
{
    return polynomialHash(reinterpret_cast<const uchar *>(key.latin1()), key.size(), seed);
}

uint zHash(ZChar key, uint seed) noexcept
{
    return uint(key.unicode()) ^ seed;
}

// Zero of either sign hashes to the seed, so that +0.0 and -0.0, which compare
// equal, land together; every other value hashes its bytes.
uint zHash(float key, uint seed) noexcept
{
    if (key == 0.0f)
        return seed;
    uchar bytes[sizeof(float)];
    std::memcpy(bytes, &key, sizeof(float));
    return polynomialHash(bytes, zsizetype(sizeof(float)), seed);
}

uint zHash(double key, uint seed) noexcept
{
    if (key == 0.0)
        return seed;
    uchar bytes[sizeof(double)];
    std::memcpy(bytes, &key, sizeof(double));
    return polynomialHash(bytes, zsizetype(sizeof(double)), seed);
}

// Long double keys hash as doubles: the extended format's padding bytes are unset.
uint zHash(long double key, uint seed) noexcept
{
    return zHash(double(key), seed);
}

uint zo_hash(const ZString &key) noexcept
{
    const ushort *p = reinterpret_cast<const ushort *>(key.constData());
    const int n = key.size();
    uint h = 0;
    for (int i = 0; i < n; ++i) {
        h = (h << 4) + p[i];
        h ^= (h & 0xf0000000u) >> 23;
        h &= 0x0fffffffu;
    }
    return h;
}
