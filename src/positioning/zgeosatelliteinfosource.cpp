#include "positioning/zgeosatelliteinfosource.h"

#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "positioning/zgeopluginregistry_p.h"
#include "positioning/zgeopositioninfosourcefactory.h"

class ZGeoSatelliteInfoSourcePrivate
{
public:
    int interval = 0;
    ZString providerName;
};

ZGeoSatelliteInfoSource::ZGeoSatelliteInfoSource(ZObject *parent)
    : ZObject(parent), d(new ZGeoSatelliteInfoSourcePrivate)
{
}

ZGeoSatelliteInfoSource::~ZGeoSatelliteInfoSource() { delete d; }

ZString ZGeoSatelliteInfoSource::sourceName() const { return d->providerName; }
void ZGeoSatelliteInfoSource::setUpdateInterval(int msec) { d->interval = msec; }
int ZGeoSatelliteInfoSource::updateInterval() const { return d->interval; }

ZGeoSatelliteInfoSource *ZGeoSatelliteInfoSource::createFrom(const ZJsonObject &record, ZObject *parent)
{
    ZGeoPositionInfoSourceFactory *factory = ZGeoPluginRegistry::loadFactory(record);
    ZGeoSatelliteInfoSource *source = factory ? factory->createSatelliteSource(parent) : nullptr;
    if (source)
        source->d->providerName = record.value(ZString::fromLatin1("Provider")).toString();
    return source;
}

ZGeoSatelliteInfoSource *ZGeoSatelliteInfoSource::createDefaultSource(ZObject *parent)
{
    for (const ZJsonObject &record : ZGeoPluginRegistry::sorted()) {
        if (ZGeoPluginRegistry::declares(record, "Satellite"))
            return createFrom(record, parent);
    }
    return nullptr;
}

ZGeoSatelliteInfoSource *ZGeoSatelliteInfoSource::createSource(const ZString &sourceName, ZObject *parent)
{
    const ZHash<ZString, ZJsonObject> &table = ZGeoPluginRegistry::table();
    if (!table.contains(sourceName))
        return nullptr;
    return createFrom(table.value(sourceName), parent);
}

ZStringList ZGeoSatelliteInfoSource::availableSources()
{
    ZStringList names;
    const ZHash<ZString, ZJsonObject> &table = ZGeoPluginRegistry::table();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (ZGeoPluginRegistry::declares(it.value(), "Satellite"))
            names.append(it.key());
    }
    return names;
}
