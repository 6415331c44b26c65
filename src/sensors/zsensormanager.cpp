// The back-end registry.
//  1. factoriesByType holds a type exactly while one identifier is registered for it, and
//     fallbackIdentifiers then holds a registered identifier of that type.
//  2. Plug-ins load once, on the first query or creation; announcements wait until then.
//  3. Identifier lists are sorted, so that the fall-back after an unregistration and the
//     order of the lists do not depend on hashing.

#include "sensors/zsensormanager_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zloggingcategory.h"
#include "corelib/io/zstandardpaths.h"
#include "corelib/io/ztextstream.h"
#include "corelib/plugin/zfactoryloader_p.h"
#include "corelib/plugin/zpluginloader.h"
#include "corelib/text/zstringlist.h"
#include "corelib/thread/zmutex.h"
#include "sensors/zsensor_p.h"
#include "sensors/zsensorbackend.h"

#include <algorithm>
#include <atomic>

namespace {

const ZLoggingCategory &sensorsCategory()
{
    static const ZLoggingCategory category("zo.sensors");
    return category;
}

bool sensorLogEnabled()
{
    static const bool on = zgetenv("SENSORLOG") == ZByteArray("1");
    return on;
}

const ZByteArray genericPrefix("generic.");

// Set while the library is loaded and the registry has not been destroyed.
std::atomic<ZSensorManagerPrivate *> registry { nullptr };
std::atomic<bool> registryGone { false };
ZBasicMutex registryMutex;
bool notifying = false;

struct RegistryReaper
{
    ~RegistryReaper()
    {
        registryGone.store(true);
        delete registry.exchange(nullptr);
    }
} reaper;

ZList<ZByteArray> sortedKeys(const ZHash<ZByteArray, ZSensorBackendFactory *> &table)
{
    ZList<ZByteArray> keys = table.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

// Traces exist in debug builds only, and are written when SENSORLOG is "1".
#ifndef ZO_NO_DEBUG
#  define SENSORLOG() if (!sensorLogEnabled()) {} else zDebug()
#else
#  define SENSORLOG() while (false) zDebug()
#endif

ZSensorManagerPrivate::ZSensorManagerPrivate()
{
    loadFolderPlugins = zgetenv("ZO_SENSORS_LOAD_PLUGINS") != ZByteArray("0");
    loader = new ZFactoryLoader(ZSensorPluginInterface_iid, ZString::fromLatin1("/sensors"));
}

// The factories and the plug-in objects are left alone: their libraries stay loaded and
// may outlive the registry. The loader is ours alone.
ZSensorManagerPrivate::~ZSensorManagerPrivate()
{
    delete loader;
}

ZSensorManagerPrivate *ZSensorManagerPrivate::instance(bool create)
{
    ZSensorManagerPrivate *d = registry.load(std::memory_order_acquire);
    if (d || !create || registryGone.load())
        return d;
    ZMutexLocker lock(&registryMutex);
    d = registry.load();
    if (!d && !registryGone.load()) {
        d = new ZSensorManagerPrivate;
        registry.store(d, std::memory_order_release);
    }
    return d;
}

void ZSensorManagerPrivate::loadPlugins()
{
    if (pluginState != NotStarted)
        return;
    pluginState = InProgress;

    SENSORLOG() << "initializing static plugins";
    const ZObjectList statics = ZPluginLoader::staticInstances();
    for (ZObject *plugin : statics)
        zSensorsInitPlugin(plugin, false);

    if (loadFolderPlugins) {
        SENSORLOG() << "initializing plugins";
        const int count = loader->metaData().size();
        for (int i = 0; i < count; ++i)
            zSensorsInitPlugin(loader->instance(i), true);
    }

    pluginState = Done;
    if (changePending)
        emitSensorsChanged();
}

void zSensorsInitPlugin(ZObject *o, bool warnOnFail)
{
    zDebug(sensorsCategory()) << "Init plugin" << o;
    if (!o) {
        zWarning(sensorsCategory()) << "Null plugin" << o;
        return;
    }
    ZSensorManagerPrivate *d = ZSensorManagerPrivate::instance(false);
    if (!d)
        return;
    if (d->registeredPlugins.contains(o)) {
        zDebug(sensorsCategory()) << "Plugin is seen" << o;
        return;
    }
    if (auto *changes = static_cast<ZSensorChangesInterface *>(o->zo_metacast(ZSensorChangesInterface_iid)))
        d->changeObservers.append(changes);
    if (auto *plugin = static_cast<ZSensorPluginInterface *>(o->zo_metacast(ZSensorPluginInterface_iid))) {
        zDebug(sensorsCategory()) << "Register sensors for " << static_cast<const void *>(plugin);
        d->registeredPlugins.insert(o);
        plugin->registerBackends();
        return;
    }
    if (warnOnFail)
        zWarning(sensorsCategory()) << "Can't cast to plugin" << o;
}

void ZSensorManagerPrivate::readConfigFile()
{
    configRead = true;
    const ZStringList dirs = ZStandardPaths::standardLocations(ZStandardPaths::ConfigurationLocation);
    if (dirs.isEmpty() || dirs.last().isEmpty())
        return;
    const ZString path = dirs.last() + ZLatin1String("/ZoProject/Sensors.conf");
    zDebug(sensorsCategory()) << "Loading config from" << path;
    if (!ZFile::exists(path)) {
        zDebug(sensorsCategory()) << "There is no config file" << path;
        return;
    }
    ZFile file(path);
    if (!file.open(ZIODevice::ReadOnly)) {
        zWarning(sensorsCategory()) << "Can't open config file" << path;
        return;
    }
    zSensorsReadConfig(&file, &configDefaults);
}

void zSensorsReadConfig(ZIODevice *device, ZHash<ZByteArray, ZByteArray> *defaults)
{
    ZTextStream stream(device);
    bool inDefaults = false;
    while (!stream.atEnd()) {
        ZString line = stream.readLine();
        if (!inDefaults) {
            inDefaults = line == ZLatin1String("[Default]");
            continue;
        }
        line.remove(ZLatin1Char(' '));
        const ZStringList parts = line.split(ZLatin1Char('='));
        if (parts.size() == 2)
            defaults->insert(parts.at(0).toLatin1(), parts.at(1).toLatin1());
    }
}

void ZSensorManagerPrivate::emitSensorsChanged()
{
    if (pluginState != Done || notifying) {
        changePending = true;
        return;
    }
    notifying = true;
    do {
        changePending = false;
        const ZList<ZSensorChangesInterface *> observers = changeObservers;
        for (ZSensorChangesInterface *observer : observers)
            observer->backendsChanged();
    } while (changePending);
    notifying = false;
    availableSensorsChanged();
}

void ZSensorManager::registerBackend(const ZByteArray &type, const ZByteArray &identifier,
                                     ZSensorBackendFactory *factory)
{
    Z_ASSERT(!type.isEmpty());
    Z_ASSERT(!identifier.isEmpty());
    Z_ASSERT(factory);
    ZSensorManagerPrivate *d = ZSensorManagerPrivate::instance();
    if (!d)
        return;
    if (!d->factoriesByType.contains(type)) {
        d->factoriesByType.insert(type, ZHash<ZByteArray, ZSensorBackendFactory *>());
        d->fallbackIdentifiers.insert(type, identifier);
    } else if (d->fallbackIdentifiers.value(type).startsWith(genericPrefix)) {
        d->fallbackIdentifiers.insert(type, identifier);
    }
    ZHash<ZByteArray, ZSensorBackendFactory *> &table = d->factoriesByType[type];
    if (table.contains(identifier)) {
        zWarning() << "A backend with type" << type << "and identifier" << identifier
                   << "has already been registered!";
        return;
    }
    SENSORLOG() << "registering backend for type" << type << "identifier" << identifier;
    table.insert(identifier, factory);
    d->emitSensorsChanged();
}

void ZSensorManager::unregisterBackend(const ZByteArray &type, const ZByteArray &identifier)
{
    ZSensorManagerPrivate *d = ZSensorManagerPrivate::instance();
    if (!d)
        return;
    if (!d->factoriesByType.contains(type)) {
        zWarning() << "No backends of type" << type << "are registered";
        return;
    }
    ZHash<ZByteArray, ZSensorBackendFactory *> &table = d->factoriesByType[type];
    if (!table.contains(identifier)) {
        zWarning() << "Identifier" << identifier << "is not registered";
        return;
    }
    table.remove(identifier);
    if (d->fallbackIdentifiers.value(type) == identifier) {
        const ZList<ZByteArray> remaining = sortedKeys(table);
        if (!remaining.isEmpty()) {
            ZByteArray fallback = remaining.first();
            if (fallback.startsWith(genericPrefix)) {
                for (const ZByteArray &id : remaining) {
                    if (!id.startsWith(genericPrefix)) {
                        fallback = id;
                        break;
                    }
                }
            }
            d->fallbackIdentifiers.insert(type, fallback);
        } else {
            d->fallbackIdentifiers.remove(type);
        }
    }
    if (table.isEmpty())
        d->factoriesByType.remove(type);
    d->emitSensorsChanged();
}

bool ZSensorManager::isBackendRegistered(const ZByteArray &type, const ZByteArray &identifier)
{
    ZSensorManagerPrivate *d = ZSensorManagerPrivate::instance();
    if (!d)
        return false;
    d->loadPlugins();
    const auto it = d->factoriesByType.constFind(type);
    return it != d->factoriesByType.constEnd() && it.value().contains(identifier);
}

void ZSensorManager::setDefaultBackend(const ZByteArray &type, const ZByteArray &identifier)
{
    if (ZSensorManagerPrivate *d = ZSensorManagerPrivate::instance())
        d->configDefaults.insert(type, identifier);
}

ZSensorBackend *ZSensorManager::createBackend(ZSensor *sensor)
{
    Z_ASSERT(sensor);
    ZSensorManagerPrivate *d = ZSensorManagerPrivate::instance();
    if (!d)
        return nullptr;
    d->loadPlugins();
    const ZByteArray type = sensor->type();
    SENSORLOG() << "ZSensorManager::createBackend" << "type" << type << "identifier" << sensor->identifier();

    if (!d->factoriesByType.contains(type)) {
        SENSORLOG() << "no backends of type" << type << "have been registered.";
        return nullptr;
    }
    const ZHash<ZByteArray, ZSensorBackendFactory *> table = d->factoriesByType.value(type);

    if (sensor->identifier().isEmpty()) {
        const ZByteArray defaultIdentifier = ZSensor::defaultSensorForType(type);
        SENSORLOG() << "Trying the default" << defaultIdentifier;
        sensor->setIdentifier(defaultIdentifier);
        if (ZSensorBackend *backend = table.value(defaultIdentifier)->createBackend(sensor))
            return backend;
        for (const ZByteArray &identifier : sortedKeys(table)) {
            SENSORLOG() << "Trying" << identifier;
            if (identifier == defaultIdentifier)
                continue;
            sensor->setIdentifier(identifier);
            if (ZSensorBackend *backend = table.value(identifier)->createBackend(sensor))
                return backend;
        }
        SENSORLOG() << "FAILED";
        sensor->setIdentifier(ZByteArray());
    } else {
        const ZByteArray identifier = sensor->identifier();
        if (!table.contains(identifier)) {
            SENSORLOG() << "no backend with identifier" << identifier << "for type" << type;
            return nullptr;
        }
        if (ZSensorBackend *backend = table.value(identifier)->createBackend(sensor))
            return backend;
    }
    SENSORLOG() << "no suitable backend found for requested identifier" << sensor->identifier()
                << "and type" << type;
    return nullptr;
}

ZList<ZByteArray> ZSensor::sensorTypes()
{
    ZSensorManagerPrivate *d = ZSensorManagerPrivate::instance();
    if (!d)
        return ZList<ZByteArray>();
    d->loadPlugins();
    ZList<ZByteArray> types = d->factoriesByType.keys();
    std::sort(types.begin(), types.end());
    return types;
}

ZList<ZByteArray> ZSensor::sensorsForType(const ZByteArray &type)
{
    ZSensorManagerPrivate *d = ZSensorManagerPrivate::instance();
    if (!d)
        return ZList<ZByteArray>();
    d->loadPlugins();
    return sortedKeys(d->factoriesByType.value(type));
}

ZByteArray ZSensor::defaultSensorForType(const ZByteArray &type)
{
    ZSensorManagerPrivate *d = ZSensorManagerPrivate::instance();
    if (!d)
        return ZByteArray();
    d->loadPlugins();
    const auto it = d->factoriesByType.constFind(type);
    if (it == d->factoriesByType.constEnd())
        return ZByteArray();
    if (!d->configRead)
        d->readConfigFile();
    const auto configured = d->configDefaults.constFind(type);
    if (configured != d->configDefaults.constEnd() && it.value().contains(configured.value()))
        return configured.value();
    return d->fallbackIdentifiers.value(type);
}

void ZSensor::registerInstance()
{
    if (ZSensorManagerPrivate *d = ZSensorManagerPrivate::instance())
        connect(d, SIGNAL(availableSensorsChanged()), this, SIGNAL(availableSensorsChanged()));
}
