#include "positioning/zgeopositioninfo.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zhash.h"
#include "positioning/zgeocoordinate.h"

#include <algorithm>
#include <cmath>
#include <vector>

class ZGeoPositionInfoPrivate
{
public:
    ZDateTime timestamp;
    ZGeoCoordinate coord;
    ZHash<int, double> doubleAttribs;
};

ZGeoPositionInfo::ZGeoPositionInfo() : d(new ZGeoPositionInfoPrivate) {}

ZGeoPositionInfo::ZGeoPositionInfo(const ZGeoCoordinate &coordinate, const ZDateTime &updateTime)
    : d(new ZGeoPositionInfoPrivate)
{
    d->timestamp = updateTime;
    d->coord = coordinate;
}

ZGeoPositionInfo::ZGeoPositionInfo(const ZGeoPositionInfo &other) : d(new ZGeoPositionInfoPrivate(*other.d)) {}

ZGeoPositionInfo::~ZGeoPositionInfo() { delete d; }

ZGeoPositionInfo &ZGeoPositionInfo::operator=(const ZGeoPositionInfo &other)
{
    if (this != &other) {
        d->timestamp = other.d->timestamp;
        d->coord = other.d->coord;
        d->doubleAttribs = other.d->doubleAttribs;
    }
    return *this;
}

bool ZGeoPositionInfo::operator==(const ZGeoPositionInfo &other) const
{
    return d->timestamp == other.d->timestamp && d->coord == other.d->coord
            && d->doubleAttribs == other.d->doubleAttribs;
}

bool ZGeoPositionInfo::isValid() const { return d->timestamp.isValid() && d->coord.isValid(); }

void ZGeoPositionInfo::setTimestamp(const ZDateTime &timestamp) { d->timestamp = timestamp; }
ZDateTime ZGeoPositionInfo::timestamp() const { return d->timestamp; }
void ZGeoPositionInfo::setCoordinate(const ZGeoCoordinate &coordinate) { d->coord = coordinate; }
ZGeoCoordinate ZGeoPositionInfo::coordinate() const { return d->coord; }

double ZGeoPositionInfo::attribute(Attribute attribute) const
{
    const auto it = d->doubleAttribs.constFind(int(attribute));
    return it == d->doubleAttribs.constEnd() ? std::nan("") : it.value();
}

void ZGeoPositionInfo::setAttribute(Attribute attribute, double value) { d->doubleAttribs.insert(int(attribute), value); }
void ZGeoPositionInfo::removeAttribute(Attribute attribute) { d->doubleAttribs.remove(int(attribute)); }
bool ZGeoPositionInfo::hasAttribute(Attribute attribute) const { return d->doubleAttribs.contains(int(attribute)); }

ZDataStream &operator<<(ZDataStream &stream, ZGeoPositionInfo::Attribute attribute)
{
    return stream << zint32(attribute);
}

ZDataStream &operator>>(ZDataStream &stream, ZGeoPositionInfo::Attribute &attribute)
{
    zint32 code;
    stream >> code;
    attribute = static_cast<ZGeoPositionInfo::Attribute>(code);
    return stream;
}

ZDataStream &operator<<(ZDataStream &stream, const ZGeoPositionInfo &info)
{
    stream << info.d->timestamp << info.d->coord;
    const ZHash<int, double> &attribs = info.d->doubleAttribs;
    stream << zuint32(attribs.size());
    // The table's own order, last entry first, as a hash writes itself.
    auto it = attribs.constEnd();
    const auto begin = attribs.constBegin();
    while (it != begin) {
        --it;
        stream << zint32(it.key()) << it.value();
    }
    return stream;
}

ZDataStream &operator>>(ZDataStream &stream, ZGeoPositionInfo &info)
{
    stream >> info.d->timestamp >> info.d->coord;
    ZHash<int, double> &attribs = info.d->doubleAttribs;
    const ZDataStream::Status oldStatus = stream.status();
    stream.resetStatus();
    attribs.clear();
    zuint32 count;
    stream >> count;
    for (zuint32 i = 0; i < count && stream.status() == ZDataStream::Ok; ++i) {
        zint32 code;
        double value;
        stream >> code >> value;
        if (stream.status() != ZDataStream::Ok)
            break;
        attribs.insertMulti(code, value);
    }
    if (stream.status() != ZDataStream::Ok)
        attribs.clear();
    if (oldStatus != ZDataStream::Ok) {
        stream.resetStatus();
        stream.setStatus(oldStatus);
    }
    return stream;
}

ZDebug operator<<(ZDebug dbg, const ZGeoPositionInfo &info)
{
    static const char *const labels[] = { "Direction=", "GroundSpeed=", "VerticalSpeed=",
                                          "MagneticVariation=", "HorizontalAccuracy=", "VerticalAccuracy=" };
    dbg.nospace() << "ZGeoPositionInfo(" << info.d->timestamp;
    dbg.nospace() << ", ";
    dbg << info.d->coord;
    std::vector<int> codes;
    for (auto it = info.d->doubleAttribs.constBegin(); it != info.d->doubleAttribs.constEnd(); ++it)
        codes.push_back(it.key());
    std::stable_sort(codes.begin(), codes.end());
    for (int code : codes) {
        dbg.nospace() << ", ";
        if (code >= 0 && code <= 5)
            dbg << labels[code];
        dbg << info.d->doubleAttribs.value(code);
    }
    dbg << ')';
    return dbg;
}
