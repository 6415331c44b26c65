#include "corelib/io/znoncontiguousbytedevice_p.h"

#include "corelib/io/zbuffer.h"
#include "corelib/tools/zringbuffer_p.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Reads everything through nextChunk/advance, at most `step` bytes a time.
std::string consume(ZNonContiguousByteDevice &dev, zint64 step = -1)
{
    std::string out;
    for (int guard = 0; guard < 100000; ++guard) {
        zint64 len = 0;
        const char *chunk = dev.nextChunk(step, len);
        if (len == -1) {
            EXPECT_EQ(chunk, nullptr);
            break;
        }
        out.append(chunk, size_t(len));
        EXPECT_TRUE(dev.advance(len));
    }
    return out;
}

// A sequential source of fixed content.
class PipeDevice : public ZIODevice
{
public:
    explicit PipeDevice(std::string content) : content(std::move(content)) { open(ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    zint64 readData(char *data, zint64 maxSize) override
    {
        if (at >= content.size())
            return -1;
        const size_t n = std::min(size_t(maxSize), content.size() - at);
        memcpy(data, content.data() + at, n);
        at += n;
        return zint64(n);
    }
    zint64 writeData(const char *, zint64) override { return -1; }

private:
    std::string content;
    size_t at = 0;
};

} // namespace

TEST(ZNonContiguousByteDevice, ByteArrayChunksInPlace)
{
    ZByteArray empty;
    std::unique_ptr<ZNonContiguousByteDevice> none(ZNonContiguousByteDeviceFactory::create(&empty));
    zint64 len = 0;
    EXPECT_TRUE(none->atEnd());
    EXPECT_EQ(none->nextChunk(-1, len), nullptr);
    EXPECT_EQ(len, -1);

    ZByteArray array(100, 'x');
    std::unique_ptr<ZNonContiguousByteDevice> dev(ZNonContiguousByteDeviceFactory::create(&array));
    std::vector<std::pair<zint64, zint64>> progress;
    ZObject::connect(dev.get(), &ZNonContiguousByteDevice::readProgress,
                     [&](zint64 c, zint64 t) { progress.emplace_back(c, t); });
    EXPECT_EQ(dev->nextChunk(10, len), array.constData());
    EXPECT_EQ(len, 10);
    EXPECT_EQ(dev->nextChunk(-1, len), array.constData()) << "asking must not consume";
    EXPECT_EQ(len, 100);
    EXPECT_TRUE(dev->advance(30));
    EXPECT_EQ(dev->nextChunk(-1, len), array.constData() + 30);
    EXPECT_EQ(len, 70);
    EXPECT_EQ(progress, (std::vector<std::pair<zint64, zint64>>{ { 30, 100 } }));

    EXPECT_TRUE(dev->reset());
    EXPECT_EQ(consume(*dev, 7), std::string(100, 'x'));
    dev->disableReset();
    EXPECT_FALSE(dev->reset());
    EXPECT_TRUE(dev->atEnd());
}

TEST(ZNonContiguousByteDevice, RingBufferAcrossBlocks)
{
    auto ring = ZSharedPointer<ZRingBuffer>(new ZRingBuffer(8));
    std::string expected;
    for (int i = 0; i < 6; ++i) {
        std::string part(size_t(5 + i), char('a' + i));
        memcpy(ring->reserve(int(part.size())), part.data(), part.size());
        expected += part;
    }
    ring->free(3);
    expected.erase(0, 3);
    std::unique_ptr<ZNonContiguousByteDevice> dev(ZNonContiguousByteDeviceFactory::create(ring));
    EXPECT_EQ(dev->size(), zint64(expected.size()));
    EXPECT_EQ(consume(*dev, 4), expected);
    EXPECT_TRUE(dev->atEnd());
    EXPECT_TRUE(dev->reset());
    EXPECT_EQ(consume(*dev), expected);
}

TEST(ZNonContiguousByteDevice, BufferViewStartsAtTheBufferPosition)
{
    ZByteArray array("0123456789");
    ZBuffer buffer(&array);
    ASSERT_TRUE(buffer.open(ZIODevice::ReadOnly));
    ASSERT_TRUE(buffer.seek(4));
    std::unique_ptr<ZNonContiguousByteDevice> dev(ZNonContiguousByteDeviceFactory::create(&buffer));
    EXPECT_NE(dynamic_cast<ZNonContiguousByteDeviceBufferImpl *>(dev.get()), nullptr);
    EXPECT_EQ(dev->size(), 6);
    zint64 len = 0;
    EXPECT_EQ(dev->nextChunk(-1, len), array.constData() + 4) << "the view must not copy";
    int progressSignals = 0;
    ZObject::connect(dev.get(), &ZNonContiguousByteDevice::readProgress, [&](zint64, zint64) { ++progressSignals; });
    EXPECT_EQ(consume(*dev), "456789");
    EXPECT_GT(progressSignals, 0) << "the inner device's progress is forwarded";
}

TEST(ZNonContiguousByteDevice, GenericDevice)
{
    PipeDevice pipe("hello world");
    std::unique_ptr<ZNonContiguousByteDevice> dev(ZNonContiguousByteDeviceFactory::create(&pipe));
    EXPECT_EQ(dev->size(), -1);
    std::vector<std::pair<zint64, zint64>> progress;
    ZObject::connect(dev.get(), &ZNonContiguousByteDevice::readProgress,
                     [&](zint64 c, zint64 t) { progress.emplace_back(c, t); });

    zint64 len = 0;
    const char *chunk = dev->nextChunk(3, len);
    ASSERT_EQ(len, 3);
    EXPECT_EQ(std::string(chunk, 3), "hel");
    // Consuming past the chunk drops the extra bytes from the device.
    EXPECT_TRUE(dev->advance(6));
    EXPECT_EQ(consume(*dev), "world");
    EXPECT_TRUE(dev->atEnd());
    ASSERT_FALSE(progress.empty());
    for (const auto &p : progress)
        EXPECT_EQ(p.first, p.second) << "unknown size reports current as total";
    EXPECT_EQ(progress.back().first, 11);

    // A random-access source rewinds to where it stood at construction.
    ZByteArray array("abcdef");
    ZBuffer buffer(&array);
    ASSERT_TRUE(buffer.open(ZIODevice::ReadOnly));
    ASSERT_TRUE(buffer.seek(2));
    ZNonContiguousByteDeviceIoDeviceImpl generic(&buffer);
    EXPECT_EQ(generic.size(), 4);
    EXPECT_EQ(consume(generic), "cdef");
    EXPECT_TRUE(generic.reset());
    EXPECT_EQ(consume(generic), "cdef");
}

TEST(ZNonContiguousByteDevice, WrappingDevice)
{
    ZByteArray array("12345");
    std::unique_ptr<ZNonContiguousByteDevice> bytes(ZNonContiguousByteDeviceFactory::create(&array));
    std::unique_ptr<ZIODevice> wrapped(ZNonContiguousByteDeviceFactory::wrap(bytes.get()));
    EXPECT_FALSE(wrapped->isSequential());
    EXPECT_EQ(wrapped->size(), 5);
    EXPECT_EQ(std::string(wrapped->readAll().constData()), "12345");
    EXPECT_TRUE(wrapped->atEnd());
    EXPECT_EQ(wrapped->write("x"), -1);

    PipeDevice pipe("stream");
    std::unique_ptr<ZNonContiguousByteDevice> seq(ZNonContiguousByteDeviceFactory::create(&pipe));
    std::unique_ptr<ZIODevice> wrappedSeq(ZNonContiguousByteDeviceFactory::wrap(seq.get()));
    EXPECT_TRUE(wrappedSeq->isSequential());
    EXPECT_EQ(wrappedSeq->size(), 0);
    ZByteArray all = wrappedSeq->readAll();
    EXPECT_EQ(std::string(all.constData(), size_t(all.size())), "stream");
}
