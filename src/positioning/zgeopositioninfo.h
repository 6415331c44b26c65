#ifndef ZGEOPOSITIONINFO_H
#define ZGEOPOSITIONINFO_H
// One position update: a coordinate, the time of the fix and optional numeric attributes.
// Copies are deep; nothing is shared.
#include "positioning/zpositioningglobal.h"

class ZDataStream;
class ZDateTime;
class ZDebug;
class ZGeoCoordinate;
class ZGeoPositionInfoPrivate;

class Z_POSITIONING_EXPORT ZGeoPositionInfo
{
public:
    enum Attribute {
        Direction,
        GroundSpeed,
        VerticalSpeed,
        MagneticVariation,
        HorizontalAccuracy,
        VerticalAccuracy
    };

    ZGeoPositionInfo();
    ZGeoPositionInfo(const ZGeoCoordinate &coordinate, const ZDateTime &updateTime);
    ZGeoPositionInfo(const ZGeoPositionInfo &other);
    ~ZGeoPositionInfo();
    ZGeoPositionInfo &operator=(const ZGeoPositionInfo &other);

    // Attribute values compare exactly; the coordinates with their tolerance.
    bool operator==(const ZGeoPositionInfo &other) const;
    bool operator!=(const ZGeoPositionInfo &other) const { return !operator==(other); }

    bool isValid() const;

    void setTimestamp(const ZDateTime &timestamp);
    ZDateTime timestamp() const;
    void setCoordinate(const ZGeoCoordinate &coordinate);
    ZGeoCoordinate coordinate() const;

    // NaN for an absent attribute.
    double attribute(Attribute attribute) const;
    void setAttribute(Attribute attribute, double value);
    void removeAttribute(Attribute attribute);
    bool hasAttribute(Attribute attribute) const;

private:
    friend Z_POSITIONING_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZGeoPositionInfo &info);
    friend Z_POSITIONING_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZGeoPositionInfo &info);
    friend Z_POSITIONING_EXPORT ZDebug operator<<(ZDebug dbg, const ZGeoPositionInfo &info);
    ZGeoPositionInfoPrivate *d;
};

Z_POSITIONING_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZGeoPositionInfo &info);
Z_POSITIONING_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZGeoPositionInfo &info);
// Codes are read without a range check.
Z_POSITIONING_EXPORT ZDataStream &operator<<(ZDataStream &stream, ZGeoPositionInfo::Attribute attribute);
Z_POSITIONING_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZGeoPositionInfo::Attribute &attribute);
Z_POSITIONING_EXPORT ZDebug operator<<(ZDebug dbg, const ZGeoPositionInfo &info);

#endif // ZGEOPOSITIONINFO_H
