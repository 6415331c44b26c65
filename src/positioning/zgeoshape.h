#ifndef ZGEOSHAPE_H
#define ZGEOSHAPE_H
// An area on the globe. A shape value holds a rectangle, a circle or nothing; construct
// ZGeoRectangle or ZGeoCircle from it to get the kind back.
#include "corelib/tools/zshareddata.h"
#include "positioning/zpositioningglobal.h"

class ZDataStream;
class ZDebug;
class ZGeoCoordinate;
class ZGeoShapePrivate;

class Z_POSITIONING_EXPORT ZGeoShape
{
public:
    enum ShapeType { Unknown, Rectangle, Circle };

    ZGeoShape();
    ZGeoShape(const ZGeoShape &other);
    ZGeoShape &operator=(const ZGeoShape &other);
    ~ZGeoShape();

    ShapeType type() const;
    bool isValid() const;
    bool isEmpty() const;
    bool contains(const ZGeoCoordinate &coordinate) const;
    void extendShape(const ZGeoCoordinate &coordinate);

    bool operator==(const ZGeoShape &other) const;
    bool operator!=(const ZGeoShape &other) const { return !operator==(other); }

protected:
    // Adopts a new payload, or shares an existing one.
    explicit ZGeoShape(ZGeoShapePrivate *d);
    // A private payload for this handle, copied through the payload's own clone.
    void detach();

    ZExplicitlySharedDataPointer<ZGeoShapePrivate> d_ptr;

    friend class ZGeoRectangle;
    friend class ZGeoCircle;
    friend Z_POSITIONING_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZGeoShape &shape);
};

Z_POSITIONING_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZGeoShape &shape);
Z_POSITIONING_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZGeoShape &shape);
Z_POSITIONING_EXPORT ZDebug operator<<(ZDebug dbg, const ZGeoShape &shape);

#endif // ZGEOSHAPE_H
