#include "gui/painting/zblittable_p.h"

#include "corelib/global/zlogging.h"

class ZBlittablePrivate
{
public:
    ZBlittablePrivate(const ZSize &s, ZBlittable::Capabilities c) : caps(c), size(s) {}

    ZBlittable::Capabilities caps;
    ZSize size;
    bool locked = false;
    ZImage *cachedImage = nullptr; // owned by the implementation
};

ZBlittable::ZBlittable(const ZSize &size, Capabilities caps) : d(new ZBlittablePrivate(size, caps)) {}

ZBlittable::~ZBlittable() = default;

ZBlittable::Capabilities ZBlittable::capabilities() const
{
    return d->caps;
}

ZSize ZBlittable::size() const
{
    return d->size;
}

bool ZBlittable::isLocked() const
{
    return d->locked;
}

ZImage *ZBlittable::lock()
{
    if (!d->locked) {
        d->cachedImage = lockImage();
        d->locked = true;
    }
    return d->cachedImage;
}

void ZBlittable::unlock()
{
    if (d->locked) {
        unlockImage();
        d->locked = false;
    }
}

void ZBlittable::alphaFillRect(const ZRectF &, const ZColor &, ZPainter::CompositionMode)
{
    zWarning("Please implement alphaFillRect function in your platform or remove AlphaFillRectCapability from it");
}

void ZBlittable::drawPixmapOpacity(const ZRectF &, const ZPixmap &, const ZRectF &, ZPainter::CompositionMode,
                                   double)
{
    zWarning("Please implement drawPixmapOpacity function in your platform or remove OpacityPixmapCapability "
             "from it");
}
