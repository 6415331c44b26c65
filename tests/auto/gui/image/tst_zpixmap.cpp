#include "auto/gui/shared/guiapplicationfixture.h"
#include "corelib/io/zbuffer.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/io/ztemporarydir.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/thread/zthread.h"
#include "corelib/time/zdatetime.h"
#include "gui/image/zbitmap.h"
#include "gui/image/zimage_p.h"
#include "gui/image/zimagepixmapcleanuphooks_p.h"
#include "gui/image/zpixmap.h"
#include "gui/image/zpixmapcache.h"
#include "gui/image/zplatformpixmap_raster_p.h"
#include "gui/kernel/zguiapplication_p.h"
#include "gui/kernel/zplatformintegration_p.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/zregion.h"
#include "gui/painting/ztransform.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

class PixmapTest : public GuiApplicationFixture
{
};

// A 4x3 image whose every pixel differs, so moved or lost pixels show.
ZImage patterned(ZImage::Format format = ZImage::Format_ARGB32)
{
    ZImage img(4, 3, format);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            img.setPixel(x, y, zRgba(40 * x + 10, 60 * y + 20, 5 * x * y, 255));
    return img;
}

void expectSamePixels(const ZImage &a, const ZImage &b)
{
    ASSERT_EQ(a.size(), b.size());
    const ZImage ca = a.convertToFormat(ZImage::Format_ARGB32);
    const ZImage cb = b.convertToFormat(ZImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            ASSERT_EQ(ca.pixel(x, y), cb.pixel(x, y)) << x << "," << y;
}

TEST_F(PixmapTest, constructionDecidesWhetherThereIsStorage)
{
    struct Case { int w, h; bool null; bool handle; int depth; };
    const Case cases[] = {
        {0, 5, true, false, 0},
        {5, 0, true, false, 0},
        {-1, -1, true, false, 0},
        {3, 4, false, true, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        ZPixmap p(c.w, c.h);
        EXPECT_EQ(p.isNull(), c.null);
        EXPECT_EQ(p.handle() != nullptr, c.handle);
        EXPECT_EQ(p.depth(), c.depth);
        EXPECT_EQ(p.cacheKey() == 0, c.null);
    }
    const ZPixmap none;
    EXPECT_EQ(none.size(), ZSize(0, 0));
    EXPECT_TRUE(none.rect().isNull());
    EXPECT_EQ(none.devicePixelRatio(), 1.0);
    EXPECT_EQ(none.devType(), 2);
}

TEST_F(PixmapTest, fromImageChoosesFormatByContent)
{
    ZImage translucent = patterned();
    translucent.setPixel(1, 1, zRgba(10, 20, 30, 128));
    struct Case {
        const char *name;
        ZImage image;
        Zo::ImageConversionFlags flags;
        ZImage::Format expected;
    };
    const Case cases[] = {
        {"opaque alpha image", patterned(), Zo::AutoColor, ZImage::Format_RGB32},
        {"opaque, no detection", patterned(), Zo::NoOpaqueDetection, ZImage::Format_ARGB32_Premultiplied},
        {"translucent", translucent, Zo::AutoColor, ZImage::Format_ARGB32_Premultiplied},
        {"kept format", patterned().convertToFormat(ZImage::Format_RGB565), Zo::NoFormatConversion,
         ZImage::Format_RGB565},
        {"565 converted", patterned().convertToFormat(ZImage::Format_RGB565), Zo::AutoColor,
         ZImage::Format_RGB32},
        {"mono", patterned().convertToFormat(ZImage::Format_Mono), Zo::AutoColor, ZImage::Format_RGB32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ZPixmap p = ZPixmap::fromImage(c.image, c.flags);
        ASSERT_FALSE(p.isNull());
        EXPECT_EQ(p.toImage().format(), c.expected);
        expectSamePixels(p.toImage(), c.image);
    }
    EXPECT_TRUE(ZPixmap::fromImage(ZImage()).isNull());
}

TEST_F(PixmapTest, temporaryImagesAreTakenOverAndOthersLeftAlone)
{
    // Opaque pixels in an alpha format are relabelled, in place only for a temporary.
    ZImage kept = patterned();
    const ZPixmap copied = ZPixmap::fromImage(kept);
    EXPECT_EQ(kept.format(), ZImage::Format_ARGB32);
    EXPECT_NE(copied.toImage().constBits(), kept.constBits());

    ZImage temporary = patterned();
    const uchar *bits = temporary.constBits();
    const ZPixmap taken = ZPixmap::fromImage(std::move(temporary));
    EXPECT_EQ(taken.toImage().format(), ZImage::Format_RGB32);
    EXPECT_EQ(taken.toImage().constBits(), bits);
    expectSamePixels(taken.toImage(), patterned());
}

TEST_F(PixmapTest, detachingChangesTheCacheKeyAndKeepsTheOtherCopy)
{
    ZPixmap a = ZPixmap::fromImage(patterned());
    ZPixmap b = a;
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_FALSE(a.isDetached());

    b.fill(ZColor(Zo::red));
    EXPECT_NE(a.cacheKey(), b.cacheKey());
    expectSamePixels(a.toImage(), patterned());
    EXPECT_EQ(b.toImage().pixel(2, 2), ZColor(Zo::red).rgba());

    // Unshared: the storage stays, only the detach number moves.
    const zint64 before = b.cacheKey();
    b.detach();
    EXPECT_TRUE(b.isDetached());
    EXPECT_EQ(b.cacheKey() >> 32, before >> 32);
    EXPECT_EQ(b.cacheKey(), before + 1);
    EXPECT_EQ(b.serialNumber(), int(before >> 32));
}

TEST_F(PixmapTest, translucentFillRelabelsOpaqueStorage)
{
    ZPixmap p(2, 2);
    ASSERT_FALSE(p.hasAlphaChannel());
    p.fill(ZColor(200, 100, 50, 128));
    const ZImage img = p.toImage();
    EXPECT_EQ(img.format(), ZImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(img.pixel(1, 1), zPremultiply(zRgba(200, 100, 50, 128)));
    EXPECT_TRUE(p.hasAlphaChannel());
}

TEST_F(PixmapTest, toImageOfARectSharesAlignedMemory)
{
    const ZPixmap p = ZPixmap::fromImage(patterned());
    const ZImage whole = p.toImage();
    const ZImage part = p.handle()->toImage(ZRect(3, 1, 1, 2));
    EXPECT_EQ(part.constBits(), whole.constScanLine(1) + 3 * 4);
    EXPECT_EQ(part.pixel(0, 1), whole.pixel(3, 2));

    // 24-bit pixels at x = 1 do not start on a 32-bit boundary: a copy.
    const ZPixmap p24 = ZPixmap::fromImage(patterned(ZImage::Format_RGB888), Zo::NoFormatConversion);
    const ZImage part24 = p24.handle()->toImage(ZRect(1, 0, 2, 2));
    EXPECT_NE(part24.constBits(), p24.toImage().constScanLine(0) + 3);
    EXPECT_EQ(part24.pixel(1, 1), p24.toImage().pixel(2, 1));
}

TEST_F(PixmapTest, metricsOfRasterStorage)
{
    ZPixmap p(10, 20);
    EXPECT_EQ(p.logicalDpiY(), ZIMAGE_DEFAULT_DPI);
    EXPECT_EQ(p.physicalDpiY(), ZIMAGE_DEFAULT_DPI);
    EXPECT_EQ(p.widthMM(), zRound(10 * 25.4 / ZIMAGE_DEFAULT_DPI));
    EXPECT_EQ(p.depth(), 32);
}

TEST_F(PixmapTest, scrollMovesPixelsAndReportsExposedArea)
{
    ZPixmap p = ZPixmap::fromImage(patterned());
    const ZImage before = p.toImage().copy();
    ZRegion exposed;
    p.scroll(1, 0, p.rect(), &exposed);
    const ZImage after = p.toImage();
    for (int y = 0; y < 3; ++y)
        for (int x = 1; x < 4; ++x)
            EXPECT_EQ(after.pixel(x, y), before.pixel(x - 1, y));
    EXPECT_EQ(exposed, ZRegion(0, 0, 1, 3));

    // Nothing of a rectangle narrower than the step stays inside it.
    ZRegion narrow;
    p.scroll(10, 0, ZRect(0, 0, 3, 3), &narrow);
    EXPECT_EQ(narrow, ZRegion(0, 0, 3, 3));
}

// Raster storage that declines to move its own pixels, so scrolling paints instead.
class UnscrollablePixmap : public ZRasterPlatformPixmap
{
public:
    explicit UnscrollablePixmap(int *declined) : ZRasterPlatformPixmap(PixelTypePixmap), declined(declined) {}
    bool scroll(int, int, const ZRect &) override
    {
        ++*declined;
        return false;
    }
    int *declined; // outlives the storage, which scrolling may replace
};

TEST_F(PixmapTest, scrollPaintsWhenTheStorageCannotScroll)
{
    // An 8x6 image whose every pixel differs; some are translucent, so blending over the
    // old pixels instead of replacing them shows.
    ZImage straight(8, 6, ZImage::Format_ARGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            straight.setPixel(x, y, zRgba(30 * x + 5, 40 * y + 3, 7 * (x + y), (x + y) % 3 ? 255 : 90));
    const ZImage source = straight.convertToFormat(ZImage::Format_ARGB32_Premultiplied);

    struct Case { int dx, dy; ZRect rect; };
    const Case cases[] = {
        {1, 0, ZRect(0, 0, 8, 6)},   // rightwards: a forward copy in place would smear
        {0, 2, ZRect(0, 0, 8, 6)},   // downwards, likewise
        {-3, 0, ZRect(0, 0, 8, 6)},
        {0, -1, ZRect(0, 0, 8, 6)},
        {2, 1, ZRect(1, 1, 5, 4)},   // inside a sub-rectangle only
        {-1, -2, ZRect(2, 0, 10, 10)}, // a rectangle reaching past the pixmap is clipped to it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " in " << c.rect.x() << ","
                                        << c.rect.y() << " " << c.rect.width() << "x" << c.rect.height());
        int declined = 0;
        UnscrollablePixmap *storage = new UnscrollablePixmap(&declined);
        storage->fromImage(source, Zo::NoOpaqueDetection);
        ZPixmap p(storage);
        ZRegion exposed(100, 100, 2, 2); // the region is added to, not replaced
        p.scroll(c.dx, c.dy, c.rect, &exposed);
        EXPECT_EQ(declined, 1);

        const ZImage after = p.toImage().convertToFormat(ZImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(after.size(), source.size());
        const ZRect dest = c.rect.intersected(ZRect(0, 0, 8, 6));
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                // A pixel receives the one (dx, dy) before it when both lie in the rectangle.
                const bool moved = dest.contains(x, y) && dest.contains(x - c.dx, y - c.dy);
                const ZRgb want = moved ? source.pixel(x - c.dx, y - c.dy) : source.pixel(x, y);
                ASSERT_EQ(after.pixel(x, y), want) << "pixel " << x << "," << y;
                EXPECT_EQ(exposed.contains(ZPoint(x, y)), dest.contains(x, y) && !moved)
                        << "exposed " << x << "," << y;
            }
        }
        EXPECT_TRUE(exposed.contains(ZRect(100, 100, 2, 2)));
        EXPECT_FALSE(exposed.contains(ZPoint(9, 0)));
    }
}

TEST_F(PixmapTest, scaledAndTransformedShareWhenNothingChanges)
{
    const ZPixmap p = ZPixmap::fromImage(patterned());
    EXPECT_EQ(p.scaled(4, 3).cacheKey(), p.cacheKey());
    EXPECT_EQ(p.transformed(ZTransform::fromTranslate(5, 5)).cacheKey(), p.cacheKey());
    EXPECT_TRUE(p.scaled(0, 3).isNull());
    // 1-bit pixels scale without a painter.
    const ZBitmap mask(4, 3);
    const ZPixmap bigger = mask.scaled(8, 6);
    EXPECT_EQ(bigger.size(), ZSize(8, 6));
    EXPECT_EQ(mask.scaledToWidth(8).size(), ZSize(8, 6));
    EXPECT_EQ(mask.scaled(ZSize(8, 8), Zo::KeepAspectRatio).size(), ZSize(8, 6));

    ZoTest::WarningCapture warnings;
    EXPECT_TRUE(ZPixmap().scaled(3, 3).isNull());
    EXPECT_EQ(warnings.last(), "ZPixmap::scaled: Pixmap is a null pixmap");
    EXPECT_TRUE(ZPixmap().scaledToHeight(3).isNull());
    EXPECT_EQ(warnings.last(), "ZPixmap::scaleHeight: Pixmap is a null pixmap");
}

// The cache key's three fields: each byte low first, each byte low nibble first.
std::string keyFields(zuint32 mtime, zuint64 size, zuint32 type)
{
    std::string s;
    auto put = [&s](zuint64 v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            char buf[3];
            const unsigned b = unsigned(v >> (8 * i)) & 0xff;
            snprintf(buf, sizeof buf, "%x%x", b & 0xf, b >> 4);
            s += buf;
        }
    };
    put(mtime, 4);
    put(size, 8);
    put(type, 4);
    return s;
}

TEST_F(PixmapTest, loadGoesThroughTheCacheUnderTheFileKey)
{
    ZPixmapCache::clear();
    ZTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ZString path = dir.path() + ZLatin1String("/p.png");
    ASSERT_TRUE(patterned().save(path, "PNG"));

    ZPixmap a;
    ASSERT_TRUE(a.load(path));
    const ZFileInfo info(path);
    const ZString key = ZLatin1String("zo_pixmap") + info.absoluteFilePath()
            + ZString::fromLatin1(keyFields(info.lastModified().toTime_t(), zuint64(info.size()), 0).c_str());
    ZPixmap cached;
    ASSERT_TRUE(ZPixmapCache::find(key, &cached));
    EXPECT_EQ(cached.cacheKey(), a.cacheKey());

    ZPixmap b;
    ASSERT_TRUE(b.load(path));
    EXPECT_EQ(b.cacheKey(), a.cacheKey());
    expectSamePixels(b.toImage(), patterned());

    ZPixmap c = a;
    EXPECT_FALSE(c.load(dir.path() + ZLatin1String("/missing.png")));
    EXPECT_TRUE(c.isNull());
    EXPECT_FALSE(c.load(ZString()));
    ZPixmapCache::clear();
}

TEST(PixmapKey, fieldsAreWrittenLowByteAndLowNibbleFirst)
{
    // The layout the load key uses: 0x12345678 reads "87654321"; 1234 bytes "2d40000000000000".
    EXPECT_EQ(keyFields(0x12345678, 1234, 0), "87654321" "2d40000000000000" "00000000");
}

TEST_F(PixmapTest, loadFromDataAndSaveRoundTrip)
{
    const ZPixmap p = ZPixmap::fromImage(patterned());
    ZByteArray bytes;
    ZBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(ZIODevice::WriteOnly));
    {
        ZoTest::WarningCapture warnings;
        ASSERT_TRUE(p.save(&buffer, "PNG", 150));
        EXPECT_EQ(warnings.last(), "ZPixmap::save: quality out of range [-1,100]");
    }
    buffer.close();

    ZPixmap q;
    ASSERT_TRUE(q.loadFromData(bytes, "PNG"));
    expectSamePixels(q.toImage(), patterned());
    EXPECT_FALSE(q.loadFromData(ZByteArray("not an image"), "PNG"));
    EXPECT_TRUE(q.isNull());
    EXPECT_FALSE(ZPixmap().save(&buffer, "PNG"));
}

TEST_F(PixmapTest, streamsAsAnImageAndReadsMonoAsBitmap)
{
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out << ZPixmap::fromImage(patterned()) << ZBitmap::fromImage(patterned().convertToFormat(ZImage::Format_Mono))
            << ZPixmap();
    }
    ZDataStream in(bytes);
    ZPixmap colour, mono, none(2, 2);
    in >> colour >> mono >> none;
    expectSamePixels(colour.toImage(), patterned());
    EXPECT_FALSE(colour.isZBitmap());
    EXPECT_TRUE(mono.isZBitmap());
    EXPECT_EQ(mono.depth(), 1);
    EXPECT_TRUE(none.isNull());
}

TEST_F(PixmapTest, debugOutputNamesTheSizeWithoutSpaces)
{
    ZString text;
    ZDebug(&text) << ZPixmap(3, 2) << 1;
    ZString size;
    ZDebug(&size) << ZSize(3, 2);
    EXPECT_EQ(text.toStdString(), "ZPixmap(" + size.trimmed().toStdString() + ") 1 ");
}

TEST_F(PixmapTest, variantHoldsThePixmap)
{
    const ZPixmap p = ZPixmap::fromImage(patterned());
    const ZVariant v = p;
    EXPECT_EQ(v.userType(), 65);
    EXPECT_EQ(v.value<ZPixmap>().cacheKey(), p.cacheKey());
}

// The integration of a platform that allows pixmaps in any thread.
class ThreadedIntegration : public ZPlatformIntegration
{
public:
    bool hasCapability(Capability cap) const override { return cap == ThreadedPixmaps; }
};

TEST_F(PixmapTest, pixmapsOutsideTheGuiThreadNeedTheCapability)
{
    bool nullInThread = false;
    {
        ZoTest::WarningCapture warnings;
        std::thread t([&] { nullInThread = ZPixmap(4, 4).isNull(); });
        t.join();
        EXPECT_TRUE(nullInThread);
        EXPECT_EQ(warnings.last(), "ZPixmap: It is not safe to use pixmaps outside the GUI thread");
    }
    ZGuiApplicationPrivate::instance()->setPlatformIntegration(new ThreadedIntegration);
    std::thread t([&] { nullInThread = ZPixmap(4, 4).isNull(); });
    t.join();
    EXPECT_FALSE(nullInThread);
}

struct HookLog
{
    static inline std::vector<ZPlatformPixmap *> modified;
    static inline std::vector<ZPlatformPixmap *> destroyed;
    static void onModified(ZPlatformPixmap *p) { modified.push_back(p); }
    static void onDestroyed(ZPlatformPixmap *p) { destroyed.push_back(p); }
};

TEST_F(PixmapTest, cleanupHooksHearOfDetachAndDestruction)
{
    ZImagePixmapCleanupHooks *hooks = ZImagePixmapCleanupHooks::instance();
    ASSERT_NE(hooks, nullptr);
    HookLog::modified.clear();
    HookLog::destroyed.clear();
    hooks->addPlatformPixmapModificationHook(HookLog::onModified);
    hooks->addPlatformPixmapDestructionHook(HookLog::onDestroyed);
    hooks->addPlatformPixmapDestructionHook(HookLog::onDestroyed);

    ZPlatformPixmap *handle;
    {
        ZPixmap p = ZPixmap::fromImage(patterned());
        handle = p.handle();
        p.detach();
        EXPECT_TRUE(HookLog::modified.empty()); // not cached yet
        ZImagePixmapCleanupHooks::enableCleanupHooks(p);
        EXPECT_TRUE(ZImagePixmapCleanupHooks::isPixmapCached(p));
        {
            // Shared storage is copied on detach, not modified.
            ZPixmap other = p;
            other.detach();
            EXPECT_TRUE(HookLog::modified.empty());
        }
        p.fill(ZColor(Zo::blue));
        ASSERT_EQ(HookLog::modified.size(), 1u);
        EXPECT_EQ(HookLog::modified[0], handle);
        EXPECT_TRUE(HookLog::destroyed.empty());
    }
    ASSERT_EQ(HookLog::destroyed.size(), 2u); // added twice, runs twice
    EXPECT_EQ(HookLog::destroyed[0], handle);

    hooks->removePlatformPixmapDestructionHook(HookLog::onDestroyed);
    hooks->removePlatformPixmapModificationHook(HookLog::onModified);
    HookLog::destroyed.clear();
    {
        ZPixmap p = ZPixmap::fromImage(patterned());
        ZImagePixmapCleanupHooks::enableCleanupHooks(p);
    }
    EXPECT_TRUE(HookLog::destroyed.empty());
}

struct ImageHookLog
{
    static inline std::vector<zint64> keys;
    static void onImage(zint64 key) { keys.push_back(key); }
};

// A texture made from a cached image is keyed by its cache key: the key in force when the
// pixels change in place, or when the record dies, must reach the hooks exactly once.
TEST_F(PixmapTest, imageHooksHearOfInPlaceChangesAndTheRecordsEnd)
{
    ZImagePixmapCleanupHooks *hooks = ZImagePixmapCleanupHooks::instance();
    ASSERT_NE(hooks, nullptr);
    ImageHookLog::keys.clear();
    hooks->addImageHook(ImageHookLog::onImage);

    zint64 lastKey = 0;
    {
        ZImage img = patterned();
        ZImagePixmapCleanupHooks::enableCleanupHooks(img);
        EXPECT_TRUE(ZImagePixmapCleanupHooks::isImageCached(img));
        const zint64 key = img.cacheKey();
        {
            // A shared record is copied, not changed: the cached pixels stay valid.
            ZImage other = img;
            other.setPixel(0, 0, 0xff000000);
            EXPECT_TRUE(ImageHookLog::keys.empty());
        }
        img.setPixel(0, 0, 0xff000000);
        ASSERT_EQ(ImageHookLog::keys, std::vector<zint64>{key});
        EXPECT_NE(img.cacheKey(), key);
        lastKey = img.cacheKey();
        ImageHookLog::keys.clear();
    }
    EXPECT_EQ(ImageHookLog::keys, std::vector<zint64>{lastKey});

    // Only the last handle's release ends the record; an image never cached is not reported.
    ImageHookLog::keys.clear();
    {
        ZImage plain = patterned();
        ZImage cached = patterned();
        ZImagePixmapCleanupHooks::enableCleanupHooks(cached);
        lastKey = cached.cacheKey();
        ZImage second = cached;
        cached = ZImage();
        EXPECT_TRUE(ImageHookLog::keys.empty());
    }
    EXPECT_EQ(ImageHookLog::keys, std::vector<zint64>{lastKey});

    hooks->removeImageHook(ImageHookLog::onImage);
}

// While a painter holds a pixmap, handles made from it are snapshots and changes that would
// pull the storage from under the painter are refused.
TEST_F(PixmapTest, paintedPixmapIsSnapshottedAndGuarded)
{
    ZPixmap target = ZPixmap::fromImage(patterned(ZImage::Format_RGB32));
    ASSERT_FALSE(target.hasAlphaChannel());
    const ZImage before = target.toImage().copy();
    ZPainter p(&target);
    ASSERT_TRUE(p.isActive());
    const ZPixmap snapshot(target);
    EXPECT_NE(snapshot.cacheKey(), target.cacheKey());
    {
        ZoTest::WarningCapture warnings;
        target = ZPixmap(2, 2);
        EXPECT_EQ(warnings.last(), "ZPixmap::operator=: Cannot assign to pixmap during painting");
        EXPECT_EQ(target.size(), ZSize(4, 3));
        target.fill(ZColor(0, 0, 255, 100));
        EXPECT_EQ(warnings.last(), "ZPixmap::fill: Cannot fill while pixmap is being painted on");
    }
    p.fillRect(ZRect(0, 0, 4, 3), Zo::red);
    p.end();
    expectSamePixels(snapshot.toImage(), before);
    EXPECT_EQ(target.toImage().pixel(1, 1), zRgb(255, 0, 0));
}

} // namespace
