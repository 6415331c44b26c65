#include "network/bearer/znetworkconfiguration.h"
#include "network/bearer/znetworkconfiguration_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zmetatype.h"

ZNetworkConfigurationPrivate::ZNetworkConfigurationPrivate() = default;
ZNetworkConfigurationPrivate::~ZNetworkConfigurationPrivate() = default;

void zRegisterNetworkConfigurationMetaTypes()
{
    static const bool registered = [] {
        zRegisterMetaType<ZNetworkConfiguration>("ZNetworkConfiguration");
        zRegisterMetaType<ZNetworkConfigurationPrivatePointer>("ZNetworkConfigurationPrivatePointer");
        return true;
    }();
    (void)registered;
}

ZNetworkConfiguration::ZNetworkConfiguration() = default;
ZNetworkConfiguration::ZNetworkConfiguration(const ZNetworkConfiguration &other) = default;
ZNetworkConfiguration &ZNetworkConfiguration::operator=(const ZNetworkConfiguration &other) = default;
ZNetworkConfiguration::~ZNetworkConfiguration() = default;

bool ZNetworkConfiguration::operator==(const ZNetworkConfiguration &other) const
{
    return d == other.d;
}

ZString ZNetworkConfiguration::name() const
{
    if (!d)
        return ZString();
    ZMutexLocker locker(&d->mutex);
    return d->name;
}

ZString ZNetworkConfiguration::identifier() const
{
    if (!d)
        return ZString();
    ZMutexLocker locker(&d->mutex);
    return d->identifier;
}

ZNetworkConfiguration::Type ZNetworkConfiguration::type() const
{
    if (!d)
        return Invalid;
    ZMutexLocker locker(&d->mutex);
    return d->type;
}

bool ZNetworkConfiguration::isValid() const
{
    if (!d)
        return false;
    ZMutexLocker locker(&d->mutex);
    return d->valid;
}

ZNetworkConfiguration::StateFlags ZNetworkConfiguration::state() const
{
    if (!d)
        return Undefined;
    ZMutexLocker locker(&d->mutex);
    return d->state;
}

ZNetworkConfiguration::Purpose ZNetworkConfiguration::purpose() const
{
    if (!d)
        return UnknownPurpose;
    ZMutexLocker locker(&d->mutex);
    return d->purpose;
}

bool ZNetworkConfiguration::isRoamingAvailable() const
{
    if (!d)
        return false;
    ZMutexLocker locker(&d->mutex);
    return d->roamingAvailable;
}

ZList<ZNetworkConfiguration> ZNetworkConfiguration::children() const
{
    ZList<ZNetworkConfiguration> list;
    if (!d)
        return list;
    ZMutexLocker locker(&d->mutex);
    if (d->type != ServiceNetwork || !d->valid)
        return list;
    // Parent before member: the lock order every reader of a service network keeps.
    for (auto it = d->members.begin(); it != d->members.end();) {
        ZNetworkConfigurationPrivatePointer member = it.value();
        member->mutex.lock();
        if (!member->valid) {
            it = d->members.erase(it);
            member->mutex.unlock();
            continue;
        }
        member->mutex.unlock();
        list.append(ZNetworkConfigurationPrivate::fromRecord(member));
        ++it;
    }
    return list;
}

ZNetworkConfiguration::BearerType ZNetworkConfiguration::bearerType() const
{
    if (!isValid())
        return BearerUnknown;
    ZMutexLocker locker(&d->mutex);
    return d->bearerType;
}

ZNetworkConfiguration::BearerType ZNetworkConfiguration::bearerTypeFamily() const
{
    const BearerType type = bearerType();
    switch (type) {
    case BearerUnknown:
    case BearerEthernet:
    case BearerWLAN:
    case Bearer2G:
    case BearerBluetooth:
        return type;
    case BearerCDMA2000:
    case BearerWCDMA:
    case BearerHSPA:
    case BearerEVDO:
    case Bearer3G:
        return Bearer3G;
    case BearerWiMAX:
    case BearerLTE:
    case Bearer4G:
        return Bearer4G;
    }
    zWarning() << "unknown bearer type" << int(type);
    return BearerUnknown;
}

ZString ZNetworkConfiguration::bearerTypeName() const
{
    if (!isValid())
        return ZString();
    static const char *const names[] = { "Unknown", "Ethernet", "WLAN",  "2G",   "CDMA2000",
                                         "WCDMA",   "HSPA",     "Bluetooth", "WiMAX", "EVDO",
                                         "LTE",     "3G",       "4G" };
    ZMutexLocker locker(&d->mutex);
    if (d->type == ServiceNetwork || d->type == UserChoice)
        return ZString();
    const unsigned int type = unsigned(d->bearerType);
    return ZString::fromLatin1(type < sizeof names / sizeof *names ? names[type] : names[0]);
}
