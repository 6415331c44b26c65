// The image's stream form through the built-in PNG and BMP handlers; this program loads
// no image-format plug-ins, so nothing else can claim those formats.
#include "corelib/io/zbuffer.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zfile.h"
#include "corelib/text/zstring.h"
#include "corelib/kernel/zvariant.h"
#include "gui/image/zimage.h"
#include "gui/image/zimagewriter.h"

#include <gtest/gtest.h>

namespace {

ZImage sample()
{
    ZImage image(6, 5, ZImage::Format_ARGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            image.setPixel(x, y, zRgba(x * 40, y * 50, 7 * x * y, 255 - 30 * x));
    return image;
}

ZByteArray written(const ZImage &image, const char *format)
{
    ZByteArray bytes;
    ZBuffer buffer(&bytes);
    ZImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

TEST(ZImageStreamBuiltin, VersionsChooseMarkerAndFormat)
{
    const ZImage image = sample();
    const struct
    {
        int version;
        const char *marker;
        const char *format;
    } cases[] = {{18, "\0\0\0\1", "png"}, {5, "\0\0\0\1", "png"}, {4, "", "png"}, {1, "", "bmp"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        ZByteArray bytes;
        {
            ZDataStream out(&bytes, ZIODevice::WriteOnly);
            out.setVersion(c.version);
            out << image;
        }
        ZByteArray expected(c.marker, c.version >= 5 ? 4 : 0);
        expected.append(written(image, c.format));
        EXPECT_EQ(bytes, expected);

        ZDataStream in(bytes);
        in.setVersion(c.version);
        ZImage back;
        in >> back;
        EXPECT_EQ(in.status(), ZDataStream::Ok);
        EXPECT_EQ(back.convertToFormat(ZImage::Format_ARGB32).size(), image.size());
        if (ZByteArray(c.format) == "png") {
            EXPECT_EQ(back.convertToFormat(ZImage::Format_ARGB32), image);
        }
    }
}

TEST(ZImageStreamBuiltin, NullImageAndVariantRow)
{
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out << ZImage() << ZVariant::fromValue(sample());
    }
    EXPECT_EQ(bytes.left(4), ZByteArray("\0\0\0\0", 4));
    ZDataStream in(bytes);
    ZImage null = sample();
    ZVariant variant;
    in >> null >> variant;
    EXPECT_TRUE(null.isNull());
    ASSERT_EQ(variant.userType(), 70);
    EXPECT_EQ(variant.value<ZImage>().convertToFormat(ZImage::Format_ARGB32), sample());
}

ZByteArray corpusInput(const char *name)
{
    ZFile file(ZString::fromLatin1(ZO_TEST_DATA_DIR "/../fuzz/corpus/image_stream/") + ZString::fromLatin1(name));
    EXPECT_TRUE(file.open(ZIODevice::ReadOnly)) << name;
    // The fuzz target's first byte chooses the stream version; both inputs chose version 1.
    return file.readAll().mid(1);
}

TEST(ZImageStreamBuiltin, DeclaredSizeTheDataCannotFillIsRefused)
{
    // A few bytes claiming a huge bitmap must not allocate and clear hundreds of megabytes;
    // a bitmap merely cut short still reads.
    const ZByteArray bmp = written(sample(), "bmp");
    const struct
    {
        const char *what;
        ZByteArray bytes;
        bool readable;
    } cases[] = {
        {"huge 24-bit, 16-bit sizes", corpusInput("timeout-454db4b65d595a0cc9c8e548d28bf06669234c47"), false},
        {"huge, another header", corpusInput("timeout-4bb5f1542b9ae49d297de195d33dd9daecec7ec3"), false},
        {"cut short", bmp.left(bmp.size() - 8), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.bytes.size(), 20);
        ZDataStream in(c.bytes);
        in.setVersion(1);
        ZImage image = sample();
        in >> image;
        EXPECT_EQ(!image.isNull(), c.readable);
        if (c.readable) {
            EXPECT_EQ(image.size(), sample().size());
        }
    }
}

} // namespace
