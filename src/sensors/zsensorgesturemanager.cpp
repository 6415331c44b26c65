#include "sensors/zsensorgesturemanager.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/plugin/zfactoryloader_p.h"
#include "corelib/plugin/zpluginloader.h"
#include "corelib/thread/zmutex.h"
#include "sensors/zsensorgesturemanager_p.h"
#include "sensors/zsensorgestureplugininterface.h"
#include "sensors/zsensorgesturerecognizer.h"

#include <atomic>

namespace {

std::atomic<ZSensorGestureManagerPrivate *> registry { nullptr };
std::atomic<bool> registryGone { false };
ZBasicMutex registryMutex;

struct RegistryReaper
{
    ~RegistryReaper()
    {
        registryGone.store(true);
        delete registry.exchange(nullptr);
    }
} reaper;

ZSensorGesturePluginInterface *gesturePlugin(ZObject *o)
{
    return o ? static_cast<ZSensorGesturePluginInterface *>(o->zo_metacast(ZSensorGesturePluginInterface_iid))
             : nullptr;
}

} // namespace

ZSensorGestureManagerPrivate::ZSensorGestureManagerPrivate()
{
    loader = new ZFactoryLoader(ZSensorGesturePluginInterface_iid, ZString::fromLatin1("/sensorgestures"));
    const ZObjectList statics = ZPluginLoader::staticInstances();
    for (ZObject *plugin : statics)
        acceptPlugin(plugin);
    // The loader's list ends with the static plug-ins of this interface: they come twice.
    const int count = loader->metaData().size();
    for (int i = 0; i < count; ++i)
        acceptPlugin(loader->instance(i));
}

// The plug-in objects belong to their loaders, and a plug-in's recognizers to the parent the
// plug-in gave them; the recognizers the application handed over (no parent) end here.
ZSensorGestureManagerPrivate::~ZSensorGestureManagerPrivate()
{
    for (ZSensorGestureRecognizer *recognizer : registeredSensorGestures) {
        if (!recognizer->parent())
            delete recognizer;
    }
    delete loader;
}

ZSensorGestureManagerPrivate *ZSensorGestureManagerPrivate::instance()
{
    ZSensorGestureManagerPrivate *d = registry.load(std::memory_order_acquire);
    if (d || registryGone.load())
        return d;
    ZMutexLocker lock(&registryMutex);
    d = registry.load();
    if (!d && !registryGone.load()) {
        d = new ZSensorGestureManagerPrivate;
        registry.store(d, std::memory_order_release);
    }
    return d;
}

void ZSensorGestureManagerPrivate::acceptPlugin(ZObject *o)
{
    ZSensorGesturePluginInterface *plugin = gesturePlugin(o);
    if (!plugin) {
        zWarning() << "Could not load " << o;
        return;
    }
    for (const ZString &id : plugin->supportedIds()) {
        if (knownIds.contains(id))
            zWarning() << id << "from the plugin" << plugin->name() << "is already known.";
        else
            knownIds.append(id);
    }
    plugins.append(o);
}

bool ZSensorGestureManagerPrivate::loadRecognizer(const ZString &id)
{
    if (registeredSensorGestures.contains(id))
        return true;
    ZSensorGesturePluginInterface *plugin = nullptr;
    for (ZObject *o : plugins) {
        ZSensorGesturePluginInterface *candidate = gesturePlugin(o);
        if (candidate && candidate->supportedIds().contains(id)) {
            plugin = candidate;
            break;
        }
    }
    if (!plugin)
        return false;
    if (!registeredSensorGestures.contains(id)) {
        const ZList<ZSensorGestureRecognizer *> created = plugin->createRecognizers();
        for (ZSensorGestureRecognizer *recognizer : created) {
            if (registeredSensorGestures.contains(recognizer->id())) {
                zWarning() << "Ignoring recognizer " << recognizer->id() << "from plugin" << plugin->name()
                           << "because it is already registered";
                delete recognizer;
            } else {
                registeredSensorGestures.insert(recognizer->id(), recognizer);
            }
        }
    }
    return true;
}

ZSensorGestureRecognizer *ZSensorGestureManagerPrivate::sensorGestureRecognizer(const ZString &id)
{
    if (!loadRecognizer(id))
        return nullptr;
    return registeredSensorGestures.value(id);
}

bool ZSensorGestureManagerPrivate::registerSensorGestureRecognizer(ZSensorGestureRecognizer *recognizer)
{
    const ZString id = recognizer->id();
    if (knownIds.contains(id))
        return false;
    knownIds.append(id);
    recognizer->setParent(nullptr);
    registeredSensorGestures.insert(id, recognizer);
    newSensorGestureAvailable();
    return true;
}

ZSensorGestureManager::ZSensorGestureManager(ZObject *parent) : ZObject(parent)
{
    if (ZSensorGestureManagerPrivate *d = ZSensorGestureManagerPrivate::instance())
        connect(d, SIGNAL(newSensorGestureAvailable()), this, SIGNAL(newSensorGestureAvailable()));
}

ZSensorGestureManager::~ZSensorGestureManager() = default;

bool ZSensorGestureManager::registerSensorGestureRecognizer(ZSensorGestureRecognizer *recognizer)
{
    ZSensorGestureManagerPrivate *d = ZSensorGestureManagerPrivate::instance();
    const bool accepted = d && d->registerSensorGestureRecognizer(recognizer);
    if (!accepted)
        delete recognizer;
    return accepted;
}

ZStringList ZSensorGestureManager::gestureIds() const
{
    ZSensorGestureManagerPrivate *d = ZSensorGestureManagerPrivate::instance();
    return d ? d->knownIds : ZStringList();
}

ZStringList ZSensorGestureManager::recognizerSignals(const ZString &id) const
{
    ZSensorGestureRecognizer *recognizer = sensorGestureRecognizer(id);
    return recognizer ? recognizer->gestureSignals() : ZStringList();
}

ZSensorGestureRecognizer *ZSensorGestureManager::sensorGestureRecognizer(const ZString &id)
{
    ZSensorGestureManagerPrivate *d = ZSensorGestureManagerPrivate::instance();
    return d ? d->sensorGestureRecognizer(id) : nullptr;
}
