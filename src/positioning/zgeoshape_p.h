#ifndef ZGEOSHAPE_P_H
#define ZGEOSHAPE_P_H

#include "corelib/tools/zshareddata.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/zgeoshape.h"

class ZGeoShapePrivate : public ZSharedData
{
public:
    explicit ZGeoShapePrivate(ZGeoShape::ShapeType type) : type(type) {}
    virtual ~ZGeoShapePrivate();

    virtual bool isValid() const = 0;
    virtual bool isEmpty() const = 0;
    virtual bool contains(const ZGeoCoordinate &coordinate) const = 0;
    virtual void extendShape(const ZGeoCoordinate &coordinate) = 0;
    virtual ZGeoShapePrivate *clone() const = 0;
    virtual bool operator==(const ZGeoShapePrivate &other) const;

    ZGeoShape::ShapeType type;
};

class ZGeoRectanglePrivate : public ZGeoShapePrivate
{
public:
    ZGeoRectanglePrivate() : ZGeoShapePrivate(ZGeoShape::Rectangle) {}
    ZGeoRectanglePrivate(const ZGeoCoordinate &topLeft, const ZGeoCoordinate &bottomRight)
        : ZGeoShapePrivate(ZGeoShape::Rectangle), topLeft(topLeft), bottomRight(bottomRight) {}

    bool isValid() const override;
    bool isEmpty() const override;
    bool contains(const ZGeoCoordinate &coordinate) const override;
    void extendShape(const ZGeoCoordinate &coordinate) override;
    ZGeoShapePrivate *clone() const override { return new ZGeoRectanglePrivate(*this); }
    bool operator==(const ZGeoShapePrivate &other) const override;

    ZGeoCoordinate topLeft;
    ZGeoCoordinate bottomRight;
};

class ZGeoCirclePrivate : public ZGeoShapePrivate
{
public:
    ZGeoCirclePrivate() : ZGeoShapePrivate(ZGeoShape::Circle) {}
    ZGeoCirclePrivate(const ZGeoCoordinate &center, double radius)
        : ZGeoShapePrivate(ZGeoShape::Circle), center(center), radius(radius) {}

    bool isValid() const override;
    bool isEmpty() const override;
    bool contains(const ZGeoCoordinate &coordinate) const override;
    void extendShape(const ZGeoCoordinate &coordinate) override;
    ZGeoShapePrivate *clone() const override { return new ZGeoCirclePrivate(*this); }
    bool operator==(const ZGeoShapePrivate &other) const override;

    ZGeoCoordinate center;
    double radius = -1.0;
};

#endif // ZGEOSHAPE_P_H
