#ifndef BLITTERTESTSUPPORT_H
#define BLITTERTESTSUPPORT_H
// A blittable surface over an image that records each hardware call and carries it out with
// the raster engine, so hardware and raster results can be compared pixel for pixel.

#include "gui/image/zimage.h"
#include "gui/image/zpixmap.h"
#include "gui/image/zplatformpixmap_blitter_p.h"
#include "gui/painting/zblittable_p.h"
#include "gui/painting/zpainter.h"

#include <functional>
#include <string>
#include <vector>

inline void paintOn(ZImage *image, const std::function<void(ZPainter &)> &scene)
{
    ZPainter p;
    if (!p.begin(image))
        return;
    scene(p);
    p.end();
}

// Not black: some compositions leave black as it is.
constexpr unsigned kBackground = 0xff406080u;

struct BlitCall
{
    std::string op; // fillRect, alphaFillRect, drawPixmap, drawPixmapOpacity
    ZRectF rect;
    ZRectF source;
    ZRgb color = 0;
    int mode = -1;
    double opacity = 1;
};

class TestBlittable : public ZBlittable
{
public:
    TestBlittable(const ZSize &size, Capabilities caps, bool alpha)
        : ZBlittable(size, caps),
          image(size, alpha ? ZImage::Format_ARGB32_Premultiplied : ZImage::Format_RGB32)
    {
        image.fill(alpha ? 0u : kBackground);
    }

    void fillRect(const ZRectF &rect, const ZColor &color) override
    {
        calls.push_back({ "fillRect", rect, ZRectF(), color.rgba(), -1, 1 });
        checkUnlocked();
        paintOn(&image, [&](ZPainter &p) { p.fillRect(rect, color); });
    }
    void drawPixmap(const ZRectF &rect, const ZPixmap &pm, const ZRectF &src) override
    {
        calls.push_back({ "drawPixmap", rect, src, 0, -1, 1 });
        checkUnlocked();
        paintOn(&image, [&](ZPainter &p) { p.drawPixmap(rect, pm, src); });
    }
    void alphaFillRect(const ZRectF &rect, const ZColor &color, ZPainter::CompositionMode mode) override
    {
        calls.push_back({ "alphaFillRect", rect, ZRectF(), color.rgba(), int(mode), 1 });
        checkUnlocked();
        paintOn(&image, [&](ZPainter &p) {
            p.setCompositionMode(mode);
            p.fillRect(rect, color);
        });
    }
    void drawPixmapOpacity(const ZRectF &rect, const ZPixmap &pm, const ZRectF &src,
                           ZPainter::CompositionMode mode, double opacity) override
    {
        calls.push_back({ "drawPixmapOpacity", rect, src, 0, int(mode), opacity });
        checkUnlocked();
        paintOn(&image, [&](ZPainter &p) {
            p.setCompositionMode(mode);
            p.setOpacity(opacity);
            p.drawPixmap(rect, pm, src);
        });
    }

    ZImage image;
    std::vector<BlitCall> calls;
    int lockCount = 0;
    int callsWhileLocked = 0; // hardware calls must come with the surface unlocked

protected:
    ZImage *lockImage() override
    {
        ++lockCount;
        return &image;
    }
    void unlockImage() override {}

private:
    void checkUnlocked()
    {
        if (isLocked())
            ++callsWhileLocked;
    }
};

class TestBlitterPixmap : public ZBlittablePlatformPixmap
{
public:
    explicit TestBlitterPixmap(ZBlittable::Capabilities caps) : caps(caps) {}
    ZBlittable *newBlittable(const ZSize &size, bool alpha) const override
    {
        return new TestBlittable(size, caps, alpha);
    }
    TestBlittable *surface() const { return static_cast<TestBlittable *>(blittable()); }

    ZBlittable::Capabilities caps;
};

#endif // BLITTERTESTSUPPORT_H
