#include "gui/image/zplatformpixmap_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/io/zbuffer.h"
#include "gui/image/zimage_p.h"
#include "gui/image/zimagepixmapcleanuphooks_p.h"
#include "gui/image/zimagereader.h"
#include "gui/kernel/zguiapplication_p.h"
#include "gui/kernel/zplatformintegration_p.h"
#include "gui/painting/ztransform.h"

ZPlatformPixmap *ZPlatformPixmap::create(int w, int h, PixelType type)
{
    // Pixmap constructors have insisted on an application, which brings the integration.
    ZPlatformPixmap *data = ZGuiApplicationPrivate::platformIntegration()->createPlatformPixmap(type);
    data->resize(w, h);
    return data;
}

ZPlatformPixmap::ZPlatformPixmap(PixelType pixelType, int objectId)
    : w(0), h(0), d(0), is_null(true), ref(0), detach_no(0), type(pixelType), id(objectId),
      ser_no(0), is_cached(0)
{
}

ZPlatformPixmap::~ZPlatformPixmap()
{
    // Subclasses are already gone here: hooks may read only the base fields.
    if (is_cached) {
        ZImagePixmapCleanupHooks::executePlatformPixmapDestructionHooks(this);
        is_cached = 0;
    }
}

ZPlatformPixmap *ZPlatformPixmap::createCompatiblePlatformPixmap() const
{
    return ZGuiApplicationPrivate::platformIntegration()->createPlatformPixmap(pixelType());
}

namespace {

ZImage makeBitmapCompliantIfNeeded(ZPlatformPixmap *d, const ZImage &image,
                                   Zo::ImageConversionFlags flags)
{
    if (d->pixelType() != ZPlatformPixmap::PixelTypeBitmap)
        return image;
    ZImage img = image.convertToFormat(ZImage::Format_MonoLSB, flags);
    const ZRgb black = ZColor(Zo::black).rgb();
    const ZRgb white = ZColor(Zo::white).rgb();
    // Index 0 is the background: keep every pixel's colour while putting white there.
    if (img.color(0) == black && img.color(1) == white) {
        img.invertPixels();
        img.setColor(0, white);
        img.setColor(1, black);
    }
    return img;
}

} // namespace

void ZPlatformPixmap::fromImageInPlace(ZImage &image, Zo::ImageConversionFlags flags)
{
    fromImage(image, flags);
}

void ZPlatformPixmap::fromImageReader(ZImageReader *imageReader, Zo::ImageConversionFlags flags)
{
    const ZImage image = imageReader->read();
    fromImage(image, flags);
}

bool ZPlatformPixmap::fromFile(const ZString &fileName, const char *format,
                               Zo::ImageConversionFlags flags)
{
    ZImageReader reader(fileName, ZByteArray(format));
    const ZImage image = reader.read();
    if (image.isNull())
        return false;
    fromImage(makeBitmapCompliantIfNeeded(this, image, flags), flags);
    return !isNull();
}

bool ZPlatformPixmap::fromData(const uchar *buf, uint len, const char *format,
                               Zo::ImageConversionFlags flags)
{
    ZByteArray a = ZByteArray::fromRawData(reinterpret_cast<const char *>(buf), int(len));
    ZBuffer b(&a);
    b.open(ZIODevice::ReadOnly);
    ZImageReader reader(&b, ZByteArray(format));
    const ZImage image = reader.read();
    if (image.isNull())
        return false;
    fromImage(makeBitmapCompliantIfNeeded(this, image, flags), flags);
    return !isNull();
}

void ZPlatformPixmap::copy(const ZPlatformPixmap *data, const ZRect &rect)
{
    fromImage(data->toImage(rect), Zo::NoOpaqueDetection);
}

bool ZPlatformPixmap::scroll(int, int, const ZRect &)
{
    return false;
}

ZPixmap ZPlatformPixmap::transformed(const ZTransform &matrix, Zo::TransformationMode mode) const
{
    return ZPixmap::fromImage(toImage().transformed(matrix, mode), Zo::AutoColor);
}

ZImage ZPlatformPixmap::toImage(const ZRect &rect) const
{
    if (rect.contains(ZRect(0, 0, w, h)))
        return toImage();
    return toImage().copy(rect);
}

ZImage *ZPlatformPixmap::buffer()
{
    return nullptr;
}

zint64 ZPlatformPixmap::cacheKey() const
{
    int classKey = id;
    if (classKey >= 1024)
        classKey = -(classKey >> 10);
    const zuint64 high = zuint32((zuint32(classKey) << 24) | zuint32(ser_no));
    // The detach number sign-extends into the high word before the OR.
    return zint64((high << 32) | zuint64(zint64(detach_no)));
}

// Clean-up hooks

Z_GLOBAL_STATIC(ZImagePixmapCleanupHooks, zo_image_and_pixmap_cleanup_hooks)

ZImagePixmapCleanupHooks *ZImagePixmapCleanupHooks::instance()
{
    return zo_image_and_pixmap_cleanup_hooks();
}

void ZImagePixmapCleanupHooks::addPlatformPixmapModificationHook(_z_platform_pixmap_cleanup_hook hook)
{
    pixmapModificationHooks.append(hook);
}

void ZImagePixmapCleanupHooks::addPlatformPixmapDestructionHook(_z_platform_pixmap_cleanup_hook hook)
{
    pixmapDestructionHooks.append(hook);
}

void ZImagePixmapCleanupHooks::addImageHook(_z_image_cleanup_hook_64 hook)
{
    imageHooks.append(hook);
}

void ZImagePixmapCleanupHooks::removePlatformPixmapModificationHook(_z_platform_pixmap_cleanup_hook hook)
{
    pixmapModificationHooks.removeAll(hook);
}

void ZImagePixmapCleanupHooks::removePlatformPixmapDestructionHook(_z_platform_pixmap_cleanup_hook hook)
{
    pixmapDestructionHooks.removeAll(hook);
}

void ZImagePixmapCleanupHooks::removeImageHook(_z_image_cleanup_hook_64 hook)
{
    imageHooks.removeAll(hook);
}

// The lists are re-read on every step: a hook may remove itself or others.
void ZImagePixmapCleanupHooks::executePlatformPixmapModificationHooks(ZPlatformPixmap *pmd)
{
    ZImagePixmapCleanupHooks *h = zo_image_and_pixmap_cleanup_hooks();
    if (!h)
        return;
    for (int i = 0; i < h->pixmapModificationHooks.count(); ++i)
        h->pixmapModificationHooks.at(i)(pmd);
}

void ZImagePixmapCleanupHooks::executePlatformPixmapDestructionHooks(ZPlatformPixmap *pmd)
{
    ZImagePixmapCleanupHooks *h = zo_image_and_pixmap_cleanup_hooks();
    if (!h)
        return;
    for (int i = 0; i < h->pixmapDestructionHooks.count(); ++i)
        h->pixmapDestructionHooks.at(i)(pmd);
}

void ZImagePixmapCleanupHooks::executeImageHooks(zint64 key)
{
    ZImagePixmapCleanupHooks *h = zo_image_and_pixmap_cleanup_hooks();
    if (!h)
        return;
    for (int i = 0; i < h->imageHooks.count(); ++i)
        h->imageHooks.at(i)(key);
}

void ZImagePixmapCleanupHooks::enableCleanupHooks(ZPlatformPixmap *handle)
{
    handle->is_cached = 1;
}

void ZImagePixmapCleanupHooks::enableCleanupHooks(const ZPixmap &pixmap)
{
    enableCleanupHooks(const_cast<ZPixmap &>(pixmap).data_ptr().data());
}

void ZImagePixmapCleanupHooks::enableCleanupHooks(const ZImage &image)
{
    const_cast<ZImage &>(image).data_ptr()->cachedAsPixmap = 1;
}

bool ZImagePixmapCleanupHooks::isImageCached(const ZImage &image)
{
    return const_cast<ZImage &>(image).data_ptr()->cachedAsPixmap;
}

bool ZImagePixmapCleanupHooks::isPixmapCached(const ZPixmap &pixmap)
{
    return const_cast<ZPixmap &>(pixmap).data_ptr().data()->is_cached;
}
