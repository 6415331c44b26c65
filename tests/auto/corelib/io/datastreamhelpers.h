#ifndef ZO_TESTS_DATASTREAMHELPERS_H
#define ZO_TESTS_DATASTREAMHELPERS_H

// Devices and probes for the data stream tests: a device that fails writes past a
// limit, a sequential one, and one that samples the heap on every read so that a test
// can see the largest amount a reader held while it waited for data.

#include "corelib/io/ziodevice.h"
#include "corelib/text/zbytearray.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// From the address sanitizer's run-time (its header is not installed here).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace ZoTest {

inline std::string hexOf(const ZByteArray &a)
{
    const ZByteArray h = a.toHex();
    return std::string(h.constData(), size_t(h.size()));
}

inline zint64 allocatedBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return zint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 mi = mallinfo2();
    return zint64(mi.uordblks + mi.hblkhd);
#endif
}

// Sequential reads from a fixed array.
class SequentialDevice : public ZIODevice
{
public:
    explicit SequentialDevice(const ZByteArray &data) : m_data(data) { open(ReadOnly | Unbuffered); }
    bool isSequential() const override { return true; }

protected:
    zint64 readData(char *data, zint64 maxSize) override
    {
        const zint64 n = std::min<zint64>(maxSize, m_data.size() - m_pos);
        std::memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    zint64 writeData(const char *, zint64) override { return -1; }

    ZByteArray m_data;
    zint64 m_pos = 0;
};

// Records the heap in use each time the reader asks for more bytes.
class AllocationWatchingDevice : public SequentialDevice
{
public:
    explicit AllocationWatchingDevice(const ZByteArray &data) : SequentialDevice(data) {}
    zint64 peakAllocated() const { return m_peak; }
    int readCalls() const { return m_calls; }

protected:
    zint64 readData(char *data, zint64 maxSize) override
    {
        ++m_calls;
        m_peak = std::max(m_peak, allocatedBytes());
        return SequentialDevice::readData(data, maxSize);
    }

private:
    zint64 m_peak = 0;
    int m_calls = 0;
};

// Appends to a byte array and accepts at most `limit` bytes in total.
class LimitedDevice : public ZIODevice
{
public:
    LimitedDevice(ZByteArray *target, int limit) : m_target(target), m_limit(limit)
    {
        open(WriteOnly | Unbuffered);
    }
    void setLimit(int limit) { m_limit = limit; }
    bool isSequential() const override { return true; }

protected:
    zint64 readData(char *, zint64) override { return -1; }
    zint64 writeData(const char *data, zint64 maxSize) override
    {
        const zint64 n = std::min<zint64>(maxSize, m_limit - m_target->size());
        if (n <= 0)
            return -1;
        m_target->append(data, int(n));
        return n;
    }

private:
    ZByteArray *m_target;
    int m_limit;
};

} // namespace ZoTest

#endif
