#include "positioning/zgeoareamonitorsource.h"

#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "positioning/zgeopluginregistry_p.h"
#include "positioning/zgeopositioninfosourcefactory.h"

class ZGeoAreaMonitorSourcePrivate
{
public:
    ZGeoPositionInfoSource *source = nullptr;
    ZString providerName;
};

ZGeoAreaMonitorSource::ZGeoAreaMonitorSource(ZObject *parent)
    : ZObject(parent), d(new ZGeoAreaMonitorSourcePrivate)
{
}

ZGeoAreaMonitorSource::~ZGeoAreaMonitorSource() { delete d; }

ZString ZGeoAreaMonitorSource::sourceName() const { return d->providerName; }
void ZGeoAreaMonitorSource::setPositionInfoSource(ZGeoPositionInfoSource *source) { d->source = source; }
ZGeoPositionInfoSource *ZGeoAreaMonitorSource::positionInfoSource() const { return d->source; }

ZGeoAreaMonitorSource *ZGeoAreaMonitorSource::createFrom(const ZJsonObject &record, ZObject *parent)
{
    ZGeoPositionInfoSourceFactory *factory = ZGeoPluginRegistry::loadFactory(record);
    ZGeoAreaMonitorSource *monitor = factory ? factory->createAreaMonitorSource(parent) : nullptr;
    if (monitor)
        monitor->d->providerName = record.value(ZString::fromLatin1("Provider")).toString();
    return monitor;
}

ZGeoAreaMonitorSource *ZGeoAreaMonitorSource::createDefaultSource(ZObject *parent)
{
    for (const ZJsonObject &record : ZGeoPluginRegistry::sorted()) {
        if (ZGeoPluginRegistry::declares(record, "Monitor"))
            return createFrom(record, parent);
    }
    return nullptr;
}

ZGeoAreaMonitorSource *ZGeoAreaMonitorSource::createSource(const ZString &sourceName, ZObject *parent)
{
    const ZHash<ZString, ZJsonObject> &table = ZGeoPluginRegistry::table();
    if (!table.contains(sourceName))
        return nullptr;
    return createFrom(table.value(sourceName), parent);
}

ZStringList ZGeoAreaMonitorSource::availableSources()
{
    ZStringList names;
    const ZHash<ZString, ZJsonObject> &table = ZGeoPluginRegistry::table();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (ZGeoPluginRegistry::declares(it.value(), "Monitor"))
            names.append(it.key());
    }
    return names;
}
