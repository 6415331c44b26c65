#ifndef ZBLITTABLE_P_H
#define ZBLITTABLE_P_H
// A surface that a blitter can fill and copy into, and that the CPU reaches only while locked.

#include "gui/kernel/zguiglobal.h"
#include "gui/painting/zpainter.h"
#include "corelib/global/zflags.h"
#include "corelib/tools/zsize.h"

#include <memory>

class ZBlittablePrivate;
class ZColor;
class ZImage;
class ZPixmap;
class ZRectF;

class Z_GUI_EXPORT ZBlittable
{
public:
    enum Capability {
        FillRectCapability = 0x01,
        CopyPixmapCapability = 0x02,
        BlendPixmapCapability = 0x04,
        BlendScaledPixmapCapability = 0x08,
        AlphaFillRectCapability = 0x10,
        OpacityPixmapCapability = 0x20
    };
    Z_DECLARE_FLAGS(Capabilities, Capability)

    ZBlittable(const ZSize &size, Capabilities caps);
    virtual ~ZBlittable();
    ZBlittable(const ZBlittable &) = delete;
    ZBlittable &operator=(const ZBlittable &) = delete;

    Capabilities capabilities() const;
    ZSize size() const;

    // The order of these is part of the interface.
    virtual void fillRect(const ZRectF &rect, const ZColor &color) = 0;
    virtual void drawPixmap(const ZRectF &rect, const ZPixmap &pixmap, const ZRectF &subrect) = 0;
    virtual void alphaFillRect(const ZRectF &rect, const ZColor &color, ZPainter::CompositionMode mode);
    virtual void drawPixmapOpacity(const ZRectF &rect, const ZPixmap &pixmap, const ZRectF &subrect,
                                   ZPainter::CompositionMode mode, double opacity);

    bool isLocked() const;
    ZImage *lock();
    void unlock();

protected:
    virtual ZImage *lockImage() = 0;
    virtual void unlockImage() = 0;

private:
    std::unique_ptr<ZBlittablePrivate> d;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZBlittable::Capabilities)

#endif // ZBLITTABLE_P_H
