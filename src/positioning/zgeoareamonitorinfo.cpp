#include "positioning/zgeoareamonitorinfo.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/plugin/zuuid.h"
#include "corelib/text/zstring.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zmap.h"
#include "positioning/zgeoshape.h"

class ZGeoAreaMonitorInfoPrivate : public ZSharedData
{
public:
    ZUuid uid;
    ZString name;
    ZGeoShape shape;
    bool persistent = false;
    ZVariantMap notificationParameters;
    ZDateTime expiry;
};

ZGeoAreaMonitorInfo::ZGeoAreaMonitorInfo(const ZString &name) : d(new ZGeoAreaMonitorInfoPrivate)
{
    d->name = name;
    d->uid = ZUuid::createUuid();
}

ZGeoAreaMonitorInfo::ZGeoAreaMonitorInfo() : ZGeoAreaMonitorInfo(ZString()) {}
ZGeoAreaMonitorInfo::ZGeoAreaMonitorInfo(const ZGeoAreaMonitorInfo &other) = default;
ZGeoAreaMonitorInfo::~ZGeoAreaMonitorInfo() = default;
ZGeoAreaMonitorInfo &ZGeoAreaMonitorInfo::operator=(const ZGeoAreaMonitorInfo &other) = default;

bool ZGeoAreaMonitorInfo::operator==(const ZGeoAreaMonitorInfo &other) const
{
    return d->name == other.d->name && d->uid == other.d->uid && d->shape == other.d->shape
            && d->persistent == other.d->persistent && d->expiry == other.d->expiry
            && d->notificationParameters == other.d->notificationParameters;
}

ZString ZGeoAreaMonitorInfo::name() const { return d->name; }

void ZGeoAreaMonitorInfo::setName(const ZString &name)
{
    if (d->name != name) {
        d.detach();
        d->name = name;
    }
}

ZString ZGeoAreaMonitorInfo::identifier() const { return d->uid.toString(); }

bool ZGeoAreaMonitorInfo::isValid() const { return !d->name.isEmpty() && !d->shape.isEmpty(); }

ZGeoShape ZGeoAreaMonitorInfo::area() const { return d->shape; }
void ZGeoAreaMonitorInfo::setArea(const ZGeoShape &newShape)
{
    d.detach();
    d->shape = newShape;
}

ZDateTime ZGeoAreaMonitorInfo::expiration() const { return d->expiry; }
void ZGeoAreaMonitorInfo::setExpiration(const ZDateTime &expiry)
{
    d.detach();
    d->expiry = expiry;
}

bool ZGeoAreaMonitorInfo::isPersistent() const { return d->persistent; }
void ZGeoAreaMonitorInfo::setPersistent(bool isPersistent)
{
    d.detach();
    d->persistent = isPersistent;
}

ZVariantMap ZGeoAreaMonitorInfo::notificationParameters() const { return d->notificationParameters; }
void ZGeoAreaMonitorInfo::setNotificationParameters(const ZVariantMap &parameters)
{
    d.detach();
    d->notificationParameters = parameters;
}

ZDataStream &operator<<(ZDataStream &stream, const ZGeoAreaMonitorInfo &monitor)
{
    stream << monitor.name() << monitor.d->uid << monitor.area() << monitor.isPersistent();
    const ZVariantMap parameters = monitor.notificationParameters();
    stream << zuint32(parameters.size());
    // Last entry first, as a map writes itself.
    auto it = parameters.constEnd();
    while (it != parameters.constBegin()) {
        --it;
        stream << it.key() << it.value();
    }
    stream << monitor.expiration();
    return stream;
}

ZDataStream &operator>>(ZDataStream &stream, ZGeoAreaMonitorInfo &monitor)
{
    ZString name;
    stream >> name;
    monitor = ZGeoAreaMonitorInfo(name);
    // The identity comes from the stream, not from the construction above.
    ZUuid id;
    stream >> id;
    monitor.d.detach();
    monitor.d->uid = id;

    ZGeoShape shape;
    stream >> shape;
    monitor.setArea(shape);
    bool persistent;
    stream >> persistent;
    monitor.setPersistent(persistent);

    ZVariantMap parameters;
    const ZDataStream::Status oldStatus = stream.status();
    stream.resetStatus();
    zuint32 count;
    stream >> count;
    for (zuint32 i = 0; i < count && stream.status() == ZDataStream::Ok; ++i) {
        ZString key;
        ZVariant value;
        stream >> key >> value;
        if (stream.status() == ZDataStream::Ok)
            parameters.insert(key, value);
    }
    if (stream.status() != ZDataStream::Ok)
        parameters.clear();
    if (oldStatus != ZDataStream::Ok) {
        stream.resetStatus();
        stream.setStatus(oldStatus);
    }
    monitor.setNotificationParameters(parameters);

    ZDateTime expiry;
    stream >> expiry;
    monitor.setExpiration(expiry);
    return stream;
}

ZDebug operator<<(ZDebug dbg, const ZGeoAreaMonitorInfo &monitor)
{
    dbg.nospace() << "ZGeoAreaMonitorInfo(\"" << monitor.name().toLocal8Bit().constData() << "\", ";
    dbg << monitor.area();
    dbg.nospace() << ", persistent: " << monitor.isPersistent() << ", expiry: ";
    dbg << monitor.expiration();
    dbg.nospace() << ')';
    return dbg.space();
}
