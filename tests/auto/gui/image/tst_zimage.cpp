// The image record: creation limits, sharing and detaching, the colour table, cache keys,
// metadata and metrics.

#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "gui/image/zimage.h"
#include "gui/image/zimage_p.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

ZString S(const char *text)
{
    return ZString::fromLatin1(text);
}

ZRgb word(const ZImage &image, int x, int y)
{
    return reinterpret_cast<const ZRgb *>(image.constScanLine(y))[x];
}

void setWord(ZImage &image, int x, int y, ZRgb value)
{
    reinterpret_cast<ZRgb *>(image.scanLine(y))[x] = value;
}

void fillWords(ZImage &image, ZRgb value)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            setWord(image, x, y, value);
}

struct CreateCase
{
    int w, h;
    ZImage::Format format;
    bool valid;
    int bytesPerLine;
    int depth;
};

TEST(ZImageData, CreationSizesAndRefusals)
{
    const CreateCase cases[] = {
        {0, 10, ZImage::Format_RGB32, false, 0, 0},
        {10, 0, ZImage::Format_RGB32, false, 0, 0},
        {-1, 10, ZImage::Format_RGB32, false, 0, 0},
        {10, -1, ZImage::Format_ARGB32, false, 0, 0},
        {10, 10, ZImage::Format_Invalid, false, 0, 0},
        {10, 10, ZImage::FormatCount, false, 0, 0},
        {33, 2, ZImage::Format_Mono, true, 8, 1},
        {33, 2, ZImage::Format_MonoLSB, true, 8, 1},
        {5, 3, ZImage::Format_RGB888, true, 16, 24},
        {5, 3, ZImage::Format_Indexed8, true, 8, 8},
        {3, 3, ZImage::Format_RGB565, true, 8, 16},
        {3, 1, ZImage::Format_ARGB4444_Premultiplied, true, 8, 16},
        {1, 1, ZImage::Format_RGBA8888_Premultiplied, true, 4, 32},
        // Width times depth past INT_MAX.
        {INT_MAX / 16, 1, ZImage::Format_RGB32, false, 0, 0},
    };
    for (const CreateCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " format " << int(c.format));
        ZImage image(c.w, c.h, c.format);
        EXPECT_EQ(!image.isNull(), c.valid);
        EXPECT_EQ(image.bytesPerLine(), c.bytesPerLine);
        EXPECT_EQ(image.depth(), c.depth);
        if (c.valid) {
            EXPECT_EQ(image.format(), c.format);
            EXPECT_EQ(image.byteCount(), c.bytesPerLine * c.h);
            EXPECT_EQ(image.rect(), ZRect(0, 0, c.w, c.h));
        } else {
            EXPECT_EQ(image.format(), ZImage::Format_Invalid);
            EXPECT_TRUE(image.rect().isNull());
            EXPECT_EQ(image.size(), ZSize(0, 0));
        }
    }
}

// Line pointers are 8 bytes here, so the height limit is INT_MAX / 8; a caller's buffer
// shows both sides of it without allocating the lines.
TEST(ZImageData, HeightLimitFollowsLinePointerSize)
{
    static uchar dummy[4];
    const int limit = INT_MAX / int(sizeof(void *));
    ASSERT_EQ(ZIMAGE_MAX_HEIGHT, limit);

    ZImage atLimit(dummy, 1, limit, 1, ZImage::Format_Indexed8);
    EXPECT_FALSE(atLimit.isNull());
    EXPECT_EQ(atLimit.height(), limit);
    ZImage past(dummy, 1, limit + 1, 1, ZImage::Format_Indexed8);
    EXPECT_TRUE(past.isNull());

    int bpl = 0;
    EXPECT_TRUE(zo_imageSizeFits(1, limit, 1, &bpl));
    EXPECT_EQ(bpl, 4);
    // INT_MAX / 4 would still pass the byte-count test, only the pointer table refuses it.
    EXPECT_FALSE(zo_imageSizeFits(1, limit + 1, 1));
    // Refused before the gigabyte buffer is asked for.
    EXPECT_TRUE(ZImage(1, limit + 1, ZImage::Format_Mono).isNull());
}

TEST(ZImageData, NewColourTables)
{
    ZImage mono(4, 4, ZImage::Format_Mono);
    ASSERT_EQ(mono.colorCount(), 2);
    EXPECT_EQ(mono.color(0), 0xff000000u);
    EXPECT_EQ(mono.color(1), 0xffffffffu);
    EXPECT_EQ(ZImage(4, 4, ZImage::Format_Indexed8).colorCount(), 0);
    EXPECT_EQ(ZImage(4, 4, ZImage::Format_RGB32).colorCount(), 0);
    EXPECT_TRUE(ZImage(4, 4, ZImage::Format_RGB32).colorTable().isEmpty());
}

int cleanups = 0;
void countCleanup(void *info)
{
    ++cleanups;
    *static_cast<int *>(info) += 1;
}

TEST(ZImageData, CallerBuffers)
{
    uchar buffer[4 * 3 * 4];
    memset(buffer, 0x11, sizeof(buffer));

    // A stride below the used bytes of a line is refused; a larger odd one is taken.
    EXPECT_TRUE(ZImage(buffer, 3, 3, 11, ZImage::Format_RGB32).isNull());
    ZImage odd(buffer, 3, 3, 13, ZImage::Format_RGB32);
    ASSERT_FALSE(odd.isNull());
    EXPECT_EQ(odd.bytesPerLine(), 13);
    EXPECT_TRUE(ZImage(static_cast<uchar *>(nullptr), 3, 3, ZImage::Format_RGB32).isNull());
    // Index formats over a caller's buffer start without a table.
    EXPECT_EQ(ZImage(buffer, 3, 3, ZImage::Format_Mono).colorCount(), 0);

    cleanups = 0;
    int info = 0;
    {
        ZImage image(static_cast<const uchar *>(buffer), 4, 3, ZImage::Format_RGB32, countCleanup, &info);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.constBits(), buffer);
        ZImage shared = image;
        // Writing copies away from a read-only buffer.
        uchar *written = image.scanLine(0);
        ASSERT_NE(written, nullptr);
        EXPECT_NE(written, buffer);
        written[0] = 0x99;
        EXPECT_EQ(buffer[0], 0x11);
        EXPECT_EQ(shared.constBits(), buffer);
        EXPECT_EQ(cleanups, 0);
    }
    EXPECT_EQ(cleanups, 1);
    EXPECT_EQ(info, 1);

    // A writable caller's buffer is written where it lies.
    {
        ZImage image(buffer, 4, 3, ZImage::Format_RGB32);
        image.bits()[1] = 0x42;
    }
    EXPECT_EQ(buffer[1], 0x42);
}

TEST(ZImage, SharingDetachAndCacheKeys)
{
    ZImage a(3, 2, ZImage::Format_ARGB32);
    fillWords(a, 0x12345678u);
    ZImage b = a;
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_EQ(a.constBits(), b.constBits());
    EXPECT_FALSE(a.isDetached());

    setWord(b, 0, 0, 0xff000000u);
    EXPECT_EQ(word(a, 0, 0), 0x12345678u);
    EXPECT_EQ(word(b, 0, 0), 0xff000000u);
    EXPECT_NE(a.cacheKey(), b.cacheKey());
    EXPECT_TRUE(a.isDetached());
    EXPECT_NE(a.serialNumber(), b.serialNumber());

    const zint64 before = a.cacheKey();
    const uchar *bits = a.constBits();
    a.detach();
    EXPECT_EQ(a.cacheKey(), before + 1);
    EXPECT_EQ(a.constBits(), bits);

    ZImage &self = a;
    a = self;
    EXPECT_EQ(word(a, 0, 0), 0x12345678u);

    ZImage moved(std::move(b));
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(word(moved, 0, 0), 0xff000000u);
    moved.swap(a);
    EXPECT_EQ(word(moved, 0, 0), 0x12345678u);

    const ZImage null;
    EXPECT_EQ(null.cacheKey(), 0);
    EXPECT_FALSE(null.isDetached());
    EXPECT_EQ(null.devType(), 3);
    EXPECT_EQ(a.devType(), 3);
}

TEST(ZImage, NullImageAnswersNeutrally)
{
    ZImage null;
    EXPECT_EQ(null.bits(), nullptr);
    EXPECT_EQ(null.scanLine(0), nullptr);
    EXPECT_EQ(null.constScanLine(0), nullptr);
    EXPECT_EQ(null.color(0), 0xffffffffu);
    EXPECT_EQ(null.devicePixelRatio(), 1.0);
    EXPECT_EQ(null.dotsPerMeterX(), 0);
    EXPECT_EQ(null.offset(), ZPoint(0, 0));
    EXPECT_TRUE(null.text().isEmpty());
    EXPECT_EQ(null.paintEngine(), nullptr);
    null.setDevicePixelRatio(2.0);
    null.setText(S("a"), S("b"));
    EXPECT_TRUE(null.isNull());
    ZoTest::WarningCapture warnings;
    null.setColorCount(2);
    EXPECT_EQ(warnings.last(), "ZImage::setColorCount: null image");
    const char *const *noXpm = nullptr;
    EXPECT_TRUE(ZImage(noXpm).isNull());
    // A compiled-in array goes through the XPM reader; a broken one leaves the image null.
    const char *const xpm[] = {"1 1 1 1", "a c #ff0000", "a"};
    const ZImage red(xpm);
    ASSERT_EQ(red.size(), ZSize(1, 1));
    EXPECT_EQ(red.pixel(0, 0), zRgb(255, 0, 0));
    const char *const broken[] = {"not a header"};
    EXPECT_TRUE(ZImage(broken).isNull());
}

TEST(ZImage, DebugForm)
{
    ZString text;
    ZDebug(&text) << ZImage(3, 2, ZImage::Format_RGB32) << 1;
    EXPECT_EQ(text.toStdString(), "ZImage(ZSize(3, 2) ) 1 ");
}

TEST(ZImage, ColourTableEditing)
{
    ZImage image(2, 2, ZImage::Format_Indexed8);
    image.setColorCount(2);
    {
        ZoTest::WarningCapture warnings;
        image.setColor(256, 0xff00ff00u);
        EXPECT_EQ(warnings.last(), "ZImage::setColor: Index out of bound 256");
        image.setColor(-1, 0xff00ff00u);
        EXPECT_EQ(warnings.seen.size(), 2u);
    }
    EXPECT_EQ(image.colorCount(), 2);
    image.setColor(5, 0xff00ff00u);
    ASSERT_EQ(image.colorCount(), 6);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(image.color(i), 0u) << i;
    EXPECT_EQ(image.color(5), 0xff00ff00u);
    EXPECT_FALSE(image.hasAlphaChannel());
    image.setColor(1, 0x80ffffffu);
    EXPECT_TRUE(image.hasAlphaChannel());

    ZImage mono(9, 1, ZImage::Format_Mono);
    ZoTest::WarningCapture warnings;
    mono.setColor(2, 0xffff0000u);
    EXPECT_EQ(warnings.last(), "ZImage::setColor: Index out of bound 2");
    EXPECT_EQ(mono.colorCount(), 2);

    ZVector<ZRgb> table;
    table << 0xff000000u << 0x00000000u;
    mono.setColorTable(table);
    EXPECT_TRUE(mono.hasAlphaChannel());
    table[1] = 0xffffffffu;
    mono.setColorTable(table);
    EXPECT_FALSE(mono.hasAlphaChannel());
    mono.setColorCount(0);
    EXPECT_EQ(mono.colorCount(), 0);
}

TEST(ZImage, MetadataTextResolutionOffset)
{
    ZImage image(4, 4, ZImage::Format_RGB32);
    const ZImage before = image;
    image.setText(S("B"), S("  two   words "));
    image.setText(S("A"), S("1"));
    EXPECT_TRUE(before.textKeys().isEmpty());
    EXPECT_EQ(image.text(S("B")), S("  two   words "));
    EXPECT_TRUE(image.text(S("C")).isEmpty());
    EXPECT_EQ(image.text(), S("A: 1\n\nB: two words"));

    image.setText("Title", "en", S("Hello"));
    image.setText(S("/lead"), S("x"));
    EXPECT_EQ(image.text(S("Title/en")), S("Hello"));
    EXPECT_EQ(image.text("Title", "en"), S("Hello"));
    EXPECT_EQ(image.text(ZImageTextKeyLang("Title", "en")), S("Hello"));
    const ZList<ZImageTextKeyLang> list = image.textList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).key, ZByteArray("Title"));
    EXPECT_EQ(list.at(0).lang, ZByteArray("en"));
    EXPECT_EQ(image.textLanguages(), ZStringList() << S("en"));

    const int dpm = image.dotsPerMeterX();
    image.setDotsPerMeterX(0);
    EXPECT_EQ(image.dotsPerMeterX(), dpm);
    image.setDotsPerMeterX(3937);
    EXPECT_EQ(image.dotsPerMeterX(), 3937);
    EXPECT_EQ(image.logicalDpiX(), 100);
    EXPECT_EQ(image.physicalDpiX(), 100);

    image.setOffset(ZPoint(3, -2));
    EXPECT_EQ(image.offset(), ZPoint(3, -2));
    EXPECT_EQ(before.offset(), ZPoint(0, 0));
}

TEST(ZImage, Metrics)
{
    ZImage image(200, 100, ZImage::Format_Indexed8);
    image.setColorCount(7);
    image.setDotsPerMeterX(4000);
    image.setDotsPerMeterY(2000);
    image.setDevicePixelRatio(1.5);
    EXPECT_EQ(image.width(), 200);
    EXPECT_EQ(image.widthMM(), 50);
    EXPECT_EQ(image.heightMM(), 50);
    EXPECT_EQ(image.logicalDpiY(), zRound(2000 * 0.0254));
    EXPECT_EQ(image.colorCount(), 7);
    EXPECT_EQ(static_cast<const ZPaintDevice &>(image).colorCount(), 7);
    EXPECT_EQ(static_cast<const ZPaintDevice &>(image).depth(), 8);
    EXPECT_EQ(static_cast<const ZPaintDevice &>(image).devicePixelRatio(), 1);
    EXPECT_EQ(zo_paint_device_metric(&image, ZPaintDevice::MetricHeight), 100);
    ZoTest::WarningCapture warnings;
    EXPECT_EQ(zo_paint_device_metric(&image, ZPaintDevice::PaintDeviceMetric(42)), 0);
    EXPECT_EQ(warnings.last(), "ZImage::metric(): Unhandled metric type 42");
}

// A device without its own metrics warns once per question.
class BareDevice : public ZPaintDevice
{
public:
    ZPaintEngine *paintEngine() const override { return nullptr; }
};

TEST(ZPaintDevice, DefaultMetrics)
{
    BareDevice device;
    EXPECT_EQ(device.devType(), 0);
    EXPECT_FALSE(device.paintingActive());
    const struct { ZPaintDevice::PaintDeviceMetric metric; int value; } cases[] = {
        {ZPaintDevice::MetricDpiX, 72}, {ZPaintDevice::MetricDpiY, 72},
        {ZPaintDevice::MetricColorCount, 256}, {ZPaintDevice::MetricDevicePixelRatio, 1},
        {ZPaintDevice::MetricWidth, 0}, {ZPaintDevice::MetricPhysicalDpiX, 0},
    };
    for (const auto &c : cases) {
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(zo_paint_device_metric(&device, c.metric), c.value) << c.metric;
        ASSERT_EQ(warnings.seen.size(), 1u);
        EXPECT_EQ(warnings.last(), "ZPaintDevice::metrics: Device has no metric information");
    }
}

TEST(ZImage, VariantHoldsTheImage)
{
    ZImage image(2, 2, ZImage::Format_RGB32);
    fillWords(image, 0xff0000ffu);
    const ZVariant v = image;
    EXPECT_EQ(v.userType(), 70);
    const ZImage back = v.value<ZImage>();
    EXPECT_EQ(back.cacheKey(), image.cacheKey());
    EXPECT_TRUE(v == ZVariant(image));
}

} // namespace
