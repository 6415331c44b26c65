#ifndef ZGEOAREAMONITORINFO_H
#define ZGEOAREAMONITORINFO_H
// One monitored area: a name, an identity fixed at construction, a shape, an expiry, a
// persistence flag and free-form notification parameters.
#include "corelib/kernel/zmetatype.h"
#include "corelib/tools/zshareddata.h"
#include "positioning/zpositioningglobal.h"

class ZDataStream;
class ZDateTime;
class ZDebug;
class ZGeoShape;
class ZString;
class ZGeoAreaMonitorInfoPrivate;

class Z_POSITIONING_EXPORT ZGeoAreaMonitorInfo
{
public:
    // Every construction gets a new random identity, whatever the name.
    explicit ZGeoAreaMonitorInfo(const ZString &name);
    ZGeoAreaMonitorInfo();
    ZGeoAreaMonitorInfo(const ZGeoAreaMonitorInfo &other);
    ~ZGeoAreaMonitorInfo();
    ZGeoAreaMonitorInfo &operator=(const ZGeoAreaMonitorInfo &other);

    bool operator==(const ZGeoAreaMonitorInfo &other) const;
    bool operator!=(const ZGeoAreaMonitorInfo &other) const { return !operator==(other); }

    ZString name() const;
    void setName(const ZString &name);
    // The identity as "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".
    ZString identifier() const;
    // A name and a non-empty area.
    bool isValid() const;

    ZGeoShape area() const;
    void setArea(const ZGeoShape &newShape);
    ZDateTime expiration() const;
    void setExpiration(const ZDateTime &expiry);
    bool isPersistent() const;
    void setPersistent(bool isPersistent);
    ZVariantMap notificationParameters() const;
    void setNotificationParameters(const ZVariantMap &parameters);

private:
    friend Z_POSITIONING_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZGeoAreaMonitorInfo &monitor);
    friend Z_POSITIONING_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZGeoAreaMonitorInfo &monitor);
    ZExplicitlySharedDataPointer<ZGeoAreaMonitorInfoPrivate> d;
};

Z_POSITIONING_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZGeoAreaMonitorInfo &monitor);
Z_POSITIONING_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZGeoAreaMonitorInfo &monitor);
Z_POSITIONING_EXPORT ZDebug operator<<(ZDebug dbg, const ZGeoAreaMonitorInfo &monitor);

#endif // ZGEOAREAMONITORINFO_H
