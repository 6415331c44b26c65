#include "positioning/zgeopositioninfosource.h"

#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "positioning/zgeopluginregistry_p.h"
#include "positioning/zgeopositioninfosourcefactory.h"

class ZGeoPositionInfoSourcePrivate
{
public:
    int interval = 0;
    ZGeoPositionInfoSource::PositioningMethods methods;
    ZJsonObject metaData;
};

ZGeoPositionInfoSource::ZGeoPositionInfoSource(ZObject *parent)
    : ZObject(parent), d(new ZGeoPositionInfoSourcePrivate)
{
}

ZGeoPositionInfoSource::~ZGeoPositionInfoSource() { delete d; }

void ZGeoPositionInfoSource::setUpdateInterval(int msec) { d->interval = msec; }
int ZGeoPositionInfoSource::updateInterval() const { return d->interval; }

void ZGeoPositionInfoSource::setPreferredPositioningMethods(PositioningMethods methods)
{
    d->methods = methods & supportedPositioningMethods();
    if (d->methods == 0)
        d->methods = supportedPositioningMethods();
}

ZGeoPositionInfoSource::PositioningMethods ZGeoPositionInfoSource::preferredPositioningMethods() const
{
    return d->methods;
}

ZString ZGeoPositionInfoSource::sourceName() const
{
    return d->metaData.value(ZString::fromLatin1("Provider")).toString();
}

ZGeoPositionInfoSource *ZGeoPositionInfoSource::createDefaultSource(ZObject *parent)
{
    const ZList<ZJsonObject> plugins = ZGeoPluginRegistry::sorted();
    for (const ZJsonObject &record : plugins) {
        if (!ZGeoPluginRegistry::declares(record, "Position"))
            continue;
        ZGeoPositionInfoSourceFactory *factory = ZGeoPluginRegistry::loadFactory(record);
        ZGeoPositionInfoSource *source = factory ? factory->createPositionSource(parent) : nullptr;
        if (source) {
            source->d->metaData = record;
            return source;
        }
    }
    return nullptr;
}

ZGeoPositionInfoSource *ZGeoPositionInfoSource::createSource(const ZString &sourceName, ZObject *parent)
{
    const ZHash<ZString, ZJsonObject> &table = ZGeoPluginRegistry::table();
    if (!table.contains(sourceName))
        return nullptr;
    const ZJsonObject record = table.value(sourceName);
    ZGeoPositionInfoSourceFactory *factory = ZGeoPluginRegistry::loadFactory(record);
    if (!factory)
        return nullptr;
    ZGeoPositionInfoSource *source = factory->createPositionSource(parent);
    if (source)
        source->d->metaData = record;
    return source;
}

ZStringList ZGeoPositionInfoSource::availableSources()
{
    ZStringList names;
    const ZHash<ZString, ZJsonObject> &table = ZGeoPluginRegistry::table();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (ZGeoPluginRegistry::declares(it.value(), "Position"))
            names.append(it.key());
    }
    return names;
}
