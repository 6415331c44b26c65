#ifndef ZREGION_H
#define ZREGION_H

#include "corelib/kernel/zmetatype.h"
#include "corelib/thread/zatomic.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zvector.h"
#include "gui/kernel/zguiglobal.h"

class ZByteArray;
class ZDataStream;
class ZDebug;
class ZPainterPath;
class ZPolygon;
class ZVariant;
struct ZRegionPrivate;

// An area of the integer plane held as banded rectangles; implicitly shared.
class ZBitmap;
class Z_GUI_EXPORT ZRegion
{
public:
    enum RegionType { Rectangle, Ellipse };

    ZRegion();
    ZRegion(int x, int y, int w, int h, RegionType t = Rectangle);
    ZRegion(const ZRect &r, RegionType t = Rectangle);
    ZRegion(const ZPolygon &pa, Zo::FillRule fillRule = Zo::OddEvenFill);
    // The set pixels (value 1) of the bitmap.
    ZRegion(const ZBitmap &bitmap);
    ZRegion(const ZRegion &region);
    ZRegion(ZRegion &&other) noexcept : d(other.d) { other.d = &shared_empty; shared_empty.refCount.ref(); }
    ~ZRegion();
    ZRegion &operator=(const ZRegion &other);
    ZRegion &operator=(ZRegion &&other) noexcept { swap(other); return *this; }
    void swap(ZRegion &other) noexcept { ZRegionData *t = d; d = other.d; other.d = t; }

    bool isEmpty() const;
    bool isNull() const { return isEmpty(); }
    int rectCount() const;
    ZRect boundingRect() const;
    ZVector<ZRect> rects() const;
    void setRects(const ZRect *rects, int number);

    bool contains(const ZPoint &p) const;
    bool contains(const ZRect &r) const;
    bool intersects(const ZRegion &other) const;
    bool intersects(const ZRect &r) const;

    void translate(int dx, int dy);
    void translate(const ZPoint &p) { translate(p.x(), p.y()); }
    ZRegion translated(int dx, int dy) const;
    ZRegion translated(const ZPoint &p) const { return translated(p.x(), p.y()); }

    ZRegion united(const ZRegion &r) const;
    ZRegion united(const ZRect &r) const;
    ZRegion intersected(const ZRegion &r) const;
    ZRegion intersected(const ZRect &r) const;
    ZRegion subtracted(const ZRegion &r) const;
    ZRegion xored(const ZRegion &r) const;

    ZRegion unite(const ZRegion &r) const { return united(r); }
    ZRegion unite(const ZRect &r) const { return united(r); }
    ZRegion intersect(const ZRegion &r) const { return intersected(r); }
    ZRegion intersect(const ZRect &r) const { return intersected(r); }
    ZRegion subtract(const ZRegion &r) const { return subtracted(r); }
    ZRegion eor(const ZRegion &r) const { return xored(r); }

    ZRegion operator|(const ZRegion &r) const { return united(r); }
    ZRegion operator+(const ZRegion &r) const { return united(r); }
    ZRegion operator+(const ZRect &r) const { return united(r); }
    ZRegion operator&(const ZRegion &r) const { return intersected(r); }
    ZRegion operator&(const ZRect &r) const { return intersected(r); }
    ZRegion operator-(const ZRegion &r) const { return subtracted(r); }
    ZRegion operator^(const ZRegion &r) const { return xored(r); }

    ZRegion &operator+=(const ZRegion &r);
    ZRegion &operator+=(const ZRect &r);
    ZRegion &operator|=(const ZRegion &r) { return *this = *this | r; }
    ZRegion &operator&=(const ZRegion &r) { return *this = *this & r; }
    ZRegion &operator&=(const ZRect &r) { return *this = *this & r; }
    ZRegion &operator-=(const ZRegion &r) { return *this = *this - r; }
    ZRegion &operator^=(const ZRegion &r) { return *this = *this ^ r; }

    bool operator==(const ZRegion &other) const;
    bool operator!=(const ZRegion &other) const { return !(*this == other); }

    operator ZVariant() const;

    struct ZRegionData
    {
        ZAtomicInt refCount;
        ZRegionPrivate *store;
    };

private:
    friend Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &s, ZRegion &r);
    friend Z_GUI_EXPORT bool zo_region_strictContains(const ZRegion &region, const ZRect &rect);

    explicit ZRegion(ZRegionPrivate *store);
    ZRegion copy() const;
    void detach();
    ZRegionPrivate *writableStore();
    void exec(const ZByteArray &buffer, int ver, int byteOrder);
    static void cleanUp(ZRegionData *x);

    ZRegionData *d;
    static ZRegionData shared_empty;
};

Z_GUI_DECLARE_BUILTIN_METATYPE(ZRegion, 72)

// Whether rect lies certainly inside the region (within its largest known rectangle).
Z_GUI_EXPORT bool zo_region_strictContains(const ZRegion &region, const ZRect &rect);

// The region's outline: touching bands share rings, and only corners become points.
Z_GUI_EXPORT ZPainterPath zo_regionToPath(const ZRegion &region);

Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZRegion &r);
Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &s, ZRegion &r);
Z_GUI_EXPORT ZDebug operator<<(ZDebug d, const ZRegion &r);

#endif // ZREGION_H
