#include "positioning/zgeosatelliteinfo.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/tools/zhash.h"

class ZGeoSatelliteInfoPrivate
{
public:
    int signal = -1;
    int satId = -1;
    int system = 0;
    ZHash<int, double> doubleAttribs;
};

ZGeoSatelliteInfo::ZGeoSatelliteInfo() : d(new ZGeoSatelliteInfoPrivate) {}
ZGeoSatelliteInfo::ZGeoSatelliteInfo(const ZGeoSatelliteInfo &other) : d(new ZGeoSatelliteInfoPrivate(*other.d)) {}
ZGeoSatelliteInfo::~ZGeoSatelliteInfo() { delete d; }

ZGeoSatelliteInfo &ZGeoSatelliteInfo::operator=(const ZGeoSatelliteInfo &other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}

bool ZGeoSatelliteInfo::operator==(const ZGeoSatelliteInfo &other) const
{
    return d->signal == other.d->signal && d->satId == other.d->satId && d->system == other.d->system
            && d->doubleAttribs == other.d->doubleAttribs;
}

void ZGeoSatelliteInfo::setSatelliteSystem(SatelliteSystem system) { d->system = system; }
ZGeoSatelliteInfo::SatelliteSystem ZGeoSatelliteInfo::satelliteSystem() const
{
    return static_cast<SatelliteSystem>(d->system);
}
void ZGeoSatelliteInfo::setSatelliteIdentifier(int satId) { d->satId = satId; }
int ZGeoSatelliteInfo::satelliteIdentifier() const { return d->satId; }
void ZGeoSatelliteInfo::setSignalStrength(int signalStrength) { d->signal = signalStrength; }
int ZGeoSatelliteInfo::signalStrength() const { return d->signal; }

double ZGeoSatelliteInfo::attribute(Attribute attribute) const { return d->doubleAttribs.value(int(attribute), -1.0); }
void ZGeoSatelliteInfo::setAttribute(Attribute attribute, double value) { d->doubleAttribs.insert(int(attribute), value); }
void ZGeoSatelliteInfo::removeAttribute(Attribute attribute) { d->doubleAttribs.remove(int(attribute)); }
bool ZGeoSatelliteInfo::hasAttribute(Attribute attribute) const { return d->doubleAttribs.contains(int(attribute)); }

ZDebug operator<<(ZDebug dbg, const ZGeoSatelliteInfo &info)
{
    dbg.nospace() << "ZGeoSatelliteInfo(system=" << info.d->system << ", satId=" << info.d->satId
                  << ", signal-strength=" << info.d->signal;
    for (auto it = info.d->doubleAttribs.constBegin(); it != info.d->doubleAttribs.constEnd(); ++it) {
        dbg << ", ";
        if (it.key() == ZGeoSatelliteInfo::Elevation)
            dbg << "Elevation=";
        else if (it.key() == ZGeoSatelliteInfo::Azimuth)
            dbg << "Azimuth=";
        dbg << it.value();
    }
    dbg << ')';
    return dbg;
}

ZDataStream &operator<<(ZDataStream &stream, const ZGeoSatelliteInfo &info)
{
    stream << zint32(info.d->signal) << zuint32(info.d->doubleAttribs.size());
    auto it = info.d->doubleAttribs.constEnd();
    while (it != info.d->doubleAttribs.constBegin()) {
        --it;
        stream << zint32(it.key()) << it.value();
    }
    stream << zint32(info.d->satId) << zint32(info.d->system);
    return stream;
}

ZDataStream &operator>>(ZDataStream &stream, ZGeoSatelliteInfo &info)
{
    zint32 value;
    stream >> value;
    info.d->signal = value;
    ZHash<int, double> &attribs = info.d->doubleAttribs;
    const ZDataStream::Status oldStatus = stream.status();
    stream.resetStatus();
    attribs.clear();
    zuint32 count;
    stream >> count;
    for (zuint32 i = 0; i < count && stream.status() == ZDataStream::Ok; ++i) {
        zint32 key;
        double attribute;
        stream >> key >> attribute;
        if (stream.status() == ZDataStream::Ok)
            attribs.insertMulti(key, attribute);
    }
    if (stream.status() != ZDataStream::Ok)
        attribs.clear();
    if (oldStatus != ZDataStream::Ok) {
        stream.resetStatus();
        stream.setStatus(oldStatus);
    }
    stream >> value;
    info.d->satId = value;
    stream >> value;
    info.d->system = value;
    return stream;
}
