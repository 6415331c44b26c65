#include "corelib/io/zbuffer.h"
#include "corelib/io/zdatastream.h"
#include "corelib/kernel/zvariant.h"
#include "gui/image/zimage.h"
#include "plugin/imageiofixture.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

using namespace ImageIoTest;

namespace {

TEST(ZImageFiles, SaveLoadAndFromData)
{
    ZTemporaryDir dir;
    const ZString name = dir.path() + zs("/x.tst");
    const ZImage image = sampleImage(7, 3);
    ASSERT_TRUE(image.save(name));
    ZImage loaded;
    ASSERT_TRUE(loaded.load(name));
    EXPECT_EQ(loaded.convertToFormat(image.format()), image);

    ZFile file(name);
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly));
    const ZByteArray data = file.readAll();
    EXPECT_EQ(ZImage::fromData(data).pixel(6, 2), image.pixel(6, 2));
    ZImage fromBytes;
    EXPECT_TRUE(fromBytes.loadFromData(reinterpret_cast<const uchar *>(data.constData()), data.size(), "tst"));

    // A failed load makes a good image null.
    EXPECT_FALSE(loaded.loadFromData(ZByteArray("no image here")));
    EXPECT_TRUE(loaded.isNull());
    loaded = image;
    EXPECT_FALSE(loaded.load(dir.path() + zs("/missing.tst")));
    EXPECT_TRUE(loaded.isNull());

    EXPECT_FALSE(ZImage().save(dir.path() + zs("/null.tst")));
    EXPECT_FALSE(ZFile::exists(dir.path() + zs("/null.tst")));
}

TEST(ZImageFiles, QualityIsClampedWithWarning)
{
    const ZImage image = sampleImage(2, 2);
    const struct
    {
        int quality;
        int written;
        bool warns;
    } cases[] = {{150, 100, true}, {-5, -1, true}, {-1, -1, false}, {0, 0, false}, {77, 77, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quality);
        ZByteArray bytes;
        ZBuffer buffer(&bytes);
        ZoTest::WarningCapture warnings;
        ASSERT_TRUE(image.save(&buffer, "tst", c.quality));
        EXPECT_EQ(warnings.last(), c.warns ? "ZPixmap::save: Quality out of range [-1, 100]" : "");
        EXPECT_EQ(bytes, TestImageHandler::encode(image, 0, c.written, ""));
    }
}

ZByteArray streamed(const ZImage &image, int version)
{
    ZByteArray bytes;
    ZDataStream out(&bytes, ZIODevice::WriteOnly);
    out.setVersion(version);
    out << image;
    return bytes;
}

TEST(ZImageStream, NullAndImageFormsAreExact)
{
    EXPECT_EQ(streamed(ZImage(), 5), ZByteArray("\0\0\0\0", 4));
    // Streams write PNG; the test plug-in claims writing PNG, so its bytes follow the marker.
    const ZImage image = sampleImage(4, 3);
    const ZByteArray bytes = streamed(image, 17);
    EXPECT_EQ(bytes, cat(ZByteArray("\0\0\0\1", 4), TestImageHandler::encode(image, 0, -1, "")));
    // Before version 5 there is no marker.
    EXPECT_EQ(streamed(image, 4), TestImageHandler::encode(image, 0, -1, ""));

    for (const ZByteArray &data : {streamed(ZImage(), 5), bytes}) {
        ZDataStream in(data);
        in.setVersion(17);
        ZImage got = sampleImage(1, 1);
        in >> got;
        EXPECT_EQ(got.isNull(), data.size() == 4);
        if (!got.isNull()) {
            EXPECT_EQ(got.convertToFormat(image.format()), image);
        }
    }
}

TEST(ZImageStream, VariantRowSavesAndLoads)
{
    const ZImage image = sampleImage(3, 3);
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out << ZVariant::fromValue(image);
    }
    ZDataStream in(bytes);
    ZVariant back;
    in >> back;
    ASSERT_EQ(back.userType(), 70);
    EXPECT_EQ(back.value<ZImage>().convertToFormat(image.format()), image);
}

} // namespace
