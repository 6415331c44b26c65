#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetaobject.h"

#include "shared/coreapplicationfixture.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string str(const ZByteArray &a)
{
    return std::string(a.constData(), size_t(a.size()));
}

class ZBufferSignals : public CoreApplicationFixture
{
protected:
    void connectCounters(ZBuffer &buffer)
    {
        ZObject::connect(&buffer, &ZIODevice::bytesWritten, [this](zint64 n) { written.push_back(n); });
        ZObject::connect(&buffer, &ZIODevice::readyRead, [this] { ++readyReads; });
    }
    std::vector<zint64> written;
    int readyReads = 0;
};

} // namespace

TEST(ZBuffer, OpenModes)
{
    ZByteArray array("abc");
    {
        ZBuffer buffer(&array);
        ASSERT_TRUE(buffer.open(ZIODevice::Append));
        EXPECT_TRUE(buffer.isWritable());
        EXPECT_FALSE(buffer.isReadable());
        EXPECT_EQ(buffer.pos(), 3);
        EXPECT_EQ(buffer.write("de"), 2);
        EXPECT_EQ(str(array), "abcde");
    }
    {
        ZBuffer buffer(&array);
        ASSERT_TRUE(buffer.open(ZIODevice::Truncate));
        EXPECT_TRUE(array.isEmpty());
        EXPECT_TRUE(buffer.openMode() & ZIODevice::Unbuffered);
    }
    {
        ZBuffer buffer;
        ZoTest::WarningCapture warnings;
        EXPECT_FALSE(buffer.open(ZIODevice::Text));
        EXPECT_EQ(warnings.last(), "ZBuffer::open: Buffer access not specified");
        EXPECT_FALSE(buffer.isOpen());
    }
}

TEST(ZBuffer, ArrayCanChangeOnlyWhileClosed)
{
    ZByteArray outside("outside");
    ZBuffer buffer;
    buffer.setData("inner", 5);
    EXPECT_EQ(str(buffer.data()), "inner");
    ASSERT_TRUE(buffer.open(ZIODevice::ReadOnly));

    ZoTest::WarningCapture warnings;
    buffer.setBuffer(&outside);
    EXPECT_EQ(warnings.last(), "ZBuffer::setBuffer: Buffer is open");
    buffer.setData(ZByteArray("other"));
    EXPECT_EQ(warnings.last(), "ZBuffer::setData: Buffer is open");
    EXPECT_EQ(str(buffer.readAll()), "inner");
    buffer.close();

    buffer.setBuffer(&outside);
    EXPECT_EQ(&buffer.buffer(), &outside);
    buffer.setBuffer(nullptr);
    EXPECT_TRUE(buffer.buffer().isEmpty()) << "the internal array is emptied when selected again";
}

TEST(ZBuffer, ReadWriteAndSeek)
{
    ZBuffer buffer;
    ASSERT_TRUE(buffer.open(ZIODevice::ReadWrite));
    EXPECT_EQ(buffer.write("line one\nline two"), 17);
    EXPECT_TRUE(buffer.atEnd());
    char c;
    EXPECT_EQ(buffer.read(&c, 1), 0) << "reading at the end is 0, not an error";

    ASSERT_TRUE(buffer.seek(5));
    EXPECT_TRUE(buffer.canReadLine());
    EXPECT_EQ(str(buffer.readLine()), "one\n");
    EXPECT_FALSE(buffer.canReadLine());
    EXPECT_EQ(str(buffer.readAll()), "line two");

    // Overwrite in the middle; the size stays.
    ASSERT_TRUE(buffer.seek(0));
    EXPECT_EQ(buffer.write("LINE"), 4);
    EXPECT_EQ(str(buffer.data()), "LINE one\nline two");

    // Peeking does not move; a whole-array peek from 0 shares the array.
    ASSERT_TRUE(buffer.seek(0));
    ZByteArray whole = buffer.peek(1000);
    EXPECT_TRUE(whole.isSharedWith(buffer.buffer()));
    ASSERT_TRUE(buffer.seek(9));
    EXPECT_EQ(str(buffer.peek(4)), "line");
    EXPECT_EQ(buffer.pos(), 9);
    char part[8];
    EXPECT_EQ(buffer.peek(part, 100), 8);
    EXPECT_EQ(std::string(part, 8), "line two");
    EXPECT_EQ(buffer.pos(), 9);
}

TEST(ZBuffer, SeekPastTheEnd)
{
    {
        ZByteArray array("abc");
        ZBuffer buffer(&array);
        ASSERT_TRUE(buffer.open(ZIODevice::ReadOnly));
        ZoTest::WarningCapture warnings;
        EXPECT_FALSE(buffer.seek(10));
        EXPECT_EQ(warnings.last(), "ZBuffer::seek: Invalid pos: 10");
        EXPECT_FALSE(buffer.seek(-1));
        EXPECT_EQ(warnings.last(), "ZBuffer::seek: Invalid pos: -1");
        EXPECT_EQ(buffer.pos(), 0);
    }
    {
        ZByteArray array("abc");
        ZBuffer buffer(&array);
        ASSERT_TRUE(buffer.open(ZIODevice::ReadWrite));
        ASSERT_TRUE(buffer.seek(10));
        EXPECT_EQ(buffer.pos(), 10);
        EXPECT_EQ(str(array), std::string("abc") + std::string(7, '\0'));
        EXPECT_EQ(buffer.write("!"), 1);
        EXPECT_EQ(array.size(), 11);
    }
}

TEST_F(ZBufferSignals, WritesAreReportedOnceAfterControlReturns)
{
    ZBuffer buffer;
    connectCounters(buffer);
    ASSERT_TRUE(buffer.open(ZIODevice::WriteOnly));
    buffer.write("ab");
    buffer.write("cde");
    buffer.write("f");
    EXPECT_TRUE(written.empty()) << "emitted before control returned";
    ZCoreApplication::sendPostedEvents(&buffer);
    EXPECT_EQ(written, std::vector<zint64>({ 6 }));
    EXPECT_EQ(readyReads, 1);

    // A gap fill counts as a write.
    ZByteArray array("xyz");
    ZBuffer gap(&array);
    std::vector<zint64> gapWritten;
    ZObject::connect(&gap, &ZIODevice::bytesWritten, [&](zint64 n) { gapWritten.push_back(n); });
    ASSERT_TRUE(gap.open(ZIODevice::ReadWrite));
    ASSERT_TRUE(gap.seek(10));
    ZCoreApplication::sendPostedEvents(&gap);
    EXPECT_EQ(gapWritten, std::vector<zint64>({ 7 }));
}

TEST_F(ZBufferSignals, NoEmissionWithoutConnectionsOrWhenBlocked)
{
    ZBuffer buffer;
    ASSERT_TRUE(buffer.open(ZIODevice::WriteOnly));
    connectCounters(buffer);
    buffer.disconnect();
    buffer.write("abc");
    ZCoreApplication::sendPostedEvents(&buffer);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(readyReads, 0);

    connectCounters(buffer);
    buffer.blockSignals(true);
    buffer.write("abc");
    buffer.blockSignals(false);
    ZCoreApplication::sendPostedEvents(&buffer);
    EXPECT_TRUE(written.empty());

    // Bytes nobody was told about are folded into the next emission.
    buffer.write("d");
    ZCoreApplication::sendPostedEvents(&buffer);
    EXPECT_EQ(written, std::vector<zint64>({ 7 }));
    EXPECT_EQ(readyReads, 1);
}

TEST(ZBuffer, MetaObjectTables)
{
    const ZMetaObject &device = ZIODevice::staticMetaObject;
    EXPECT_STREQ(device.className(), "ZIODevice");
    EXPECT_EQ(device.superClass(), &ZObject::staticMetaObject);
    const char *signals[] = { "readyRead()", "bytesWritten(zlonglong)", "aboutToClose()", "readChannelFinished()" };
    ASSERT_EQ(device.methodCount() - device.methodOffset(), 4);
    for (int i = 0; i < 4; ++i) {
        const ZMetaMethod m = device.method(device.methodOffset() + i);
        EXPECT_EQ(std::string(m.methodSignature().constData()), signals[i]);
        EXPECT_EQ(m.methodType(), ZMetaMethod::Signal);
        EXPECT_EQ(m.access(), ZMetaMethod::Public);
    }

    const ZMetaObject &buffer = ZBuffer::staticMetaObject;
    EXPECT_STREQ(buffer.className(), "ZBuffer");
    EXPECT_EQ(buffer.superClass(), &ZIODevice::staticMetaObject);
    ASSERT_EQ(buffer.methodCount() - buffer.methodOffset(), 1);
    const ZMetaMethod slot = buffer.method(buffer.methodOffset());
    EXPECT_EQ(std::string(slot.methodSignature().constData()), "_z_emitSignals()");
    EXPECT_EQ(slot.methodType(), ZMetaMethod::Slot);
    EXPECT_EQ(slot.access(), ZMetaMethod::Private);

    ZBuffer object;
    EXPECT_EQ(object.zo_metacast("ZIODevice"), static_cast<void *>(static_cast<ZIODevice *>(&object)));
    EXPECT_EQ(object.zo_metacast("ZFile"), nullptr);
}
